#pragma once
// rizivu::Space: an ODE hash space with the joint group that holds the contact joints of one
// step. The first "Space" child of a scene is its top-level space; every other space is a
// subspace of its nearest space ancestor. Collide finds the contacts of a step and hands each to
// both colliders; the post-physics hook drops the contact joints again. Destroying a space
// releases every physics object that lies in it, and for the top-level space every body, joint
// and world of its scene as well.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/odeobject.h>

#include <ode/ode.h>

#include <set>

namespace rizivu
{

class Space : public ODEObject
{
public:
    typedef std::set<dSpaceID> TSpaceIdSet;

    Space();
    ~Space() override;

    bool ConstructInternal() override;
    void OnLink() override;
    // Forgets the inner collision switch: a space linked again collides inside until asked anew.
    void OnUnlink() override;
    void PostPhysicsUpdateInternal() override;
    dSpaceID GetParentSpaceID() override;
    void DestroyODEObject() override;

    dSpaceID GetODESpace() const { return mODESpace; }
    dJointGroupID GetODEJointGroup() const { return mODEContactGroup; }
    bool IsGlobalSpace();

    // A request made before the space has a handle is applied when it is linked; unlinking
    // forgets it.
    void DisableInnerCollision(bool disable);
    bool GetDisableInnerCollision() const;

    // One collision pass: drops the contact joints still held, then collides.
    void Collide();

    static void collisionNearCallback(void* data, dGeomID o1, dGeomID o2);
    void HandleCollide(dGeomID o1, dGeomID o2);
    void HandleSpaceCollide(dGeomID o1, dGeomID o2);

    void DestroySpaceObjects();

    // The spaces whose members never collide with each other.
    static TSpaceIdSet gDisabledInnerCollisionSet;

private:
    void ApplyInnerCollision();
    void DestroyContactGroup();
    // ODE's hash space aborts on a geometry beyond its coordinate range (a body that was thrown
    // away, a position from a script): such geometries leave their space for good.
    void RemoveRunawayGeoms(dSpaceID space);
    static bool IsInCollisionRange(dGeomID geom);

    dSpaceID mODESpace;
    dJointGroupID mODEContactGroup;
    bool mInnerCollisionDisabled; // the last request, also before the space had a handle
};

DECLARE_CLASS(Space);

} // namespace rizivu
