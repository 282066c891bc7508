/*
 * Keeps one ODE geometry in step with the node tree. OnLink wires the geometry a kind has made
 * into the engine, DestroyODEObject unwraps and destroys it, and the pose setters check each value
 * before ODE sees it. The geometry's user data points at this node once it joins a space, and
 * GetCollider reads it back to turn an ODE geometry from a collision into its node; the destructor
 * clears it. OnCollision passes each contact on to the CollisionHandler children, filtered by
 * which side of the contact the collider is on.
 */
#include <rizivu/physicsserver/collider.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/collisionhandler.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/physicsserver/transformcollider.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <boost/pointer_cast.hpp>

#include <cstring>
#include <iostream>
#include <ostream>

namespace rizivu
{

Collider::Collider() : mODEGeom(nullptr) {}

Collider::~Collider()
{
    // With the back pointer cleared, a later GetCollider on this geometry logs and answers empty
    // instead of reading a destroyed node.
    if (mODEGeom)
    {
        dGeomSetData(mODEGeom, nullptr);
    }
}

void Collider::StartEngine()
{
    ODEGateway::Start(GetLog());
}

zoro::Vector3f Collider::ToWorld(const zoro::Vector3f& p) const
{
    return GetWorldTransform().Transform(p);
}

void Collider::OnLink()
{
    ODEObject::OnLink();
    boost::shared_ptr<dazozoziz::Node> parent = GetParent().lock();
    if (!mODEGeom || !parent)
    {
        return;
    }
    boost::shared_ptr<TransformCollider> transform =
        boost::dynamic_pointer_cast<TransformCollider>(parent);
    if (transform)
    {
        // Wrapped: no space, no user data, no body; the pose is relative to the transform.
        if (!transform->GetODEGeom())
        {
            return;
        }
        // Only placeable geometries are wrapped; a plane is refused here and is left unwrapped and
        // outside any space.
        if (!ODEGateway::IsPlaceable(mODEGeom))
        {
            ODEGateway::Refuse(*this, "a plane cannot be wrapped by a transform collider");
            return;
        }
// The geometry transform is deprecated in ODE 0.16 but is still its only way to wrap a geometry.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        dGeomTransformSetGeom(transform->GetODEGeom(), mODEGeom);
#pragma GCC diagnostic pop
        return;
    }
    // Reached only when the parent is not a transform collider; a wrapped geometry never joins a
    // space and never gets its user data set here.
    AddToSpace();
    BindToBody();
}

void Collider::OnUnlink()
{
    ODEObject::OnUnlink();
    // Handlers own their collider. Unlinked on its own, the collider keeps its handler children,
    // and the pair would hold each other forever; without a geometry it never collides again,
    // so the handlers lose nothing by letting go.
    TLeafList handlers;
    // Direct children only; each handler drops its collider, world and space references.
    ListChildrenSupportingClass<CollisionHandler>(handlers, false, false);
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : handlers)
    {
        boost::static_pointer_cast<CollisionHandler>(leaf)->ResetCache();
    }
}

void Collider::AddToSpace()
{
    dSpaceID space = FindSpaceID();
    // Joins only when a space is found and the geometry is not in one yet, so a relink does not
    // add it twice. The user data is set in the same step so that GetCollider can find this node.
    if (space && !dGeomGetSpace(mODEGeom))
    {
        dGeomSetData(mODEGeom, this);
        dSpaceAdd(space, mODEGeom);
    }
}

void Collider::BindToBody()
{
    // Only a sibling of class "Body" exactly counts.
    boost::shared_ptr<dazozoziz::Node> parent = GetParent().lock();
    boost::shared_ptr<Body> body =
        boost::dynamic_pointer_cast<Body>(parent->GetChildOfClass("Body", false));
    if (!body)
    {
        // Static: placed once at the parent's world pose.
        SetRotation(GetWorldTransform());
        // SetPosition carries (0, 0, 0) through the node's world transform, so the geometry sits
        // at the node's world origin.
        SetPosition(zoro::Vector3f(0, 0, 0));
        return;
    }
    if (!ODEGateway::IsPlaceable(mODEGeom))
    {
        ODEGateway::Refuse(*this, "a plane cannot be bound to a body");
        return;
    }
    // From here ODE moves the geometry with the body, and ODE applies later SetPosition and
    // SetRotation calls on this geometry to the body as well.
    dGeomSetBody(mODEGeom, body->GetODEBody());
}

