/*
 * Binds a scene-graph Body to an ODE rigid body. OnLink creates the engine body, tags it with this
 * node so GetBody can map an engine ID back, and places it at the parent's world pose. Every
 * setter first checks its value against the ODEGateway ranges and touches ODE only if mODEBody
 * exists. Mass shapes are built by a Prepare step, checked by CheckShape, and then either
 * installed by ApplyMass or merged by AddMass. AddMass records the shift it caused in mMassTrans,
 * which ApplyCorrection spends before the next step, while PostPhysicsUpdateInternal copies the
 * pose back to the parent after each step.
 */
#include <rizivu/physicsserver/body.h>

#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/physicsserver/transformcollider.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <rizivu/sceneserver/transform.h>

#include <boost/pointer_cast.hpp>

#include <initializer_list>
#include <iostream>
#include <ostream>
#include <sstream>

namespace rizivu
{

namespace
{

// The answer of the vector getters without an engine body, and the reset value of mMassTrans.
zoro::Vector3f ZeroVector()
{
    return zoro::Vector3f(0, 0, 0);
}

} // namespace

// Starts with no engine body and no pending mass correction; OnLink creates the body.
Body::Body() : mODEBody(nullptr), mMassTrans(0, 0, 0), mMassTransformed(false) {}

Body::~Body()
{
    if (mODEBody)
    {
        // Clears the back pointer, so a later GetBody for this ID finds no data and reports an
        // error instead of using a dead node.
        dBodySetData(mODEBody, nullptr);
    }
}

void Body::OnLink()
{
    ODEObject::OnLink();
    // When there is no world or ODE fails, the node stays without an engine body and every
    // operation becomes a no-op.
    if (!CreateBody())
    {
        return;
    }
    // Stores this node as the body's user data, the link GetBody follows back from a dBodyID.
    dBodySetData(mODEBody, this);
    // The parent's placement; the identity when the parent is not a scene-graph node.
    const zoro::Matrix& world = GetWorldTransform();
    // Rotation and position are set separately because SetRotation uses only the rotation part of
    // the matrix.
    SetRotation(world);
    SetPosition(world.Pos());
}

bool Body::CreateBody()
{
    // Idempotent: linking again keeps the existing body rather than creating a second one.
    if (mODEBody)
    {
        return true;
    }
    dWorldID world = GetWorldID();
    if (!world)
    {
        // A missing world is not logged; only a failed dBodyCreate is.
        return false;
    }
    mODEBody = dBodyCreate(world);
    if (!mODEBody)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(Body) ERROR: could not create new ODE body" << std::endl;
        return false;
    }
    return true;
}

void Body::DestroyODEObject()
{
    if (mODEBody)
    {
        dBodyDestroy(mODEBody);
        // Nulling the handle turns later calls into no-ops and keeps the destructor from touching
        // the destroyed body.
        mODEBody = nullptr;
    }
}

boost::shared_ptr<Body> Body::GetBody(dBodyID id)
{
    if (!id)
    {
        // A null ID answers an empty pointer silently; the two failure cases below log to stderr.
        return boost::shared_ptr<Body>();
    }
    Body* body = static_cast<Body*>(dBodyGetData(id));
    if (!body)
    {
        std::cerr << "ERROR: (Body) no body found for dBodyID " << static_cast<void*>(id)
                  << std::endl;
        return boost::shared_ptr<Body>();
    }
    // The shared owner is recovered through the node's weak self pointer and is empty when that
    // owner is already gone.
    boost::shared_ptr<Body> shared = boost::static_pointer_cast<Body>(body->GetSelf().lock());
    if (!shared)
    {
        std::cerr << "ERROR: (Body) got no shared_ptr for dBodyID " << static_cast<void*>(id)
                  << std::endl;
    }
    return shared;
}

void Body::Enable()
{
    if (mODEBody)
    {
        dBodyEnable(mODEBody);
    }
}

void Body::Disable()
{
    if (mODEBody)
    {
        dBodyDisable(mODEBody);
    }
}

bool Body::IsEnabled() const
{
    // Without an engine body the node counts as disabled, and UsesGravity likewise answers false.
    return mODEBody && dBodyIsEnabled(mODEBody) != 0;
}

