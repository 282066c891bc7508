#pragma once
// HingeEffector: the motor of the hinge joint above it. A command (<name> <velocity>) sets the
// joint's motor velocity in rad/s, limited by the joint's speed limit when it has one; <name> is
// the node's name, which the scene file gives ("he1").
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/jointeffector.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/hingejoint.h>

#include <boost/shared_ptr.hpp>

#include <string>

class HingeEffector : public rizivu::JointEffector<rizivu::HingeJoint>
{
public:
    HingeEffector();
    ~HingeEffector() override;

    // False for a foreign action and for a velocity that is not finite, which ODE must not get.
    bool Realize(boost::shared_ptr<rizivu::ActionObject> action) override;
    std::string GetPredicate() override;
    boost::shared_ptr<rizivu::ActionObject>
    GetActionObject(const rizivu::Predicate& predicate) override;
};

DECLARE_CLASS(HingeEffector);
