#pragma once
// What the three joint effectors share: reading a commanded velocity from command text, the
// speed limit of a joint axis, and waking the joint's first body for a motion.
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/joint.h>

namespace motorvelocity
{

// The parameter number of an axis' motor velocity, in the joints' own numbering.
int VelocityParameter(rizivu::Joint::EAxisIndex axis);

// Reads the value at iter as a float and moves past it. Command text is outside input: a value
// that is not finite ("nan", "inf", or a number beyond the float range) counts as missing, since
// ODE would take it and corrupt the world.
bool Read(const rizivu::Predicate& predicate, rizivu::Predicate::Iterator& iter, float& velocity);

// velocity limited to +-maxSpeed when limited; maxSpeed is a magnitude.
float Limit(float velocity, bool limited, float maxSpeed);

// Enables the joint's first body when it is disabled.
void WakeFirstBody(rizivu::Joint& joint);

} // namespace motorvelocity
