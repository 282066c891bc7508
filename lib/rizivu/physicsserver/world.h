#pragma once
// rizivu::World: owns the ODE world of a scene, carries its global parameters and steps it with
// the exact stepper. The scene server steps only the first "World" child of its active scene.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/odeobject.h>
#include <zoro/vector3.h>

#include <ode/ode.h>

namespace rizivu
{

class World : public ODEObject
{
public:
    World();
    ~World() override;

    bool ConstructInternal() override;
    // Releases the scene's bodies before the engine world when this is the scene's world.
    void DestroyODEObject() override;

    dWorldID GetODEWorld() const { return mODEWorld; }

    // Setters refuse values outside the physical range of ODEGateway, with false, and keep
    // the old one.
    bool SetGravity(const zoro::Vector3f& gravity); // m/s², world frame
    zoro::Vector3f GetGravity() const;
    bool SetERP(float erp);
    float GetERP() const;
    bool SetCFM(float cfm); // at least kMinCFM
    float GetCFM() const;
    void SetAutoDisableFlag(bool flag);
    bool GetAutoDisableFlag() const;
    bool SetContactSurfaceLayer(float depth); // m
    float GetContactSurfaceLayer() const;

    // Does nothing without an engine world or unless deltaTime (s) is > 0 and in the physical
    // range.
    void Step(float deltaTime);

private:
    void DestroySceneObjects();
    // A body whose state left the physical range would abort the step; it is destroyed first.
    void RemoveRunawayBodies();

    dWorldID mODEWorld;

    // One flag for all worlds: set while a world is being destroyed, so that the space
    // destruction it starts does not destroy it again.
    static bool recurseLock;
};

DECLARE_CLASS(World);

} // namespace rizivu
