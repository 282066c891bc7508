/*
 * Stores the predicate name in the base action and keeps the velocity unchanged.
 */
#include <simagent/hinge2action.h>

Hinge2Action::Hinge2Action(const std::string& predicate, float velocity)
    : rizivu::ActionObject(predicate), mVelocity(velocity)
{
}

Hinge2Action::~Hinge2Action() = default;
