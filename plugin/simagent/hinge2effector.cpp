/*
 * Builds a Hinge2Action from a command predicate and applies it to the second-axis motor of the
 * bound hinge-2 joint. GetActionObject checks that the predicate name equals the node's name, then
 * reads one finite velocity through motorvelocity::Read. Realize later passes that velocity to the
 * joint as it stands, without the speed limit the other effectors apply, and wakes the first body
 * when the velocity is not zero. Both return an empty action or false while no joint is bound.
 */
#include <simagent/hinge2effector.h>

#include <dazozoziz/logserver.h>
#include <simagent/hinge2action.h>
#include <simagent/motorvelocity.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <ostream>

Hinge2Effector::Hinge2Effector() : rizivu::JointEffector<rizivu::Hinge2Joint>("hinge2") {}

Hinge2Effector::~Hinge2Effector() = default;

std::string Hinge2Effector::GetPredicate()
{
    return GetName();
}

boost::shared_ptr<rizivu::ActionObject>
Hinge2Effector::GetActionObject(const rizivu::Predicate& predicate)
{
    if (!mJoint)
    {
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    // A command meant for another node is logged and yields no action.
    if (predicate.name != GetPredicate())
    {
        GetLog()->Error() << "ERROR: (Hinge2Effector) invalid predicate" << predicate.name
                          << std::endl;
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    rizivu::Predicate::Iterator iter(predicate);
    float velocity = 0.0f;
    // Extra values after the velocity are ignored.
    if (!motorvelocity::Read(predicate, iter, velocity))
    {
        GetLog()->Error() << "ERROR: (Hinge2Effector) motor velocity expected" << std::endl;
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    return boost::shared_ptr<rizivu::ActionObject>(new Hinge2Action(GetPredicate(), velocity));
}

bool Hinge2Effector::Realize(boost::shared_ptr<rizivu::ActionObject> action)
{
    if (!mJoint)
    {
        return false;
    }
    boost::shared_ptr<Hinge2Action> hinge2Action =
        boost::dynamic_pointer_cast<Hinge2Action>(action);
    if (!hinge2Action)
    {
        GetLog()->Error() << "ERROR: (Hinge2Effector) cannot realize an "
                          << "unknown ActionObject" << std::endl;
        return false;
    }
    const float velocity = hinge2Action->GetMotorVelocity();
    if (!std::isfinite(velocity))
    {
        return false;
    }
    // No Limit call is made here, so a command of 1000 reaches the motor as 1000.
    mJoint->SetAngularMotorVelocity(rizivu::Joint::AI_SECOND, velocity);
    // A zero velocity leaves a disabled body disabled.
    if (velocity != 0)
    {
        motorvelocity::WakeFirstBody(*mJoint);
    }
    return true;
}

void Class_Hinge2Effector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}
