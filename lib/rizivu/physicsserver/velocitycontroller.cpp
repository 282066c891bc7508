/*
 * Caps a body's linear speed before each physics step. When the speed reaches or exceeds the
 * maximum, the velocity is rescaled to that maximum in the same direction. The script functions
 * set and read the maximum, and the setter refuses values outside the gateway's physical range.
 */
#include <rizivu/physicsserver/velocitycontroller.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <zoro/vector3.h>

#include <cmath>

namespace rizivu
{

VelocityController::VelocityController() : mMaxVel(0.0f) {}

VelocityController::~VelocityController() = default;

void VelocityController::PrePhysicsUpdateInternal(float /*deltaTime*/)
{
    if (mMaxVel <= 0 || !mBody)
    {
        return;
    }
    const zoro::Vector3f v = mBody->GetVelocity();
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A speed equal to the maximum is set again.
    if (mMaxVel * mMaxVel > squared)
    {
        return;
    }
    // Example: velocity (3, 4, 0) with a maximum of 2 gives squared 25 and inverse 0.2, so the new
    // velocity (1.2, 1.6, 0) has length 2. Here squared is at least mMaxVel² > 0, so the division
    // is defined.
    const float inverse = 1.0f / std::sqrt(squared);
    mBody->SetVelocity(zoro::Vector3f(v[0] * inverse * mMaxVel, v[1] * inverse * mMaxVel,
                                      v[2] * inverse * mMaxVel));
}

namespace
{

dazozoziz::GCValue setMaxVelocity(VelocityController* self, const dazozoziz::ParameterList& in)
{
    float maxVel = 0.0f;
    // Needs exactly one argument; the range check runs only after the value has been read.
    if (in.GetSize() != 1 || !ReadArguments(in, maxVel) ||
        !ODEGateway::RequireInRange(*self, "maximum velocity", maxVel))
    {
        return false;
    }
    self->SetMaxVelocity(maxVel);
    return true;
}

dazozoziz::GCValue getMaxVelocity(VelocityController* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetMaxVelocity();
}

} // namespace

void Class_VelocityController::DefineClass()
{
    DefineBaseClass("rizivu/BodyController");
    DefineFunction<&setMaxVelocity>("setMaxVelocity");
    DefineFunction<&getMaxVelocity>("getMaxVelocity");
}

} // namespace rizivu
