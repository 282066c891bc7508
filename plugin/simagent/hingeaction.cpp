/*
 * Stores the predicate name in the base action and keeps the velocity unchanged.
 */
#include <simagent/hingeaction.h>

HingeAction::HingeAction(const std::string& predicate, float velocity)
    : rizivu::ActionObject(predicate), mVelocity(velocity)
{
}

HingeAction::~HingeAction() = default;
