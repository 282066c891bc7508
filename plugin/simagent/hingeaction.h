#pragma once
// HingeAction: one command for a hinge joint's motor, the velocity exactly as the command text gave
// it.
#include <rizivu/agentaspect/actionobject.h>

#include <string>

class HingeAction : public rizivu::ActionObject
{
public:
    HingeAction(const std::string& predicate, float velocity);
    ~HingeAction() override;

    float GetMotorVelocity() const { return mVelocity; }

protected:
    float mVelocity; // rad/s, as commanded
};
