#pragma once
// UniversalJointEffector: both motors of the universal joint above it. A command
// (<name> <velocity1> <velocity2>) sets the two motor velocities in rad/s, each limited by its
// axis' speed limit when the joint has one; <name> is the node's name, which the scene file gives.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/jointeffector.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/universaljoint.h>

#include <boost/shared_ptr.hpp>

#include <string>

class UniversalJointEffector : public rizivu::JointEffector<rizivu::UniversalJoint>
{
public:
    UniversalJointEffector();
    ~UniversalJointEffector() override;

    // False for a foreign action and for velocities that are not finite, which ODE must not get.
    bool Realize(boost::shared_ptr<rizivu::ActionObject> action) override;
    std::string GetPredicate() override;
    boost::shared_ptr<rizivu::ActionObject>
    GetActionObject(const rizivu::Predicate& predicate) override;
};

DECLARE_CLASS(UniversalJointEffector);