void Body::UseGravity(bool useGravity)
{
    if (mODEBody)
    {
        dBodySetGravityMode(mODEBody, useGravity ? 1 : 0);
    }
}

bool Body::UsesGravity() const
{
    return mODEBody && dBodyGetGravityMode(mODEBody) != 0;
}

bool Body::SetPosition(const zoro::Vector3f& pos)
{
    // Validation runs before the body check, so an out-of-range value answers false even on a node
    // without an engine body; the other setters keep the same order.
    if (!ODEGateway::RequireInRange(*this, "position", pos))
    {
        return false;
    }
    if (mODEBody)
    {
        dBodySetPosition(mODEBody, pos[0], pos[1], pos[2]);
    }
    return true;
}

zoro::Vector3f Body::GetPosition() const
{
    return mODEBody ? ODEGateway::ToVector3f(dBodyGetPosition(mODEBody)) : ZeroVector();
}

bool Body::SetRotation(const zoro::Matrix& rot)
{
    if (!ODEGateway::IsValidRotation(rot))
    {
        // Answers whatever Refuse returns, the same path the range checks take.
        return ODEGateway::Refuse(*this,
                                  "rotation must be finite, within +-1e9 and not degenerate");
    }
    if (mODEBody)
    {
        dMatrix3 rotation;
        // Copies the rotation part into ODE's dMatrix3 layout.
        ConvertRotationMatrix(rot, rotation);
        dBodySetRotation(mODEBody, rotation);
    }
    return true;
}

zoro::Matrix Body::GetRotation() const
{
    zoro::Matrix rotation;
    rotation.Identity();
    if (mODEBody)
    {
        ConvertRotationMatrix(dBodyGetRotation(mODEBody), rotation);
    }
    return rotation;
}

bool Body::SetVelocity(const zoro::Vector3f& vel)
{
    if (!ODEGateway::RequireInRange(*this, "velocity", vel))
    {
        return false;
    }
    if (mODEBody)
    {
        dBodySetLinearVel(mODEBody, vel[0], vel[1], vel[2]);
    }
    return true;
}

zoro::Vector3f Body::GetVelocity() const
{
    return mODEBody ? ODEGateway::ToVector3f(dBodyGetLinearVel(mODEBody)) : ZeroVector();
}

bool Body::SetAngularVelocity(const zoro::Vector3f& vel)
{
    if (!ODEGateway::RequireInRange(*this, "angular velocity", vel))
    {
        return false;
    }
    if (mODEBody)
    {
        dBodySetAngularVel(mODEBody, vel[0], vel[1], vel[2]);
    }
    return true;
}

zoro::Vector3f Body::GetAngularVelocity() const
{
    return mODEBody ? ODEGateway::ToVector3f(dBodyGetAngularVel(mODEBody)) : ZeroVector();
}

bool Body::AddForce(const zoro::Vector3f& force)
{
    if (!ODEGateway::RequireInRange(*this, "force", force))
    {
        return false;
    }
    if (mODEBody)
    {
        dBodyAddForce(mODEBody, force[0], force[1], force[2]);
    }
    return true;
}

bool Body::AddTorque(const zoro::Vector3f& torque)
{
    if (!ODEGateway::RequireInRange(*this, "torque", torque))
    {
        return false;
    }
    if (mODEBody)
    {
        dBodyAddTorque(mODEBody, torque[0], torque[1], torque[2]);
    }
    return true;
}

bool Body::IsStateInRange() const
{
    if (!mODEBody)
    {
        return true;
    }
    // Orientation is checked as ODE's four-component quaternion, and force and torque are the
    // accumulators for the coming step; one component out of range makes the whole state out of
    // range.
    return ODEGateway::InRange(dBodyGetPosition(mODEBody), 3) &&
           ODEGateway::InRange(dBodyGetQuaternion(mODEBody), 4) &&
           ODEGateway::InRange(dBodyGetLinearVel(mODEBody), 3) &&
           ODEGateway::InRange(dBodyGetAngularVel(mODEBody), 3) &&
           ODEGateway::InRange(dBodyGetForce(mODEBody), 3) &&
           ODEGateway::InRange(dBodyGetTorque(mODEBody), 3);
}

