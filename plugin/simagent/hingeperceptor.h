#pragma once
// HingePerceptor: the angle sensor of the hinge joint above it; adds (HJ (n <name>) (ax <deg>)),
// <name> being the node's own name.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/jointperceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/hingejoint.h>

#include <boost/shared_ptr.hpp>

class HingePerceptor : public rizivu::JointPerceptor<rizivu::HingeJoint>
{
public:
    HingePerceptor();
    ~HingePerceptor() override;

    // False, with nothing added, while no joint is bound.
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;

    // (ax <deg>), the joint's angle.
    void InsertAxisAngle(rizivu::Predicate& predicate);
    // (rt <deg/s>), the joint's angle rate.
    void InsertAxisRate(rizivu::Predicate& predicate);
};

DECLARE_CLASS(HingePerceptor);
