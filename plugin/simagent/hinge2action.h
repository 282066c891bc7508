#pragma once
// Hinge2Action: one command for the second axis' motor of a hinge-2 joint, the velocity exactly as
// the command text gave it.
#include <rizivu/agentaspect/actionobject.h>

#include <string>

class Hinge2Action : public rizivu::ActionObject
{
public:
    Hinge2Action(const std::string& predicate, float velocity);
    ~Hinge2Action() override;

    float GetMotorVelocity() const { return mVelocity; }

protected:
    float mVelocity; // degrees per second, as commanded
};