bool Body::SetMass(float mass)
{
    // Example: 0.5 passes, while 0, any negative value or anything beyond the range is refused.
    if (!ODEGateway::InRange(mass) || mass < ODEGateway::kMinMass)
    {
        return ODEGateway::Refuse(*this, "mass must be at least 1e-9 and within +-1e9");
    }
    if (!mODEBody)
    {
        return true;
    }
    dMass record;
    dBodyGetMass(mODEBody, &record);
    // dMassAdjust scales the inertia with the mass and keeps shape and centre: a 2 kg record with
    // inertia diagonal 0.4 set to 4 kg gets diagonal 0.8.
    dMassAdjust(&record, mass);
    // ApplyMass validates the scaled record again before installing it.
    return ApplyMass(record);
}

float Body::GetMass() const
{
    if (!mODEBody)
    {
        return 0;
    }
    dMass record;
    dBodyGetMass(mODEBody, &record);
    return static_cast<float>(record.mass);
}

bool Body::SetMassParameters(const dMass& mass)
{
    // The caller's record is checked as given, before CentreAtOrigin moves its centre.
    if (!ODEGateway::IsValidMass(mass))
    {
        return ODEGateway::Refuse(*this, "mass parameters are no valid mass record");
    }
    if (!mODEBody)
    {
        return true;
    }
    dMass record = mass;
    CentreAtOrigin(record);
    dBodySetMass(mODEBody, &record);
    return true;
}

void Body::GetMassParameters(dMass& mass) const
{
    // Zeroed first, so without an engine body the caller gets an all-zero record rather than stale
    // contents.
    dMassSetZero(&mass);
    if (mODEBody)
    {
        dBodyGetMass(mODEBody, &mass);
    }
}

void Body::CentreAtOrigin(dMass& record) const
{
    // Only an exact zero centre passes silently; any other value, even a tiny one, is warned about
    // and cleared.
    if (record.c[0] == 0 && record.c[1] == 0 && record.c[2] == 0)
    {
        return;
    }
    // ODE requires the centre of mass at the body origin and never used the centre in its
    // dynamics; the inertia as given stays.
    std::ostringstream reason;
    reason << "centre of mass (" << record.c[0] << ", " << record.c[1] << ", " << record.c[2]
           << ") set to the body origin";
    ODEGateway::Warn(*this, reason.str());
    record.c[0] = record.c[1] = record.c[2] = 0;
}

bool Body::CheckShape(const char* shape, float densityOrMass,
                      std::initializer_list<float> sizes) const
{
    // Each value must be strictly positive and in range. Example: a box with sizes {1, 0, 2} fails
    // on the 0 and is refused with the message prefixed by "box".
    bool valid = ODEGateway::InRange(densityOrMass) && densityOrMass > 0;
    for (float size : sizes)
    {
        valid = valid && ODEGateway::InRange(size) && size > 0;
    }
    if (!valid)
    {
        return ODEGateway::Refuse(*this, std::string(shape) +
                                             ": density or mass and sizes must be > 0 and "
                                             "within +-1e9");
    }
    return true;
}

bool Body::ApplyMass(const dMass& mass)
{
    if (!ODEGateway::IsValidMass(mass))
    {
        // The computed record itself is validated, not only the inputs that produced it.
        return ODEGateway::Refuse(*this, "the resulting mass record is not valid");
    }
    if (mODEBody)
    {
        dBodySetMass(mODEBody, &mass);
    }
    return true;
}

void Body::PrepareSphere(dMass& mass, float density, float radius) const
{
    // Each Prepare zeroes the record before the ODE setter fills it.
    dMassSetZero(&mass);
    dMassSetSphere(&mass, density, radius);
}

void Body::PrepareSphereTotal(dMass& mass, float totalMass, float radius) const
{
    dMassSetZero(&mass);
    dMassSetSphereTotal(&mass, totalMass, radius);
}

void Body::PrepareBox(dMass& mass, float density, const zoro::Vector3f& size) const
{
    dMassSetZero(&mass);
    dMassSetBox(&mass, density, size[0], size[1], size[2]);
}

void Body::PrepareBoxTotal(dMass& mass, float totalMass, const zoro::Vector3f& size) const
{
    dMassSetZero(&mass);
    dMassSetBoxTotal(&mass, totalMass, size[0], size[1], size[2]);
}

