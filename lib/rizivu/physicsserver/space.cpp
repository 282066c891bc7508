#include <rizivu/physicsserver/space.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace rizivu
{

Space::TSpaceIdSet Space::gDisabledInnerCollisionSet;

namespace
{

// One buffer for every collision test of the process; the engine writes the geometric part of
// each contact, the contact joint handler the surface.
const int kMaxContacts = 4;
dContact contacts[kMaxContacts];

} // namespace

Space::Space() : mODESpace(nullptr), mODEContactGroup(nullptr), mInnerCollisionDisabled(false) {}

Space::~Space() = default;

bool Space::ConstructInternal()
{
    ODEGateway::Start(GetLog());
    mODEContactGroup = dJointGroupCreate(0);
    return mODEContactGroup != nullptr;
}

void Space::OnLink()
{
    ODEObject::OnLink();
    // The nearest space ancestor, else the scene's first space, which may be this node itself
    // with its handle still empty: then this becomes the top-level space.
    boost::shared_ptr<Space> outer = GetSpace();
    mODESpace = dHashSpaceCreate(outer ? outer->GetODESpace() : nullptr);
    // The geometries belong to their collider nodes, which destroy them.
    dSpaceSetCleanup(mODESpace, 0);
    if (!mODEContactGroup)
    {
        // A space linked again after its destruction still needs a group for its contacts.
        mODEContactGroup = dJointGroupCreate(0);
    }
    ApplyInnerCollision();
}

void Space::OnUnlink()
{
    DisableInnerCollision(false);
    ODEObject::OnUnlink();
}

void Space::PostPhysicsUpdateInternal()
{
    if (mODEContactGroup)
    {
        dJointGroupEmpty(mODEContactGroup);
    }
}

dSpaceID Space::GetParentSpaceID()
{
    return mODESpace ? dGeomGetSpace(reinterpret_cast<dGeomID>(mODESpace)) : nullptr;
}

bool Space::IsGlobalSpace()
{
    return mODESpace && !GetParentSpaceID();
}

void Space::DisableInnerCollision(bool disable)
{
    mInnerCollisionDisabled = disable;
    ApplyInnerCollision();
}

void Space::ApplyInnerCollision()
{
    if (!mODESpace)
    {
        return;
    }
    if (mInnerCollisionDisabled)
    {
        gDisabledInnerCollisionSet.insert(mODESpace);
    }
    else
    {
        gDisabledInnerCollisionSet.erase(mODESpace);
    }
}

bool Space::GetDisableInnerCollision() const
{
    return mODESpace && gDisabledInnerCollisionSet.count(mODESpace) > 0;
}

void Space::Collide()
{
    if (!mODESpace)
    {
        ODEGateway::Refuse(*this, "no ODE space to collide");
        return;
    }
    // Contact joints live for one step; a caller that runs several collision passes per
    // post-physics pass must not pile them up.
    if (mODEContactGroup)
    {
        dJointGroupEmpty(mODEContactGroup);
    }
    RemoveRunawayGeoms(mODESpace);
    dSpaceCollide(mODESpace, this, &Space::collisionNearCallback);
}

void Space::RemoveRunawayGeoms(dSpaceID space)
{
    std::vector<dGeomID> runaways;
    const int count = dSpaceGetNumGeoms(space);
    for (int i = 0; i < count; ++i)
    {
        dGeomID geom = dSpaceGetGeom(space, i);
        if (dGeomIsSpace(geom))
        {
            RemoveRunawayGeoms(reinterpret_cast<dSpaceID>(geom));
        }
        else if (!IsInCollisionRange(geom))
        {
            runaways.push_back(geom);
        }
    }
    for (dGeomID geom : runaways)
    {
        const Collider* collider = static_cast<const Collider*>(dGeomGetData(geom));
        ODEGateway::Refuse(collider ? static_cast<const dazozoziz::Object&>(*collider) : *this,
                           "a geometry left the collision range of +-2^28 m and leaves its space");
        dSpaceRemove(space, geom);
    }
}

bool Space::IsInCollisionRange(dGeomID geom)
{
    dReal bounds[6];
    dGeomGetAABB(geom, bounds);
    for (dReal bound : bounds)
    {
        // Infinite bounds (planes) are fine: ODE does not hash such geometries.
        if (std::isnan(bound) ||
            (std::isfinite(bound) && std::fabs(bound) > ODEGateway::kMaxCollisionCoordinate))
        {
            return false;
        }
    }
    return true;
}

void Space::collisionNearCallback(void* data, dGeomID o1, dGeomID o2)
{
    static_cast<Space*>(data)->HandleCollide(o1, o2);
}

void Space::HandleCollide(dGeomID o1, dGeomID o2)
{
    if (dGeomIsSpace(o1) || dGeomIsSpace(o2))
    {
        HandleSpaceCollide(o1, o2);
        return;
    }
    // Bodies joined by any joint but a contact never collide.
    dBodyID b1 = dGeomGetBody(o1);
    dBodyID b2 = dGeomGetBody(o2);
    if (b1 && b2 && dAreConnectedExcluding(b1, b2, dJointTypeContact))
    {
        return;
    }
    dSpaceID s1 = dGeomGetSpace(o1);
    dSpaceID s2 = dGeomGetSpace(o2);
    if (s1 == s2 && gDisabledInnerCollisionSet.count(s1) > 0)
    {
        return;
    }
    boost::shared_ptr<Collider> c1 = Collider::GetCollider(o1);
    boost::shared_ptr<Collider> c2 = Collider::GetCollider(o2);
    if (!c1 || !c2)
    {
        return;
    }
    // The names only count within one space.
    if (s1 == s2 && (c1->GetNotCollideWithSet().count(c2->GetName()) > 0 ||
                     c2->GetNotCollideWithSet().count(c1->GetName()) > 0))
    {
        return;
    }
    if (!ODEGateway::IsCollidable(o1, o2))
    {
        return;
    }
    std::memset(contacts, 0, sizeof(contacts));
    const int count = dCollide(o1, o2, kMaxContacts, &contacts[0].geom, sizeof(dContact));
    for (int i = 0; i < count; ++i)
    {
        c1->OnCollision(c2, contacts[i], Collider::CT_DIRECT);
        c2->OnCollision(c1, contacts[i], Collider::CT_SYMMETRIC);
    }
}

void Space::DestroyContactGroup()
{
    if (mODEContactGroup)
    {
        dJointGroupDestroy(mODEContactGroup);
        mODEContactGroup = nullptr;
    }
}

void Space::HandleSpaceCollide(dGeomID o1, dGeomID o2)
{
    dSpaceCollide2(o1, o2, this, &Space::collisionNearCallback);
    if (dGeomIsSpace(o1))
    {
        dSpaceCollide(reinterpret_cast<dSpaceID>(o1), this, &Space::collisionNearCallback);
    }
    if (dGeomIsSpace(o2))
    {
        dSpaceCollide(reinterpret_cast<dSpaceID>(o2), this, &Space::collisionNearCallback);
    }
}

void Space::DestroyODEObject()
{
    if (!mODESpace)
    {
        // A space that was never linked still holds the contact group made with it.
        DestroyContactGroup();
        return;
    }
    // Also for unlinking: a reused address must not inherit the switch.
    gDisabledInnerCollisionSet.erase(mODESpace);
    DestroySpaceObjects();
    DestroyContactGroup();
    // A nested destruction (a world of this scene destroying its space) may have released it.
    if (mODESpace)
    {
        dSpaceDestroy(mODESpace);
        mODESpace = nullptr;
    }
}

void Space::DestroySpaceObjects()
{
    boost::shared_ptr<Scene> scene = GetScene();
    if (!scene)
    {
        return;
    }
    // Read once: a nested destruction below may release this space's handle.
    const dSpaceID self = mODESpace;
    const bool global = IsGlobalSpace();
    TLeafList objects;
    scene->ListChildrenSupportingClass<ODEObject>(objects, true, false);
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : objects)
    {
        if (leaf.get() == this)
        {
            continue;
        }
        boost::shared_ptr<ODEObject> object = boost::static_pointer_cast<ODEObject>(leaf);
        const dSpaceID parent = object->GetParentSpaceID();
        if (parent == self || (!parent && global))
        {
            object->DestroyODEObject();
        }
    }
}

namespace
{

dazozoziz::GCValue disableInnerCollision(Space* self, const dazozoziz::ParameterList& in)
{
    bool disable;
    if (in.GetSize() != 1 || !ReadArguments(in, disable))
    {
        return false;
    }
    self->DisableInnerCollision(disable);
    return true;
}

} // namespace

void Class_Space::DefineClass()
{
    DefineBaseClass("rizivu/ODEObject");
    DefineFunction<&disableInnerCollision>("disableInnerCollision");
}

} // namespace rizivu
