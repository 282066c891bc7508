#pragma once
// rizivu::Collider: gives a body (or the static scene) one collision shape. Each kind owns one
// ODE geometry. Linked, the collider hands its geometry to a parent TransformCollider, or puts it
// into its space and binds it to the sibling Body (the first direct child of its parent whose
// class is "Body"), or, without one, fixes it once at its parent's world pose. Unlinking destroys
// the geometry for good. Contacts reach the collider through OnCollision and go on to its
// collision-handler children; a collider without a handler gets a ContactJointHandler at its
// first pre-physics pass.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/odeobject.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>

namespace rizivu
{

class Collider : public ODEObject
{
public:
    typedef std::set<std::string> TColliderNameSet;

    // Which side of a contact the collider is on.
    enum ECollisionType
    {
        CT_DIRECT = 0,   // first geometry of the contact
        CT_SYMMETRIC = 1 // second geometry, same contact
    };

    Collider();
    // Releases no geometry, but the engine must not point back at a dead node.
    ~Collider() override;

    void OnLink() override;
    void OnUnlink() override;
    void PrePhysicsUpdateInternal(float deltaTime) override;
    dSpaceID GetParentSpaceID() override;
    void DestroyODEObject() override;

    virtual void OnCollision(boost::shared_ptr<Collider> collidee, dContact& contact,
                             ECollisionType type);
    // The setters answer false when they refused the value (outside the physical range of
    // ODEGateway); without a geometry they do nothing and answer true.
    // pos in the frame of the collider's node.
    virtual bool SetPosition(const zoro::Vector3f& pos);
    // pos unchanged: for a wrapped geometry, the offset inside its transform collider.
    virtual bool SetLocalPosition(const zoro::Vector3f& pos);
    virtual bool SetRotation(const zoro::Matrix& rot);

    bool AddCollisionHandler(const std::string& handlerName);
    void AddNotCollideWithColliderName(const std::string& colliderName, bool isAdd);
    const TColliderNameSet& GetNotCollideWithSet() const { return mNotCollideWithSet; }

    static boost::shared_ptr<Collider> GetCollider(dGeomID id);
    dGeomID GetODEGeom() const { return mODEGeom; }
    // (0, 0, 0) without a geometry.
    virtual zoro::Vector3f GetPosition() const;
    bool Intersects(boost::shared_ptr<Collider> other);

protected:
    // For the kinds' ConstructInternal: starts ODE, which must run before the first geometry.
    void StartEngine();
    // p from the node's frame to world coordinates.
    zoro::Vector3f ToWorld(const zoro::Vector3f& p) const;

    dGeomID mODEGeom;
    TColliderNameSet mNotCollideWithSet;

private:
    // Link steps after the geometry is known and the parent is not a transform collider.
    void AddToSpace();
    void BindToBody();
    // A transform collider that still wraps this geometry must not keep a dangling pointer.
    void UnwrapFromParent();
};

DECLARE_CLASS(Collider);

} // namespace rizivu