void Body::PrepareCylinder(dMass& mass, float density, float radius, float length) const
{
    dMassSetZero(&mass);
    // The 3 selects ODE's z axis as the cylinder axis; 1 and 2 would select x and y.
    dMassSetCylinder(&mass, density, 3, radius, length);
}

void Body::PrepareCylinderTotal(dMass& mass, float totalMass, float radius, float length) const
{
    dMassSetZero(&mass);
    dMassSetCylinderTotal(&mass, totalMass, 3, radius, length);
}

void Body::PrepareCappedCylinder(dMass& mass, float density, float radius, float length) const
{
    dMassSetZero(&mass);
    dMassSetCapsule(&mass, density, 3, radius, length);
}

void Body::PrepareCappedCylinderTotal(dMass& mass, float totalMass, float radius,
                                      float length) const
{
    dMassSetZero(&mass);
    dMassSetCapsuleTotal(&mass, totalMass, 3, radius, length);
}

bool Body::SetSphere(float density, float radius)
{
    dMass mass;
    PrepareSphere(mass, density, radius);
    // The record is prepared before the check and dropped if the check fails; the && keeps
    // ApplyMass from running in that case.
    return CheckShape("sphere", density, {radius}) && ApplyMass(mass);
}

bool Body::SetSphereTotal(float totalMass, float radius)
{
    dMass mass;
    PrepareSphereTotal(mass, totalMass, radius);
    return CheckShape("sphere", totalMass, {radius}) && ApplyMass(mass);
}

bool Body::AddSphere(float density, float radius, const zoro::Matrix& transform)
{
    dMass mass;
    PrepareSphere(mass, density, radius);
    // Same order as the setters, but the shape is merged into the existing mass at transform
    // instead of replacing it.
    return CheckShape("sphere", density, {radius}) && AddMass(mass, transform);
}

bool Body::AddSphereTotal(float totalMass, float radius, const zoro::Matrix& transform)
{
    dMass mass;
    PrepareSphereTotal(mass, totalMass, radius);
    return CheckShape("sphere", totalMass, {radius}) && AddMass(mass, transform);
}

bool Body::SetBox(float density, const zoro::Vector3f& size)
{
    dMass mass;
    PrepareBox(mass, density, size);
    // All three edge lengths pass through CheckShape, so a zero or negative edge refuses the box.
    return CheckShape("box", density, {size[0], size[1], size[2]}) && ApplyMass(mass);
}

bool Body::SetBoxTotal(float totalMass, const zoro::Vector3f& size)
{
    dMass mass;
    PrepareBoxTotal(mass, totalMass, size);
    return CheckShape("box", totalMass, {size[0], size[1], size[2]}) && ApplyMass(mass);
}

bool Body::AddBox(float density, const zoro::Vector3f& size, const zoro::Matrix& transform)
{
    dMass mass;
    PrepareBox(mass, density, size);
    return CheckShape("box", density, {size[0], size[1], size[2]}) && AddMass(mass, transform);
}

bool Body::AddBoxTotal(float totalMass, const zoro::Vector3f& size, const zoro::Matrix& transform)
{
    dMass mass;
    PrepareBoxTotal(mass, totalMass, size);
    return CheckShape("box", totalMass, {size[0], size[1], size[2]}) && AddMass(mass, transform);
}

bool Body::SetCylinder(float density, float radius, float length)
{
    dMass mass;
    PrepareCylinder(mass, density, radius, length);
    return CheckShape("cylinder", density, {radius, length}) && ApplyMass(mass);
}

bool Body::SetCylinderTotal(float totalMass, float radius, float length)
{
    dMass mass;
    PrepareCylinderTotal(mass, totalMass, radius, length);
    return CheckShape("cylinder", totalMass, {radius, length}) && ApplyMass(mass);
}

bool Body::AddCylinder(float density, float radius, float length, const zoro::Matrix& transform)
{
    dMass mass;
    PrepareCylinder(mass, density, radius, length);
    return CheckShape("cylinder", density, {radius, length}) && AddMass(mass, transform);
}

bool Body::AddCylinderTotal(float totalMass, float radius, float length,
                            const zoro::Matrix& transform)
{
    dMass mass;
    PrepareCylinderTotal(mass, totalMass, radius, length);
    return CheckShape("cylinder", totalMass, {radius, length}) && AddMass(mass, transform);
}

