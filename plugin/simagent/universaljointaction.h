#pragma once
// UniversalJointAction: one command for both motors of a universal joint, the velocities exactly
// as the command text gave them.
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/physicsserver/joint.h>

#include <string>

class UniversalJointAction : public rizivu::ActionObject
{
public:
    UniversalJointAction(const std::string& predicate, float velocityAxis1, float velocityAxis2);
    ~UniversalJointAction() override;

    // 0 for an axis the joint does not have.
    float GetMotorVelocity(rizivu::Joint::EAxisIndex idx) const;

protected:
    float mVelocityAxis1; // rad/s, as commanded
    float mVelocityAxis2; // rad/s, as commanded
};
