#pragma once
// Hinge2Perceptor: the angle sensor of the hinge-2 joint above it; adds
// (H2J (n <name>) (ax 0 <deg>)) with the first axis' angle, <name> being the node's own name.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/jointperceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/hinge2joint.h>
#include <rizivu/physicsserver/joint.h>

#include <boost/shared_ptr.hpp>

class Hinge2Perceptor : public rizivu::JointPerceptor<rizivu::Hinge2Joint>
{
public:
    Hinge2Perceptor();
    ~Hinge2Perceptor() override;

    // False, with nothing added, while no joint is bound.
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;

    // (ax <idx> <deg>), the angle of axis idx.
    void InsertAxisAngle(rizivu::Predicate& predicate, rizivu::Joint::EAxisIndex idx);
    // (rt <idx> <deg/s>), the angle rate of axis idx.
    void InsertAxisRate(rizivu::Predicate& predicate, rizivu::Joint::EAxisIndex idx);
};

DECLARE_CLASS(Hinge2Perceptor);