dSpaceID Collider::GetParentSpaceID()
{
    // Null for a geometry outside any space, which includes a wrapped one, since OnLink never adds
    // it.
    return mODEGeom ? dGeomGetSpace(mODEGeom) : nullptr;
}

void Collider::DestroyODEObject()
{
    if (!mODEGeom)
    {
        return;
    }
    UnwrapFromParent();
    dGeomDestroy(mODEGeom);
    // Nulled after destruction so that later setters and getters see no geometry and do nothing.
    mODEGeom = nullptr;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void Collider::UnwrapFromParent()
{
    boost::shared_ptr<TransformCollider> transform =
        boost::dynamic_pointer_cast<TransformCollider>(GetParent().lock());
    // Cleared only when the transform still wraps this very geometry, so a geometry that another
    // collider placed there stays.
    if (transform && transform->GetODEGeom() &&
        dGeomTransformGetGeom(transform->GetODEGeom()) == mODEGeom)
    {
        dGeomTransformSetGeom(transform->GetODEGeom(), nullptr);
    }
}
#pragma GCC diagnostic pop

void Collider::PrePhysicsUpdateInternal(float /*deltaTime*/)
{
    // Checked at every pass, so a handler that is removed later is replaced at the next step.
    if (!FindChildSupportingClass<CollisionHandler>(false))
    {
        // Fails again, and says so again, at every pass while the class cannot be created.
        AddCollisionHandler("rizivu/ContactJointHandler");
    }
}

void Collider::OnCollision(boost::shared_ptr<Collider> collidee, dContact& contact,
                           ECollisionType type)
{
    TLeafList handlers;
    ListChildrenSupportingClass<CollisionHandler>(handlers, false, false);
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : handlers)
    {
        boost::shared_ptr<CollisionHandler> handler =
            boost::static_pointer_cast<CollisionHandler>(leaf);
        // When the collider is the contact's second geometry, handlers that decline symmetric
        // contacts are skipped; direct contacts reach every handler.
        if (type == CT_SYMMETRIC && !handler->IsSymmetricHandler())
        {
            continue;
        }
        handler->HandleCollision(collidee, contact);
    }
}

bool Collider::SetPosition(const zoro::Vector3f& pos)
{
    if (!mODEGeom)
    {
        return true;
    }
    // Example: for a node at world (1, 0, 0) with no rotation, pos (0, 0, 0.5) sends (1, 0, 0.5)
    // to ODE. The range check applies to this world value.
    const zoro::Vector3f world = ToWorld(pos);
    if (!ODEGateway::RequireInRange(*this, "position", world))
    {
        return false;
    }
    dGeomSetPosition(mODEGeom, world[0], world[1], world[2]);
    return true;
}

bool Collider::SetLocalPosition(const zoro::Vector3f& pos)
{
    if (!mODEGeom)
    {
        return true;
    }
    if (!ODEGateway::RequireInRange(*this, "local position", pos))
    {
        return false;
    }
    dGeomSetPosition(mODEGeom, pos[0], pos[1], pos[2]);
    return true;
}

bool Collider::SetRotation(const zoro::Matrix& rot)
{
    if (!mODEGeom)
    {
        return true;
    }
    // Two separate checks let the refusal say which rule failed: first a finite, non-degenerate
    // matrix, then orthonormal with handedness kept.
    if (!ODEGateway::IsValidRotation(rot))
    {
        return ODEGateway::Refuse(*this,
                                  "rotation must be finite, within +-1e9 and not degenerate");
    }
    if (!ODEGateway::IsRigidRotation(rot))
    {
        return ODEGateway::Refuse(*this, "the rotation of a geometry must be "
                                         "orthonormal and keep its handedness");
    }
    dMatrix3 rotation;
    ConvertRotationMatrix(rot, rotation);
    dGeomSetRotation(mODEGeom, rotation);
    return true;
}

zoro::Vector3f Collider::GetPosition() const
{
    return mODEGeom ? ODEGateway::ToVector3f(dGeomGetPosition(mODEGeom)) : zoro::Vector3f(0, 0, 0);
}

