#pragma once
// rizivu::ODEObject: the base of every physics node. Each node owns its one ODE handle alone and
// releases it only in DestroyODEObject, which unlinking calls (and a space's destruction for the
// objects in it); destructors release nothing. A node finds its world and space by its place in
// the scene: the world is the first direct child of its scene whose class is "World", the space
// its nearest Space ancestor, else the first direct "Space" child of its scene.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/basenode.h>
#include <zoro/matrix.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{

class Space;
class World;

class ODEObject : public BaseNode
{
public:
    ODEObject();
    ~ODEObject() override;

    void OnUnlink() override;

    // The space that directly contains this object; bodies, joints and worlds are in none.
    virtual dSpaceID GetParentSpaceID();
    // Releases the engine handles; a second call does nothing.
    virtual void DestroyODEObject() = 0;

    boost::shared_ptr<World> GetWorld();
    dWorldID GetWorldID();
    boost::shared_ptr<Space> GetSpace();
    dSpaceID FindSpaceID();

    // The 3x3 rotation part only; the engine's rows carry a fourth value of 0.
    void ConvertRotationMatrix(const zoro::Matrix& rot, dMatrix3& out);
    // The engine's fourth row values become the translation.
    void ConvertRotationMatrix(const dReal* in, zoro::Matrix& out) const;

private:
    // The scene, with the error line when there is none.
    boost::shared_ptr<Scene> GetSceneOrReport();
};

DECLARE_ABSTRACTCLASS(ODEObject);

} // namespace rizivu
