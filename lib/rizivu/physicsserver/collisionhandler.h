#pragma once
// rizivu::CollisionHandler: a node directly below a collider that decides what a contact of that
// collider means. It keeps its collider, the scene's world and the scene's top-level space as
// owners from each refresh of cached references until the next one or until it is unlinked.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/basenode.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{

class Collider;
class Space;
class World;

class CollisionHandler : public BaseNode
{
public:
    CollisionHandler();
    ~CollisionHandler() override;

    void OnLink() override;
    void OnUnlink() override;
    // Refreshes the three references only; the refresh is not passed on to children.
    void UpdateCached() override;
    void ResetCache();

    // collidee: the other collider of the pair.
    virtual void HandleCollision(boost::shared_ptr<Collider> collidee, dContact& contact) = 0;
    // Whether the handler also wants the contacts in which its collider comes second.
    virtual bool IsSymmetricHandler() { return true; }

protected:
    boost::shared_ptr<Collider> mCollider;
    boost::shared_ptr<World> mWorld;
    boost::shared_ptr<Space> mSpace;
};

DECLARE_ABSTRACTCLASS(CollisionHandler);

} // namespace rizivu
