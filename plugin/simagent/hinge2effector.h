#pragma once
// Hinge2Effector: the second-axis motor of the hinge-2 joint above it. A command
// (<name> <velocity>) gives the velocity in degrees per second, never limited; <name> is the
// node's name, which the scene file gives.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/jointeffector.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/hinge2joint.h>

#include <boost/shared_ptr.hpp>

#include <string>

class Hinge2Effector : public rizivu::JointEffector<rizivu::Hinge2Joint>
{
public:
    Hinge2Effector();
    ~Hinge2Effector() override;

    // False for a foreign action and for a velocity that is not finite, which ODE must not get.
    bool Realize(boost::shared_ptr<rizivu::ActionObject> action) override;
    std::string GetPredicate() override;
    boost::shared_ptr<rizivu::ActionObject>
    GetActionObject(const rizivu::Predicate& predicate) override;
};

DECLARE_CLASS(Hinge2Effector);