bool Body::SetCappedCylinder(float density, float radius, float length)
{
    dMass mass;
    PrepareCappedCylinder(mass, density, radius, length);
    return CheckShape("capped cylinder", density, {radius, length}) && ApplyMass(mass);
}

bool Body::SetCappedCylinderTotal(float totalMass, float radius, float length)
{
    dMass mass;
    PrepareCappedCylinderTotal(mass, totalMass, radius, length);
    return CheckShape("capped cylinder", totalMass, {radius, length}) && ApplyMass(mass);
}

bool Body::AddCappedCylinder(float density, float radius, float length,
                             const zoro::Matrix& transform)
{
    dMass mass;
    PrepareCappedCylinder(mass, density, radius, length);
    return CheckShape("capped cylinder", density, {radius, length}) && AddMass(mass, transform);
}

bool Body::AddCappedCylinderTotal(float totalMass, float radius, float length,
                                  const zoro::Matrix& transform)
{
    dMass mass;
    PrepareCappedCylinderTotal(mass, totalMass, radius, length);
    return CheckShape("capped cylinder", totalMass, {radius, length}) && AddMass(mass, transform);
}

bool Body::AddMass(const dMass& mass, const zoro::Matrix& transform)
{
    if (!ODEGateway::IsValidMass(mass))
    {
        return ODEGateway::Refuse(*this, "the added mass record is not valid");
    }
    // Only the rotation part and the position of transform are used, and both are checked before
    // anything changes.
    if (!ODEGateway::IsValidRotation(transform) || !ODEGateway::InRange(transform.Pos()))
    {
        return ODEGateway::Refuse(*this, "the mass transform is not usable");
    }
    if (!mODEBody)
    {
        // Without an engine body, valid input is accepted with nothing to merge into.
        return true;
    }
    dMass added = mass;
    dMatrix3 rotation;
    ConvertRotationMatrix(transform, rotation);
    // Rotation comes before translation, so the shape turns about its own centre and then moves to
    // the transform's position, m[12] to m[14].
    dMassRotate(&added, rotation);
    dMassTranslate(&added, transform.m[12], transform.m[13], transform.m[14]);
    // Positions are relative to the parent transform's origin, from which the body may
    // already have moved away.
    dMassTranslate(&added, mMassTrans[0], mMassTrans[1], mMassTrans[2]);

    dMass combined;
    dBodyGetMass(mODEBody, &combined);
    // dMassAdd sums the masses, places the combined centre at their mass-weighted mean and
    // combines the inertias.
    dMassAdd(&combined, &added);
    // Example: 1 kg at the origin plus a 1 kg sphere at transform position (2, 0, 0), with no
    // pending correction, gives 2 kg centred at (1, 0, 0). The record moves to the origin, the
    // body moves by (1, 0, 0), and mMassTrans becomes (-1, 0, 0).
    const zoro::Vector3f centre = ODEGateway::ToVector3f(combined.c);
    // ODE wants the centre of mass at the body origin: move the record there and the body by
    // the same amount (in world coordinates, unrotated).
    dMassTranslate(&combined, -combined.c[0], -combined.c[1], -combined.c[2]);
    combined.c[0] = combined.c[1] = combined.c[2] = 0;
    const zoro::Vector3f position = GetPosition() + centre;
    // Checked before anything is stored, so a refusal leaves mass, position and mMassTrans
    // unchanged.
    if (!ODEGateway::IsValidMass(combined) || !ODEGateway::InRange(position))
    {
        return ODEGateway::Refuse(*this, "the combined mass would leave the physical range");
    }
    dBodySetMass(mODEBody, &combined);
    dBodySetPosition(mODEBody, position[0], position[1], position[2]);
    // The correction accumulates: after the example above, a further shape at parent-relative (2,
    // 0, 0) is first shifted by (-1, 0, 0) to (1, 0, 0) in the body's frame.
    mMassTrans -= centre;
    // The flag makes the next PrePhysicsUpdateInternal shift the parent's subtree by mMassTrans.
    mMassTransformed = true;
    return true;
}

