/*
 * Holds both commanded velocities. GetMotorVelocity maps the first axis index to the first value
 * and the second to the second.
 */
#include <simagent/universaljointaction.h>

UniversalJointAction::UniversalJointAction(const std::string& predicate, float velocityAxis1,
                                           float velocityAxis2)
    : rizivu::ActionObject(predicate), mVelocityAxis1(velocityAxis1), mVelocityAxis2(velocityAxis2)
{
}

UniversalJointAction::~UniversalJointAction() = default;

float UniversalJointAction::GetMotorVelocity(rizivu::Joint::EAxisIndex idx) const
{
    switch (idx)
    {
    case rizivu::Joint::AI_FIRST:
        return mVelocityAxis1;
    case rizivu::Joint::AI_SECOND:
        return mVelocityAxis2;
    // Any other axis index gives 0.
    default:
        return 0.0f;
    }
}
