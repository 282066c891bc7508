/*
 * Helpers the hinge and universal joint effectors call, in this order: Read while building an
 * action, then VelocityParameter and Limit to set a motor, then WakeFirstBody after a non-zero
 * command.
 */
#include <simagent/motorvelocity.h>

#include <rizivu/physicsserver/body.h>

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace motorvelocity
{

namespace
{

constexpr int kMotorVelocity = 2; // parameter within one axis

} // namespace

int VelocityParameter(rizivu::Joint::EAxisIndex axis)
{
    int parameter = kMotorVelocity;
    // parameter is preset to kMotorVelocity before ParameterNumber fills it for the given axis.
    rizivu::Joint::ParameterNumber(axis, kMotorVelocity, parameter);
    return parameter;
}

bool Read(const rizivu::Predicate& predicate, rizivu::Predicate::Iterator& iter, float& velocity)
{
    float value = 0.0f;
    // On failure velocity is left untouched and the iterator's position is whatever AdvanceValue
    // left.
    if (!predicate.AdvanceValue(iter, value) || !std::isfinite(value))
    {
        return false;
    }
    velocity = value;
    return true;
}

float Limit(float velocity, bool limited, float maxSpeed)
{
    if (!limited)
    {
        return velocity;
    }
    // maxSpeed 2 turns 3 into 2 and -3 into -2. Zero takes the second branch and stays 0.
    return velocity > 0 ? std::min(velocity, maxSpeed) : std::max(velocity, -maxSpeed);
}

void WakeFirstBody(rizivu::Joint& joint)
{
    boost::shared_ptr<rizivu::Body> body = joint.GetBody(rizivu::Joint::BI_FIRST);
    // A joint without a first body is skipped.
    if (body && !body->IsEnabled())
    {
        body->Enable();
    }
}

} // namespace motorvelocity
