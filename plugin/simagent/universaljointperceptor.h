#pragma once
// UniversalJointPerceptor: the angle sensor of the universal joint above it; adds
// (UJ (n <name>) (ax1 <deg>) (ax2 <deg>)), <name> being the node's own name.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/jointperceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/universaljoint.h>

#include <boost/shared_ptr.hpp>

class UniversalJointPerceptor : public rizivu::JointPerceptor<rizivu::UniversalJoint>
{
public:
    UniversalJointPerceptor();
    ~UniversalJointPerceptor() override;

    // False, with nothing added, while no joint is bound.
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;

    // (ax1 <deg>) or (ax2 <deg>), the angle of axis idx (numbered from 1 in the name).
    void InsertAxisAngle(rizivu::Predicate& predicate, rizivu::Joint::EAxisIndex idx);
    // (rt1 <deg/s>) or (rt2 <deg/s>), the angle rate of axis idx.
    void InsertAxisRate(rizivu::Predicate& predicate, rizivu::Joint::EAxisIndex idx);
};

DECLARE_CLASS(UniversalJointPerceptor);
