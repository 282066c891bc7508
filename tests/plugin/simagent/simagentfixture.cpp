/*
 * Builds the test fixture for the joint sensor and motor tests on top of JointFixture. The
 * constructor registers the simulation, agent aspect, game control and action classes under
 * "rizivu/", registers the s-expression parser and the simagent perceptors and effectors under
 * their bare names, and then creates one parser. The Add helpers build small scenes in which a
 * body is held by a hinge or universal joint with an empty second body, or a chassis and a wheel
 * are joined by a hinge-2 joint. Command and Text turn s-expression text into predicates and
 * predicates back into text, both through that parser.
 */
#include "simagentfixture.h"

#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <simagent/hinge2effector.h>
#include <simagent/hinge2perceptor.h>
#include <simagent/hingeeffector.h>
#include <simagent/hingeperceptor.h>
#include <simagent/timeperceptor.h>
#include <simagent/universaljointeffector.h>
#include <simagent/universaljointperceptor.h>

SimAgentFixture::SimAgentFixture()
{
    const std::string rizivu = "rizivu/";
    mCore->RegisterClassObject(new rizivu::Class_SimulationServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_SimControlNode(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_AgentAspect(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Effector(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Perceptor(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_BaseParser(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_GameControlServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_ActionObject(), rizivu);
    RegisterTestClass(new Class_SexpParser());
    RegisterTestClass(new Class_Hinge2Effector());
    RegisterTestClass(new Class_Hinge2Perceptor());
    RegisterTestClass(new Class_TimePerceptor());
    RegisterTestClass(new Class_HingeEffector());
    RegisterTestClass(new Class_HingePerceptor());
    RegisterTestClass(new Class_UniversalJointEffector());
    RegisterTestClass(new Class_UniversalJointPerceptor());
    // The parser is created by its class name, so this line has to stay after
    // RegisterTestClass(new Class_SexpParser()) above.
    mParser = New<SexpParser>("SexpParser");
}

boost::shared_ptr<rizivu::HingeJoint> SimAgentFixture::AddHinge(const std::string& part,
                                                                const std::string& joint)
{
    boost::shared_ptr<rizivu::Body> body = AddBody(part, zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", mScene, joint);
    // The empty second pointer leaves the joint's other side on no body, which is the static
    // environment that the header describes.
    hinge->Attach(body, boost::shared_ptr<rizivu::Body>());
    // A failed setter is only recorded as a test failure, and the joint is still returned to the
    // caller.
    EXPECT_TRUE(hinge->SetAnchor(zoro::Vector3f(0, 0, 1)));
    // The third axis index is what gives the world z axis that the header names.
    EXPECT_TRUE(hinge->SetAxis(rizivu::Joint::AI_THIRD));
    return hinge;
}

boost::shared_ptr<rizivu::UniversalJoint> SimAgentFixture::AddUniversal(const std::string& part,
                                                                        const std::string& joint)
{
    boost::shared_ptr<rizivu::Body> body = AddBody(part, zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::UniversalJoint> universal =
        AddJoint<rizivu::UniversalJoint>("UniversalJoint", mScene, joint);
    universal->Attach(body, boost::shared_ptr<rizivu::Body>());
    EXPECT_TRUE(universal->SetAnchor(zoro::Vector3f(0, 0, 1)));
    EXPECT_TRUE(universal->SetAxis1(zoro::Vector3f(1, 0, 0)));
    EXPECT_TRUE(universal->SetAxis2(zoro::Vector3f(0, 1, 0)));
    return universal;
}

boost::shared_ptr<rizivu::Hinge2Joint> SimAgentFixture::AddHinge2(const std::string& part,
                                                                  const std::string& joint)
{
    // The chassis name is part with "chassis" appended, so a part named "wheel" gives a chassis
    // body named "wheelchassis". The chassis is attached as the first body and the wheel as the
    // second.
    boost::shared_ptr<rizivu::Body> chassis = AddBody(part + "chassis", zoro::Vector3f(0, 1, 1));
    boost::shared_ptr<rizivu::Body> wheel = AddBody(part, zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Hinge2Joint> hinge2 =
        AddJoint<rizivu::Hinge2Joint>("Hinge2Joint", mScene, joint);
    hinge2->Attach(chassis, wheel);
    // The anchor is set at the wheel's own position, (0, 0, 1), one unit along y from the chassis.
    EXPECT_TRUE(hinge2->SetAnchor(zoro::Vector3f(0, 0, 1)));
    return hinge2;
}

rizivu::Predicate SimAgentFixture::Command(const std::string& text)
{
    boost::shared_ptr<rizivu::PredicateList> predicates = mParser->Parse(text);
    // Exactly one predicate is expected, and the failure message shows the text that was parsed.
    EXPECT_EQ(predicates->GetSize(), 1) << text;
    // When parsing yields no predicates, a default Predicate is returned, so begin() is never
    // dereferenced on an empty list.
    return predicates->GetSize() > 0 ? *predicates->begin() : rizivu::Predicate();
}

std::string SimAgentFixture::Text(const boost::shared_ptr<rizivu::PredicateList>& predicates)
{
    std::string text = mParser->Generate(predicates);
    // After a minus sign is erased, the next search starts again at the same index, which now
    // holds "0.00" and cannot match. For example, "(now -0.00)(x -0.00)" becomes "(now 0.00)(x
    // 0.00)" in two passes.
    for (std::string::size_type at = text.find("-0.00"); at != std::string::npos;
         at = text.find("-0.00", at))
    {
        text.erase(at, 1);
    }
    return text;
}
