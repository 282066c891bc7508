/*
 * Builds a HingeAction from a command predicate and applies it to the motor of the bound hinge
 * joint. GetActionObject checks that the predicate name equals the node's name, then reads one
 * finite velocity through motorvelocity::Read. Realize clamps that velocity to the joint's first
 * speed limit when the joint has one, and writes it as the first axis' motor-velocity parameter.
 * It then wakes the first body when the commanded velocity is not zero. Both return an empty
 * action or false while no joint is bound.
 */
#include <simagent/hingeeffector.h>

#include <dazozoziz/logserver.h>
#include <simagent/hingeaction.h>
#include <simagent/motorvelocity.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <ostream>

HingeEffector::HingeEffector() : rizivu::JointEffector<rizivu::HingeJoint>("hinge") {}

HingeEffector::~HingeEffector() = default;

std::string HingeEffector::GetPredicate()
{
    return GetName();
}

boost::shared_ptr<rizivu::ActionObject>
HingeEffector::GetActionObject(const rizivu::Predicate& predicate)
{
    if (!mJoint)
    {
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    // A command meant for another node is logged and yields no action.
    if (predicate.name != GetPredicate())
    {
        GetLog()->Error() << "ERROR: (HingeEffector) invalid predicate" << predicate.name
                          << std::endl;
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    rizivu::Predicate::Iterator iter(predicate);
    float velocity = 0.0f;
    if (!motorvelocity::Read(predicate, iter, velocity))
    {
        GetLog()->Error() << "ERROR: (HingeEffector) motor velocity expected" << std::endl;
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    return boost::shared_ptr<rizivu::ActionObject>(new HingeAction(GetPredicate(), velocity));
}

bool HingeEffector::Realize(boost::shared_ptr<rizivu::ActionObject> action)
{
    if (!mJoint)
    {
        return false;
    }
    boost::shared_ptr<HingeAction> hingeAction = boost::dynamic_pointer_cast<HingeAction>(action);
    if (!hingeAction)
    {
        GetLog()->Error() << "ERROR: (HingeEffector) cannot realize an "
                          << "unknown ActionObject" << std::endl;
        return false;
    }
    const float velocity = hingeAction->GetMotorVelocity();
    if (!std::isfinite(velocity))
    {
        return false;
    }
    // With a limit of 2 rad/s, a command of 5 sets 2 and a command of -5 sets -2. Without a limit,
    // 5 stays 5.
    mJoint->SetParameter(motorvelocity::VelocityParameter(rizivu::Joint::AI_FIRST),
                         motorvelocity::Limit(velocity, mJoint->IsLimitJointMaxSpeed1(),
                                              mJoint->GetJointMaxSpeed1()));
    // The unclamped command decides the wake-up, and zero leaves a disabled body disabled.
    if (velocity != 0)
    {
        motorvelocity::WakeFirstBody(*mJoint);
    }
    return true;
}

void Class_HingeEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}