bool Collider::AddCollisionHandler(const std::string& handlerName)
{
    // The named class is created and then cast. A name that yields nothing and a class that is not
    // a CollisionHandler both log and answer false.
    boost::shared_ptr<CollisionHandler> handler =
        boost::dynamic_pointer_cast<CollisionHandler>(GetCore()->New(handlerName));
    if (!handler)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "ERROR: (Collider) Cannot create CollisionHandler " << handlerName << std::endl;
        return false;
    }
    return AddChildReference(handler);
}

void Collider::AddNotCollideWithColliderName(const std::string& colliderName, bool isAdd)
{
    if (isAdd)
    {
        // A set, so adding a name twice keeps one entry, and erasing an absent name does nothing.
        mNotCollideWithSet.insert(colliderName);
    }
    else
    {
        mNotCollideWithSet.erase(colliderName);
    }
}

boost::shared_ptr<Collider> Collider::GetCollider(dGeomID id)
{
    if (!id)
    {
        return boost::shared_ptr<Collider>();
    }
    // A geometry whose user data was never set, or was cleared by the destructor, logs and answers
    // empty.
    Collider* collider = static_cast<Collider*>(dGeomGetData(id));
    if (!collider)
    {
        std::cerr << "ERROR: (Collider) no Collider found for dGeomID " << static_cast<void*>(id)
                  << std::endl;
        return boost::shared_ptr<Collider>();
    }
    boost::shared_ptr<Collider> shared =
        boost::static_pointer_cast<Collider>(collider->GetSelf().lock());
    if (!shared)
    {
        std::cerr << "ERROR: (Collider) got no shared_ptr for dGeomID " << static_cast<void*>(id)
                  << std::endl;
    }
    return shared;
}

bool Collider::Intersects(boost::shared_ptr<Collider> other)
{
    if (!mODEGeom || !other || !other->mODEGeom)
    {
        return false;
    }
    dContact contact;
    // Zeroed so that the contact's unused fields hold no stray values; only whether a contact
    // exists matters.
    std::memset(&contact, 0, sizeof(contact));
    // Asks for at most one contact, with the stride of a whole dContact; any positive count means
    // the shapes touch.
    return dCollide(mODEGeom, other->mODEGeom, 1, &contact.geom, sizeof(dContact)) > 0;
}

namespace
{

template <bool (Collider::*Setter)(const zoro::Vector3f&)>
dazozoziz::GCValue setVector(Collider* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f value;
    if (in.IsEmpty() || !ReadArguments(in, value))
    {
        return false;
    }
    return (self->*Setter)(value);
}

dazozoziz::GCValue setRotation(Collider* self, const dazozoziz::ParameterList& in)
{
    zoro::Matrix rotation;
    if (!ReadArguments(in, rotation))
    {
        return false;
    }
    return self->SetRotation(rotation);
}

dazozoziz::GCValue addCollisionHandler(Collider* self, const dazozoziz::ParameterList& in)
{
    std::string handlerName;
    if (in.GetSize() != 1 || !ReadArguments(in, handlerName))
    {
        return false;
    }
    return self->AddCollisionHandler(handlerName);
}

dazozoziz::GCValue addNotCollideWithColliderName(Collider* self, const dazozoziz::ParameterList& in)
{
    std::string colliderName;
    bool isAdd;
    // A well-formed call always answers true, since changing the set cannot fail.
    if (in.GetSize() != 2 || !ReadArguments(in, colliderName, isAdd))
    {
        return false;
    }
    self->AddNotCollideWithColliderName(colliderName, isAdd);
    return true;
}

} // namespace

void Class_Collider::DefineClass()
{
    DefineBaseClass("rizivu/ODEObject");
    DefineFunction<&setVector<&Collider::SetPosition>>("setPosition");
    DefineFunction<&setVector<&Collider::SetLocalPosition>>("setLocalPosition");
    DefineFunction<&setRotation>("setRotation");
    DefineFunction<&addCollisionHandler>("addCollisionHandler");
    DefineFunction<&addNotCollideWithColliderName>("addNotCollideWithColliderName");
}

} // namespace rizivu