bool Body::TranslateMass(const zoro::Vector3f& offset)
{
    if (!ODEGateway::RequireInRange(*this, "mass offset", offset))
    {
        return false;
    }
    if (!mODEBody)
    {
        return true;
    }
    dMass record;
    dBodyGetMass(mODEBody, &record);
    // dMassTranslate moves the centre by offset and adds the parallel-axis term to the inertia.
    dMassTranslate(&record, offset[0], offset[1], offset[2]);
    if (!ODEGateway::IsValidMass(record))
    {
        return ODEGateway::Refuse(*this, "the translated mass record is not valid");
    }
    // A non-zero resulting centre is put back at the origin with a warning; the inertia keeps the
    // change from the translation, and the body itself does not move.
    CentreAtOrigin(record);
    dBodySetMass(mODEBody, &record);
    return true;
}

void Body::PrePhysicsUpdateInternal(float /*deltaTime*/)
{
    // There is nothing to correct unless AddMass has moved the body since the last correction.
    if (mMassTransformed)
    {
        ApplyCorrection();
    }
}

void Body::ApplyCorrection()
{
    boost::shared_ptr<dazozoziz::Node> parent = GetParent().lock();
    if (parent)
    {
        // The geometry encapsulated by each transform collider beside the body.
        TLeafList transformColliders;
        parent->ListChildrenSupportingClass<TransformCollider>(transformColliders, false, false);
        for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : transformColliders)
        {
            // The Collider child found under each transform collider has its local position
            // shifted; a transform collider without one is skipped.
            boost::shared_ptr<Collider> collider = leaf->FindChildSupportingClass<Collider>(false);
            if (collider)
            {
                collider->SetLocalPosition(collider->GetPosition() + mMassTrans);
            }
        }
        TLeafList transforms;
        // Each Transform listed under the parent has its world position moved by mMassTrans, for
        // example by (-1, 0, 0) after the AddMass example, and keeps its rotation.
        parent->ListChildrenSupportingClass<Transform>(transforms, true, true);
        for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : transforms)
        {
            boost::shared_ptr<Transform> transform = boost::static_pointer_cast<Transform>(leaf);
            zoro::Matrix world = transform->GetWorldTransform();
            world.Pos() += mMassTrans;
            transform->SetWorldTransform(world);
        }
    }
    // Reset after use, so the correction is applied once and the next AddMass starts from zero;
    // without a parent the correction is dropped all the same.
    mMassTrans = ZeroVector();
    mMassTransformed = false;
}

void Body::PostPhysicsUpdateInternal()
{
    SynchronizeParent();
}

void Body::SynchronizeParent() const
{
    // GetSceneParent answers the parent as a scene-graph node; without one, or without an engine
    // body, nothing is written.
    boost::shared_ptr<BaseNode> parent = GetSceneParent();
    if (!mODEBody || !parent)
    {
        return;
    }
    zoro::Matrix pose;
    ConvertRotationMatrix(dBodyGetRotation(mODEBody), pose);
    // The rotation is converted first, then the translation is set to the engine body's position.
    pose.Pos() = ODEGateway::ToVector3f(dBodyGetPosition(mODEBody));
    parent->SetWorldTransform(pose);
}

