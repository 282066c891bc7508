/*
 * Adds viscous drag to a controller's body before each physics step and gives scripts the two
 * coefficients. Each update adds a force of minus the linear coefficient times the body's
 * velocity, and a torque of minus the angular coefficient times its angular velocity. The script
 * setters take exactly one float that ODEGateway::RequireInRange accepts.
 */
#include <rizivu/physicsserver/dragcontroller.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <zoro/vector3.h>

namespace rizivu
{

namespace
{

// -(drag * v), multiplied and negated per component.
zoro::Vector3f Against(float drag, const zoro::Vector3f& v)
{
    return zoro::Vector3f(-(drag * v[0]), -(drag * v[1]), -(drag * v[2]));
}

} // namespace

DragController::DragController() : mLinearDrag(0.1f), mAngularDrag(0.1f) {}

DragController::~DragController() = default;

// Without a body nothing is applied. Example: linear drag 0.1 and velocity (2, 0, -1) give a force
// of (-0.2, 0, 0.1).
void DragController::PrePhysicsUpdateInternal(float /*deltaTime*/)
{
    if (!mBody)
    {
        return;
    }
    // A coefficient of 0 or less skips its term, so a negative value can never push the body along
    // its own motion.
    if (mLinearDrag > 0)
    {
        mBody->AddForce(Against(mLinearDrag, mBody->GetVelocity()));
    }
    if (mAngularDrag > 0)
    {
        mBody->AddTorque(Against(mAngularDrag, mBody->GetAngularVelocity()));
    }
}

namespace
{

// Script setter shared by both coefficients: anything but one readable float in range returns
// false and leaves the coefficient unchanged.
template <void (DragController::*Setter)(float)>
dazozoziz::GCValue setDrag(DragController* self, const dazozoziz::ParameterList& in)
{
    float drag = 0.0f;
    if (in.GetSize() != 1 || !ReadArguments(in, drag) ||
        !ODEGateway::RequireInRange(*self, "drag", drag))
    {
        return false;
    }
    (self->*Setter)(drag);
    return true;
}

template <float (DragController::*Getter)() const>
dazozoziz::GCValue getDrag(DragController* self, const dazozoziz::ParameterList& /*in*/)
{
    return (self->*Getter)();
}

} // namespace

void Class_DragController::DefineClass()
{
    DefineBaseClass("rizivu/BodyController");
    DefineFunction<&getDrag<&DragController::GetLinearDrag>>("getLinearDrag");
    DefineFunction<&setDrag<&DragController::SetLinearDrag>>("setLinearDrag");
    DefineFunction<&getDrag<&DragController::GetAngularDrag>>("getAngularDrag");
    DefineFunction<&setDrag<&DragController::SetAngularDrag>>("setAngularDrag");
}

} // namespace rizivu
