// The robot file as the agent imports it: its tree, its bodies and joints, what its sensors
// report and how its motors answer commands.
#include "percepts.h"
#include "robottables.h"
#include "support/startupfixture.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/train/trainserver.h>

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/soccerbase/soccerbase.h>
#include <soccer/visionperceptor/visionperceptor.h>
#include <zoro/aabb3.h>

#include <boost/pointer_cast.hpp>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Used for positions and anchors; axes are checked to 1e-4 and stop angles to 1e-3.
const float kPositionTolerance = 1e-5f;

// Compares component by component, with the expected vector first.
void ExpectNear(const zoro::Vector3f& expected, const zoro::Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

class RobotTest : public StartupFixture
{
protected:
    // Looks the robot's space up by its absolute scene path below the first agent aspect.
    boost::shared_ptr<dazozoziz::Leaf> SpaceNao() const
    {
        return Core()->Get("/usr/scene/AgentAspect1/spacenao");
    }

    // With gravity off and the robot in the air, joints answer their motors alone.
    void Float()
    {
        World()->SetGravity(zoro::Vector3f(0, 0, 0));
        // Gravity is switched off before the move, so the raised robot does not fall and no
        // contact disturbs the joints.
        MoveRobot(zoro::Vector3f(0, 0, 1.5f));
    }
};

TEST_F(RobotTest, ImportsBelowTheAgentAspectWithoutErrors)
{
    EXPECT_TRUE(mImported);
    // Import errors must be empty, and the normal log must name the scene file and the importer
    // path.
    EXPECT_EQ("", mImportErrors);
    EXPECT_NE(std::string::npos,
              mImportNormal.find("(SceneServer) imported scene file 'rsg/agent/nao/nao.rsg with "
                                 "'RubySceneImporter at /usr/scene/AgentAspect1/"))
        << mImportNormal;
    // Without a create effector the aspect says so when it connects, before the import.
    EXPECT_NE(std::string::npos, mStartupErrors.find("(Core::New) unkown class ''"));
    EXPECT_NE(std::string::npos,
              mStartupErrors.find("ERROR: (AgentAspect) Could not construct a createEffector ''"));
}

TEST_F(RobotTest, SpaceHoldsTheTwentyThreePartsWithTheirBodies)
{
    // The node must be a Space, not just any node.
    ASSERT_TRUE(boost::dynamic_pointer_cast<rizivu::Space>(SpaceNao()));
    std::vector<std::string> names;
    // Only Transform children count as parts; the two lists are sorted below so their order does
    // not matter.
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : *SpaceNao())
    {
        if (boost::dynamic_pointer_cast<rizivu::Transform>(child))
        {
            names.push_back(child->GetName());
        }
    }
    std::vector<std::string> expected;
    for (const PartRow& row : Parts())
    {
        expected.push_back(row.name);
    }
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, names);

    float total = 0.0f;
    for (const PartRow& row : Parts())
    {
        SCOPED_TRACE(row.name);
        boost::shared_ptr<rizivu::Body> body = PartBody(row.name);
        ASSERT_TRUE(body);
        ExpectNear(row.at, body->GetPosition(), kPositionTolerance);
        EXPECT_NEAR(row.mass, body->GetMass(), 1e-5f);
        total += body->GetMass();
    }
    // 4.6071 is the sum of the table's 23 masses. For example, 1.2171 for the torso plus 0.35 for
    // the head and the paired limbs add up to it.
    EXPECT_NEAR(4.6071f, total, 1e-4f);
}

TEST_F(RobotTest, TorsoHoldsTheAgentStateRightAfterItsBody)
{
    boost::shared_ptr<dazozoziz::Leaf> torso = SpaceNao()->GetChild("body");
    ASSERT_TRUE(torso);
    std::vector<std::string> order;
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : *boost::dynamic_pointer_cast<dazozoziz::Node>(torso))
    {
        order.push_back(child->GetName());
    }
    ASSERT_GE(order.size(), 2u);
    // The torso node's first child must be its physics body, followed at once by its AgentState.
    EXPECT_EQ("physics", order[0]);
    EXPECT_EQ("AgentState", order[1]);
    EXPECT_TRUE(boost::dynamic_pointer_cast<AgentState>(torso->GetChild("AgentState")));
}