namespace
{

typedef dazozoziz::ParameterList::TVector::const_iterator TIter;

// The transform of an adder, read right after the values before it; one that is missing or
// does not read places the shape at the body origin.
zoro::Matrix ReadTransform(const dazozoziz::ParameterList& in, TIter& iter)
{
    zoro::Matrix transform;
    if (!in.AdvanceValue(iter, transform))
    {
        transform.Identity();
    }
    return transform;
}

dazozoziz::GCValue enable(Body* self, const dazozoziz::ParameterList&)
{
    self->Enable();
    // Script calls to enable and disable ignore their arguments and always answer true.
    return true;
}

dazozoziz::GCValue disable(Body* self, const dazozoziz::ParameterList&)
{
    self->Disable();
    return true;
}

dazozoziz::GCValue isEnabled(Body* self, const dazozoziz::ParameterList&)
{
    return self->IsEnabled();
}

dazozoziz::GCValue useGravity(Body* self, const dazozoziz::ParameterList& in)
{
    bool useGravity;
    // Needs exactly one argument readable as a bool; anything else answers false without touching
    // the body.
    if (in.GetSize() != 1 || !ReadArguments(in, useGravity))
    {
        return false;
    }
    self->UseGravity(useGravity);
    return true;
}

// "set<Shape>" with a density or total mass and one size.
template <bool (Body::*Setter)(float, float)>
dazozoziz::GCValue setTwoNumbers(Body* self, const dazozoziz::ParameterList& in)
{
    float densityOrMass, size;
    // Needs exactly two numbers, for example density 1000 and radius 0.1 for setSphere; a wrong
    // count or an unreadable value answers false.
    if (in.GetSize() != 2 || !ReadArguments(in, densityOrMass, size))
    {
        return false;
    }
    // The member's own answer is passed on, so a refused value also answers false to the script.
    return (self->*Setter)(densityOrMass, size);
}

template <bool (Body::*Setter)(float, float, float)>
dazozoziz::GCValue setThreeNumbers(Body* self, const dazozoziz::ParameterList& in)
{
    float densityOrMass, radius, length;
    if (in.GetSize() != 3 || !ReadArguments(in, densityOrMass, radius, length))
    {
        return false;
    }
    return (self->*Setter)(densityOrMass, radius, length);
}

template <bool (Body::*Adder)(float, float, const zoro::Matrix&)>
dazozoziz::GCValue addTwoNumbers(Body* self, const dazozoziz::ParameterList& in)
{
    float densityOrMass, radius;
    TIter iter = in.begin();
    // At least two values are needed; whatever follows them is tried as the transform, and a
    // missing or unreadable one yields the identity.
    if (in.GetSize() < 2 || !in.AdvanceValue(iter, densityOrMass) || !in.AdvanceValue(iter, radius))
    {
        return false;
    }
    return (self->*Adder)(densityOrMass, radius, ReadTransform(in, iter));
}

template <bool (Body::*Adder)(float, float, float, const zoro::Matrix&)>
dazozoziz::GCValue addThreeNumbers(Body* self, const dazozoziz::ParameterList& in)
{
    float densityOrMass, radius, length;
    TIter iter = in.begin();
    // The three numbers are read in order, leaving the iterator at the optional transform.
    if (in.GetSize() < 3 || !in.AdvanceValue(iter, densityOrMass) ||
        !in.AdvanceValue(iter, radius) || !in.AdvanceValue(iter, length))
    {
        return false;
    }
    return (self->*Adder)(densityOrMass, radius, length, ReadTransform(in, iter));
}

template <bool (Body::*Setter)(float, const zoro::Vector3f&)>
dazozoziz::GCValue setBoxShape(Body* self, const dazozoziz::ParameterList& in)
{
    float densityOrMass;
    zoro::Vector3f size;
    // Only a minimum count is checked here, unlike the exact counts of the sphere and cylinder
    // setters.
    if (in.GetSize() < 2 || !ReadArguments(in, densityOrMass, size))
    {
        return false;
    }
    return (self->*Setter)(densityOrMass, size);
}

template <bool (Body::*Adder)(float, const zoro::Vector3f&, const zoro::Matrix&)>
dazozoziz::GCValue addBoxShape(Body* self, const dazozoziz::ParameterList& in)
{
    float densityOrMass;
    zoro::Vector3f size;
    TIter iter = in.begin();
    if (in.GetSize() < 2 || !in.AdvanceValue(iter, densityOrMass) || !in.AdvanceValue(iter, size))
    {
        return false;
    }
    return (self->*Adder)(densityOrMass, size, ReadTransform(in, iter));
}

// Functions that read one vector from the first argument, with at least one argument.
template <bool (Body::*Setter)(const zoro::Vector3f&)>
dazozoziz::GCValue setVector(Body* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f value;
    // An empty list is refused before any read.
    if (in.IsEmpty() || !ReadArguments(in, value))
    {
        return false;
    }
    return (self->*Setter)(value);
}

// Refuses exactly one argument, so a single vector value does not pass.
dazozoziz::GCValue setAngularVelocity(Body* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f vel;
    if (in.GetSize() == 1 || !ReadArguments(in, vel))
    {
        return false;
    }
    return self->SetAngularVelocity(vel);
}

dazozoziz::GCValue setMass(Body* self, const dazozoziz::ParameterList& in)
{
    float mass;
    if (in.GetSize() != 1 || !ReadArguments(in, mass))
    {
        return false;
    }
    return self->SetMass(mass);
}

dazozoziz::GCValue getMass(Body* self, const dazozoziz::ParameterList&)
{
    return self->GetMass();
}

// Total mass, centre, then the inertia tensor row by row.
dazozoziz::GCValue setMassParameters(Body* self, const dazozoziz::ParameterList& in)
{
    float mass;
    zoro::Vector3f centre;
    float inertia[9];
    TIter iter = in.begin();
    // The first check covers the count; each value after it must also read in order, or the call
    // answers false with nothing changed.
    if (in.GetSize() < 11 || !in.AdvanceValue(iter, mass) || !in.AdvanceValue(iter, centre))
    {
        return false;
    }
    for (float& value : inertia)
    {
        if (!in.AdvanceValue(iter, value))
        {
            return false;
        }
    }
    dMass record;
    // Zeroed so the fields not set below, such as the fourth entry of each inertia row, are 0.
    dMassSetZero(&record);
    record.mass = mass;
    for (int i = 0; i < 3; ++i)
    {
        record.c[i] = centre[i];
        for (int j = 0; j < 3; ++j)
        {
            // ODE stores the 3×3 inertia in rows of four: inertia[5], row 1 column 2, goes to
            // I[6].
            record.I[i * 4 + j] = inertia[i * 3 + j];
        }
    }
    // SetMassParameters validates the record and moves a non-zero centre to the origin with a
    // warning.
    return self->SetMassParameters(record);
}

} // namespace

