#pragma once
// Joint scenes for the robot's joint sensors and motors: the joint, effector, perceptor and
// time perceptor classes registered under their bare names beside the physics classes, with the
// agent aspect, game control and simulation classes the end-to-end tests drive them through.
#include "../../lib/rizivu/physicsserver/jointfixture.h"

#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/hinge2joint.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/universaljoint.h>
#include <sexpparser/sexpparser.h>

#include <boost/shared_ptr.hpp>

#include <string>

class SimAgentFixture : public JointFixture
{
protected:
    SimAgentFixture();

    // A body below a transform named part at (0, 0, 1), hinged to the static environment about
    // the world z axis through its centre; the joint is named joint and lies below the scene.
    boost::shared_ptr<rizivu::HingeJoint> AddHinge(const std::string& part,
                                                   const std::string& joint);
    // A body part at (0, 0, 1) joined to the static environment by a universal joint with its
    // axes along world x and y.
    boost::shared_ptr<rizivu::UniversalJoint> AddUniversal(const std::string& part,
                                                           const std::string& joint);
    // A chassis body part + "chassis" at (0, 1, 1) and a wheel body part at (0, 0, 1) joined by
    // a hinge-2 joint anchored at the wheel: axis 1 along world z, axis 2 along world x.
    boost::shared_ptr<rizivu::Hinge2Joint> AddHinge2(const std::string& part,
                                                     const std::string& joint);

    // The first predicate of the command text.
    rizivu::Predicate Command(const std::string& text);
    // The predicates as the s-expression generator writes them, with "-0.00" written "0.00":
    // ODE may answer -0 for an angle at rest.
    std::string Text(const boost::shared_ptr<rizivu::PredicateList>& predicates);

    static boost::shared_ptr<rizivu::Body> FirstBody(const boost::shared_ptr<rizivu::Joint>& joint)
    {
        return joint->GetBody(rizivu::Joint::BI_FIRST);
    }

    boost::shared_ptr<SexpParser> mParser;
};