TEST_F(RobotTest, JointsMatchTheTable)
{
    for (const JointRow& row : Joints())
    {
        SCOPED_TRACE(row.perceptor);
        boost::shared_ptr<rizivu::HingeJoint> joint = PartJoint(row.child);
        ASSERT_TRUE(joint);
        // Body 1 is the child part and the anchor is read on that side, matching the table's
        // child-frame anchors.
        ExpectNear(row.anchor, joint->GetAnchor(rizivu::Joint::BI_FIRST), kPositionTolerance);
        ExpectNear(row.axis, joint->GetAxis(), 1e-4f);
        EXPECT_NEAR(row.low, joint->GetLowStopDeg(rizivu::Joint::AI_FIRST), 1e-3f);
        EXPECT_NEAR(row.high, joint->GetHighStopDeg(rizivu::Joint::AI_FIRST), 1e-3f);
        // Every hinge carries a motor force of 100 and a speed cap of 7.03, used in the clamp test
        // below.
        EXPECT_FLOAT_EQ(100.0f, joint->GetMaxMotorForce(rizivu::Joint::AI_FIRST));
        EXPECT_TRUE(joint->IsLimitJointMaxSpeed1());
        EXPECT_FLOAT_EQ(7.03f, joint->GetJointMaxSpeed1());
        EXPECT_EQ(PartBody(row.child), joint->GetBody(rizivu::Joint::BI_FIRST));
        EXPECT_EQ(PartBody(row.parent), joint->GetBody(rizivu::Joint::BI_SECOND));
        // The perceptor and effector named in the table are children of the joint node.
        EXPECT_TRUE(joint->GetChild(row.perceptor));
        EXPECT_TRUE(joint->GetChild(row.effector));
    }
}

TEST_F(RobotTest, TrainingServerFindsEveryPart)
{
    // Runs from PART_HEAD through PART_NUM inclusive, casting each int back to RobotPart.
    for (int part = PART_HEAD; part <= PART_NUM; ++part)
    {
        SCOPED_TRACE(part);
        const RobotPart robotPart = static_cast<RobotPart>(part);
        EXPECT_TRUE(Train()->GetRobotPartBody(robotPart));
        // As the world model reads them: the joint of every part but the torso.
        if (part != PART_BODY)
        {
            EXPECT_TRUE(boost::dynamic_pointer_cast<rizivu::HingeJoint>(
                Train()->GetRobotPartJoint(robotPart)));
        }
    }
    // The elbow parts name the upper arms' nodes; the elbows' own joints are found by path.
    EXPECT_EQ(Train()->GetRobotPartJoint(PART_LUPPERARM), Train()->GetRobotPartJoint(PART_LELBOW));
    EXPECT_TRUE(PartJoint("lelbow")->GetChild("laj3"));
    EXPECT_TRUE(PartJoint("relbow")->GetChild("raj3"));
    const std::string trainErrors = TakeErrors();
    // Only lines from the training server fail here; other errors in the log are ignored.
    EXPECT_EQ(std::string::npos, trainErrors.find("(TrainServer)")) << trainErrors;

    // The save has to come first, so that the restore can put the torso back at the table's (-0.5,
    // 0, 0.385) after the move.
    ASSERT_TRUE(Train()->SaveRobotScene());
    MoveRobot(zoro::Vector3f(2, 1, 0.385f));
    ExpectNear(zoro::Vector3f(2, 1, 0.385f), PartBody("body")->GetPosition(), kPositionTolerance);
    ASSERT_TRUE(Train()->RestoreRobotScene());
    ExpectNear(Parts()[0].at, PartBody("body")->GetPosition(), kPositionTolerance);
}

TEST_F(RobotTest, MovingTheAgentMovesEveryBodyByTheSameVector)
{
    Step();
    boost::shared_ptr<AgentState> state =
        boost::dynamic_pointer_cast<AgentState>(SpaceNao()->GetChild("body")->GetChild("AgentState"));
    ASSERT_TRUE(state);
    const zoro::AABB3 box = SoccerBase::GetAgentBoundingBox(*state);
    // Over the colliding parts: from one upper arm to the other, from the feet to the head.
    EXPECT_NEAR(-0.608f, box.minVec.x(), 1e-3f);
    EXPECT_NEAR(-0.392f, box.maxVec.x(), 1e-3f);
    EXPECT_NEAR(0.015f, box.minVec.z(), 1e-3f);
    EXPECT_NEAR(0.54f, box.maxVec.z(), 1e-3f);

    std::vector<zoro::Vector3f> before;
    for (const PartRow& row : Parts())
    {
        before.push_back(PartBody(row.name)->GetPosition());
    }
    boost::shared_ptr<rizivu::Transform> parent;
    ASSERT_TRUE(SoccerBase::GetTransformParent(*state, parent));
    ASSERT_TRUE(SoccerBase::MoveAgent(parent, zoro::Vector3f(2, 1, 0.385f)));
    // The shift is measured on the torso. Every other body must then move by that same vector.
    const zoro::Vector3f shift = PartBody("body")->GetPosition() - before[0];
    ExpectNear(zoro::Vector3f(2, 1, 0.385f), PartBody("body")->GetPosition(), 1e-4f);
    for (std::size_t i = 0; i < Parts().size(); ++i)
    {
        SCOPED_TRACE(Parts()[i].name);
        ExpectNear(before[i] + shift, PartBody(Parts()[i].name)->GetPosition(), 1e-4f);
    }
}