void Class_Body::DefineClass()
{
    // Declares rizivu/ODEObject as the base class, then binds each script name to one of the
    // wrappers above.
    DefineBaseClass("rizivu/ODEObject");
    DefineFunction<&enable>("enable");
    DefineFunction<&disable>("disable");
    DefineFunction<&isEnabled>("isEnabled");
    DefineFunction<&useGravity>("useGravity");
    DefineFunction<&setTwoNumbers<&Body::SetSphere>>("setSphere");
    DefineFunction<&setTwoNumbers<&Body::SetSphereTotal>>("setSphereTotal");
    DefineFunction<&addTwoNumbers<&Body::AddSphere>>("addSphere");
    DefineFunction<&addTwoNumbers<&Body::AddSphereTotal>>("addSphereTotal");
    DefineFunction<&setBoxShape<&Body::SetBox>>("setBox");
    DefineFunction<&setBoxShape<&Body::SetBoxTotal>>("setBoxTotal");
    DefineFunction<&addBoxShape<&Body::AddBox>>("addBox");
    DefineFunction<&addBoxShape<&Body::AddBoxTotal>>("addBoxTotal");
    DefineFunction<&setThreeNumbers<&Body::SetCylinder>>("setCylinder");
    DefineFunction<&setThreeNumbers<&Body::SetCylinderTotal>>("setCylinderTotal");
    DefineFunction<&addThreeNumbers<&Body::AddCylinder>>("addCylinder");
    DefineFunction<&addThreeNumbers<&Body::AddCylinderTotal>>("addCylinderTotal");
    DefineFunction<&setThreeNumbers<&Body::SetCappedCylinder>>("setCappedCylinder");
    DefineFunction<&setThreeNumbers<&Body::SetCappedCylinderTotal>>("setCappedCylinderTotal");
    DefineFunction<&addThreeNumbers<&Body::AddCappedCylinder>>("addCappedCylinder");
    DefineFunction<&addThreeNumbers<&Body::AddCappedCylinderTotal>>("addCappedCylinderTotal");
    DefineFunction<&setMass>("setMass");
    DefineFunction<&getMass>("getMass");
    DefineFunction<&setVector<&Body::SetVelocity>>("setVelocity");
    DefineFunction<&setAngularVelocity>("setAngularVelocity");
    DefineFunction<&setVector<&Body::AddForce>>("addForce");
    DefineFunction<&setVector<&Body::AddTorque>>("addTorque");
    DefineFunction<&setVector<&Body::SetPosition>>("setPosition");
    DefineFunction<&setMassParameters>("setMassParameters");
    DefineFunction<&setVector<&Body::TranslateMass>>("translateMass");
}

} // namespace rizivu
