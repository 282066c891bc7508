/*
 * Builds a UniversalJointAction from a command predicate and applies it to both motors of the
 * bound universal joint. GetActionObject checks that the predicate name equals the node's name,
 * then reads two finite velocities in order through motorvelocity::Read. Realize clamps each
 * velocity to its own axis' speed limit when that axis has one, and sets the two motor-velocity
 * parameters. It wakes the first body if either command is not zero. Both return an empty action
 * or false while no joint is bound.
 */
#include <simagent/universaljointeffector.h>

#include <dazozoziz/logserver.h>
#include <simagent/motorvelocity.h>
#include <simagent/universaljointaction.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <ostream>

UniversalJointEffector::UniversalJointEffector()
    : rizivu::JointEffector<rizivu::UniversalJoint>("universaljoint")
{
}

UniversalJointEffector::~UniversalJointEffector() = default;

std::string UniversalJointEffector::GetPredicate()
{
    return GetName();
}

boost::shared_ptr<rizivu::ActionObject>
UniversalJointEffector::GetActionObject(const rizivu::Predicate& predicate)
{
    if (!mJoint)
    {
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    // A command meant for another node is logged and yields no action.
    if (predicate.name != GetPredicate())
    {
        GetLog()->Error() << "ERROR: (UniversalJointEffector) invalid predicate" << predicate.name
                          << std::endl;
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    rizivu::Predicate::Iterator iter(predicate);
    float velocity1 = 0.0f;
    // The first value is the first axis and the second value the second axis, read from the same
    // iterator.
    if (!motorvelocity::Read(predicate, iter, velocity1))
    {
        GetLog()->Error() << "ERROR: (UniversalJointEffector) motor velocity1 expected"
                          << std::endl;
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    float velocity2 = 0.0f;
    // A missing or non-finite second value rejects the whole command, so a valid first value is
    // not applied either.
    if (!motorvelocity::Read(predicate, iter, velocity2))
    {
        GetLog()->Error() << "ERROR: (UniversalJointEffector) motor velocity2 expected"
                          << std::endl;
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    return boost::shared_ptr<rizivu::ActionObject>(
        new UniversalJointAction(GetPredicate(), velocity1, velocity2));
}

bool UniversalJointEffector::Realize(boost::shared_ptr<rizivu::ActionObject> action)
{
    if (!mJoint)
    {
        return false;
    }
    boost::shared_ptr<UniversalJointAction> universalAction =
        boost::dynamic_pointer_cast<UniversalJointAction>(action);
    if (!universalAction)
    {
        // The doubled "t" is the message as the system has always written it.
        GetLog()->Error() << "ERROR: (UniversalJointtEffector) cannot realize an "
                          << "unknown ActionObject" << std::endl;
        return false;
    }
    const float velocity1 = universalAction->GetMotorVelocity(rizivu::Joint::AI_FIRST);
    const float velocity2 = universalAction->GetMotorVelocity(rizivu::Joint::AI_SECOND);
    // Neither motor is set if either velocity is not finite.
    if (!std::isfinite(velocity1) || !std::isfinite(velocity2))
    {
        return false;
    }
    mJoint->SetParameter(motorvelocity::VelocityParameter(rizivu::Joint::AI_FIRST),
                         motorvelocity::Limit(velocity1, mJoint->IsLimitJointMaxSpeed1(),
                                              mJoint->GetJointMaxSpeed1()));
    // Each axis uses its own limit: with only axis 2 limited to 1, the command (5, 5) sets 5 and
    // 1.
    mJoint->SetParameter(motorvelocity::VelocityParameter(rizivu::Joint::AI_SECOND),
                         motorvelocity::Limit(velocity2, mJoint->IsLimitJointMaxSpeed2(),
                                              mJoint->GetJointMaxSpeed2()));
    // Unclamped values decide the wake-up. (0, 0) leaves a disabled body disabled.
    if (velocity1 != 0 || velocity2 != 0)
    {
        motorvelocity::WakeFirstBody(*mJoint);
    }
    return true;
}

void Class_UniversalJointEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}