// One joint at a time at full speed one way for 0.2 s: 0.2 rad on its own perceptor, nothing
// on the others.
TEST_F(RobotTest, EachEffectorTurnsItsOwnJointOnly)
{
    Float();
    for (const JointRow& row : Joints())
    {
        SCOPED_TRACE(row.effector);
        ASSERT_TRUE(Train()->SaveRobotScene());
        // Joints whose high stop is 1 degree are driven negative, because a positive turn would
        // stop at 1 degree, short of the expected angle.
        const float sign = row.high == 1.0f ? -1.0f : 1.0f;
        Command("(" + row.effector + " " + (sign > 0 ? "1" : "-1") + ")");
        Step(10);
        const std::string percepts = Percepts();
        for (const JointRow& other : Joints())
        {
            const float angle = HingeAngle(percepts, other.perceptor);
            if (other.perceptor == row.perceptor)
            {
                // 11.46 degrees is 0.2 rad.
                EXPECT_NEAR(sign * 11.46f, angle, 0.5f);
            }
            else
            {
                EXPECT_NEAR(0.0f, angle, 0.5f) << other.perceptor;
            }
        }
        // The motor is stopped and the scene restored, so the next joint starts from rest in the
        // saved pose.
        Command("(" + row.effector + " 0)");
        ASSERT_TRUE(Train()->RestoreRobotScene());
    }
}

TEST_F(RobotTest, MotorSpeedIsClampedToTheJointLimit)
{
    Float();
    // The command of 20 exceeds the 7.03 cap. Over the 0.1 s the expected angle implies, 0.703 rad
    // comes to about 40.3 degrees.
    Command("(he1 20)");
    Step(5);
    EXPECT_NEAR(40.3f, HingeAngle(Percepts(), "hj1"), 1.0f);
}

TEST_F(RobotTest, PerceptsNameEverySensor)
{
    // Both a late cycle and the one after it must carry every sensor.
    Step(60);
    const std::string first = Percepts();
    Step();
    const std::string second = Percepts();
    for (const std::string& percepts : {first, second})
    {
        EXPECT_EQ(22, Count(percepts, "(HJ (n "));
        EXPECT_EQ(1, Count(percepts, "(GYR (n torso)"));
        EXPECT_EQ(1, Count(percepts, "(time (now"));
        EXPECT_EQ(1, Count(percepts, "(FRP (n lf)"));
        EXPECT_EQ(1, Count(percepts, "(FRP (n rf)"));
    }
    for (const JointRow& row : Joints())
    {
        // The closing parenthesis keeps each perceptor name from also matching a longer name that
        // starts with it.
        EXPECT_EQ(1, Count(first, "(HJ (n " + row.perceptor + ")")) << row.perceptor;
    }
}

// The camera answers every second query, naming every landmark and the ball; without noise the
// ball's distance is the one from the head's centre.
TEST_F(RobotTest, SeesEverySecondQueryWithTheBallAtItsDistance)
{
    boost::shared_ptr<VisionPerceptor> camera = boost::dynamic_pointer_cast<VisionPerceptor>(
        Core()->Get("/usr/scene/AgentAspect1/spacenao/head/camera"));
    ASSERT_TRUE(camera);
    // Without noise the reported distance can be held to 1e-4.
    camera->AddNoise(false);
    const boost::shared_ptr<rizivu::Body> ball =
        boost::dynamic_pointer_cast<rizivu::Body>(Core()->Get("/usr/scene/Ball/physics"));
    ASSERT_TRUE(ball);
    int seen = 0;
    for (int cycle = 0; cycle < 6; ++cycle)
    {
        Step();
        const std::string percepts = Percepts();
        SCOPED_TRACE(cycle);
        // Cycles without a See line are skipped; only 3 of the 6 cycles may report one.
        if (Count(percepts, "(See ") == 0)
        {
            continue;
        }
        ++seen;
        for (const char* object : {"F1L", "F1R", "F2L", "F2R", "G1L", "G1R", "G2L", "G2R", "B"})
        {
            EXPECT_EQ(3u, Seen(object).size()) << object;
        }
        const std::vector<float> polar = Seen("B");
        ASSERT_EQ(3u, polar.size());
        // The first polar value is the distance, measured from the head body's centre to the
        // ball's.
        EXPECT_NEAR((ball->GetPosition() - PartBody("head")->GetPosition()).Length(), polar[0],
                    1e-4f);
    }
    EXPECT_EQ(3, seen);
}

} // namespace
