// Saving, restoring, moving and turning the whole local robot.
#include "trainfixture.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/sceneserver/transform.h>
#include <tesmar3d/agent/common.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

class TrainPoseTest : public TrainFixture
{
protected:
    // The angular velocities of every body, so that stepping spins the robot apart.
    void Spin()
    {
        // The rates grow by 0.5 per body (1.0, 1.5, 2.0, …), so neighbouring bodies turn at
        // different speeds. The five steps then pull the robot away from its pose.
        float rate = 1.0f;
        for (const boost::shared_ptr<rizivu::Body>& body : RobotBodies())
        {
            body->SetAngularVelocity(zoro::Vector3f(rate, -rate, 0.5f * rate));
            body->SetVelocity(zoro::Vector3f(0.1f * rate, 0.0f, 0.2f));
            rate += 0.5f;
        }
        Step(5);
    }

    void ExpectStopped()
    {
        // Checks that both linear and angular velocity are zero on every body, not just the torso.
        for (const boost::shared_ptr<rizivu::Body>& body : RobotBodies())
        {
            ExpectNear(body->GetVelocity(), zoro::Vector3f(0.0f, 0.0f, 0.0f));
            ExpectNear(body->GetAngularVelocity(), zoro::Vector3f(0.0f, 0.0f, 0.0f));
        }
    }

    // Turns every body of the robot about the torso by rotation, keeping the torso in place.
    void TurnRobot(const zoro::Matrix& rotation)
    {
        // The torso's position is read once, before any body moves. Its own offset is then zero,
        // so it keeps its place while every other body's position and orientation turn about it.
        const zoro::Vector3f torso = PartBody("body")->GetPosition();
        for (const boost::shared_ptr<rizivu::Body>& body : RobotBodies())
        {
            const zoro::Vector3f offset = body->GetPosition() - torso;
            body->SetPosition(rotation.Rotate(offset) + torso);
            // Multiplying from the left turns each body in the world frame, the same way its
            // offset was turned.
            body->SetRotation(rotation * body->GetRotation());
        }
    }

    static zoro::Matrix AboutZ(float degrees)
    {
        zoro::Matrix rotation;
        // Converts degrees to radians by multiplying by pi/180.
        rotation.RotationZ(degrees * 0.017453292519943295f);
        return rotation;
    }
};

TEST_F(TrainPoseTest, RestoreBringsBackTheSavedPoseAndStopsEveryBody)
{
    MakeWorld();
    const std::vector<boost::shared_ptr<rizivu::Body>> bodies = RobotBodies();
    // The body order matches Parts(), whose names label the traces below.
    ASSERT_EQ(bodies.size(), 21u);
    std::vector<zoro::Matrix> saved;
    for (const boost::shared_ptr<rizivu::Body>& body : bodies)
    {
        zoro::Matrix pose = body->GetRotation();
        // A copy of the rotation with its translation set, so one matrix holds the whole pose.
        // ExpectSameRotation reads only its 3x3 part.
        pose.Pos() = body->GetPosition();
        saved.push_back(pose);
    }
    EXPECT_TRUE(mServer->SaveRobotScene());
    EXPECT_TRUE(mServer->MoveAndRotateAgent(zoro::Vector3f(2.0f, -1.0f, 0.6f), 120.0f));
    Spin();
    // The move and spin shift the first body by more than half a metre, so the restore is checked
    // against a real change.
    EXPECT_GT((bodies[0]->GetPosition() - saved[0].Pos()).Length(), 0.5f);

    EXPECT_TRUE(mServer->RestoreRobotScene());
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        SCOPED_TRACE(Parts()[i].name);
        ExpectNear(bodies[i]->GetPosition(), saved[i].Pos());
        ExpectSameRotation(bodies[i]->GetRotation(), saved[i]);
    }
    ExpectStopped();
    // The map is kept: a second restore finds every body again.
    EXPECT_TRUE(mServer->RestoreRobotScene());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrainPoseTest, RestoreWithoutASavedPoseLogsEveryBody)
{
    MakeWorld();
    const zoro::Vector3f torso = PartBody("body")->GetPosition();
    // With nothing saved, the restore still answers true. It logs one line per body and leaves
    // every body where it was.
    EXPECT_TRUE(mServer->RestoreRobotScene());
    std::string expected;
    for (std::size_t i = 0; i < RobotBodies().size(); ++i)
    {
        expected += "(TrainServer) RestoreRobotScene: unknown robot part!\n";
    }
    EXPECT_EQ(TakeErrors(), expected);
    ExpectNear(PartBody("body")->GetPosition(), torso);
}

// An upright robot facing the world x axis with a foot 0.3 below the torso, turned a quarter.
TEST_F(TrainPoseTest, MoveTurnsTheRobotAboutTheTorso)
{
    MakeWorld();
    const boost::shared_ptr<rizivu::Body> foot = PartBody("lfoot");
    // The foot is placed 0.3 straight below the torso, so its expected position after the move is
    // easy to derive.
    foot->SetPosition(PartBody("body")->GetPosition() - zoro::Vector3f(0.0f, 0.0f, 0.3f));
    const zoro::Vector3f head = PartBody("head")->GetPosition();
    for (const boost::shared_ptr<rizivu::Body>& body : RobotBodies())
    {
        body->SetVelocity(zoro::Vector3f(0.5f, 0.0f, 0.0f));
        body->SetAngularVelocity(zoro::Vector3f(0.0f, 0.0f, 2.0f));
    }

    // The torso starts at (0, 0, 0.4), so this is a pure turn of 90 degrees. The foot's offset (0,
    // 0, -0.3) has no horizontal part and stays below: (0, 0, 0.1).
    EXPECT_TRUE(mServer->MoveAndRotateAgent(zoro::Vector3f(0.0f, 0.0f, 0.4f), 90.0f));
    const boost::shared_ptr<rizivu::Body> torso = PartBody("body");
    ExpectNear(torso->GetPosition(), zoro::Vector3f(0.0f, 0.0f, 0.4f));
    ExpectSameRotation(torso->GetRotation(), AboutZ(90.0f));
    const zoro::Matrix rotation = torso->GetRotation();
    // The rotation's first column is the torso's x axis, turned from world x onto world y.
    ExpectNear(zoro::Vector3f(rotation(0, 0), rotation(1, 0), rotation(2, 0)),
               zoro::Vector3f(0.0f, 1.0f, 0.0f));
    ExpectNear(foot->GetPosition(), zoro::Vector3f(0.0f, 0.0f, 0.1f));
    // The head's offset from the torso's start is turned a quarter about z.
    ExpectNear(PartBody("head")->GetPosition() - torso->GetPosition(),
               AboutZ(90.0f).Rotate(head - zoro::Vector3f(0.0f, 0.0f, 0.4f)));
    ExpectStopped();
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrainPoseTest, MoveStandsARobotLyingOnItsBackUpright)
{
    MakeWorld();
    const boost::shared_ptr<rizivu::Body> foot = PartBody("lfoot");
    foot->SetPosition(PartBody("body")->GetPosition() - zoro::Vector3f(0.0f, 0.0f, 0.3f));
    std::vector<zoro::Vector3f> upright;
    for (const boost::shared_ptr<rizivu::Body>& body : RobotBodies())
    {
        // Positions minus the torso's start (0, 0, 0.4) give each body's offset from the torso
        // while upright.
        upright.push_back(body->GetPosition() - zoro::Vector3f(0.0f, 0.0f, 0.4f));
    }
    // On its back: the torso's x axis points up, its z axis along the world -x axis.
    zoro::Matrix onBack;
    // A turn of -pi/2 about y takes the foot's offset (0, 0, -0.3) to (0.3, 0, 0). The foot
    // therefore ends at (0.3, 0, 0.4), as checked next.
    onBack.RotationY(-1.5707963267948966f);
    TurnRobot(onBack);
    ExpectNear(foot->GetPosition(), zoro::Vector3f(0.3f, 0.0f, 0.4f));

    // The move stands the robot upright again whatever its pose. Every body ends at its upright
    // offset turned by the 30-degree heading plus the new torso position, and with the heading's
    // rotation alone.
    EXPECT_TRUE(mServer->MoveAndRotateAgent(zoro::Vector3f(1.0f, 2.0f, 0.4f), 30.0f));
    const zoro::Vector3f torso(1.0f, 2.0f, 0.4f);
    const zoro::Matrix heading = AboutZ(30.0f);
    ExpectNear(PartBody("body")->GetPosition(), torso);
    ExpectSameRotation(PartBody("body")->GetRotation(), heading);
    // The foot's upright offset is vertical, so the heading leaves it below the torso at height
    // 0.4 - 0.3 = 0.1.
    ExpectNear(foot->GetPosition(), zoro::Vector3f(1.0f, 2.0f, 0.1f));
    const std::vector<boost::shared_ptr<rizivu::Body>> bodies = RobotBodies();
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        SCOPED_TRACE(Parts()[i].name);
        ExpectNear(bodies[i]->GetPosition(), heading.Rotate(upright[i]) + torso);
        ExpectSameRotation(bodies[i]->GetRotation(), heading);
    }
    ExpectStopped();
}

bool Move(TrainServer& server)
{
    // A move with no turn, for the cases where only the failure and its log matter.
    return server.MoveAndRotateAgent(zoro::Vector3f(0.0f, 0.0f, 0.4f), 0.0f);
}

// Each operation names itself; the move reads the torso's position first.
TEST_F(TrainPoseTest, PoseOperationsFailWithoutAnAspectOrBodies)
{
    // Part 3 is the torso. Without bodies, reading its position logs these two lines before the
    // move reports its own error.
    const std::string positionLines =
        "(TrainServer) RobotPart 3 Body get failed!\n(TrainServer) Body get failed!\n";
    struct Case
    {
        const char* what;
        const char* aspectClass;
        bool withBodies;
        std::string save;
        std::string restore;
        std::string move;
    };
    const std::vector<Case> cases = {
        {"a plain node as aspect", "rizivu/BaseNode", true,
         "(TrainServer) SaveRobotScene ERROR: can't get parent node.\n",
         "(TrainServer) RestoreRobotScene ERROR: can't get parent node.\n",
         "(TrainServer) MoveAndRotateAgent ERROR: can't get parent node.\n"},
        {"a robot without bodies", "rizivu/AgentAspect", false,
         "(TrainServer) SaveRobotScene ERROR: agent aspect doesn't have children of type Body\n",
         "(TrainServer) RestoreRobotScene ERROR: agent aspect doesn't have children of type "
         "Body\n",
         positionLines + "(TrainServer) MoveAndRotateAgent ERROR: agent aspect doesn't have "
                         "children of type Body\n"},
    };
    MakeSimulation();
    MakeScene();
    MakeTrainServer();
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Each case builds a robot at /usr/scene/AgentAspect1 and removes it again at the end of
        // the loop, so the next case starts without one.
        MakeRobot(entry.aspectClass, entry.withBodies);
        ForgetLog();
        EXPECT_FALSE(mServer->SaveRobotScene());
        EXPECT_EQ(TakeErrors(), entry.save);
        EXPECT_FALSE(mServer->RestoreRobotScene());
        EXPECT_EQ(TakeErrors(), entry.restore);
        EXPECT_FALSE(Move(*mServer));
        EXPECT_EQ(TakeErrors(), entry.move);
        // The children are unlinked before the aspect itself.
        mCore->Get("/usr/scene/AgentAspect1")->UnlinkChildren();
        mCore->Get("/usr/scene/AgentAspect1")->Unlink();
    }
    // No robot at all: only the move's position read is logged.
    ForgetLog();
    // With no aspect at all, save and restore fail without logging anything. The move still logs
    // its position read, which fails at the Transform lookup.
    EXPECT_FALSE(mServer->SaveRobotScene());
    EXPECT_FALSE(mServer->RestoreRobotScene());
    EXPECT_EQ(TakeErrors(), "");
    EXPECT_FALSE(Move(*mServer));
    EXPECT_EQ(TakeErrors(), "(TrainServer) RobotPart 3 Transform get failed!\n"
                            "(TrainServer) Body get failed!\n");
}

// A save forgets the earlier pose first, even when it fails.
TEST_F(TrainPoseTest, SaveStartsFromAnEmptyMap)
{
    MakeWorld();
    EXPECT_TRUE(mServer->SaveRobotScene());
    // Agent 9 has no aspect, so this save fails. The restore under id 1 then finds none of the
    // bodies saved just before, which shows the failing save emptied the map.
    mServer->SetActiveId("9");
    EXPECT_FALSE(mServer->SaveRobotScene());
    mServer->SetActiveId("1");
    EXPECT_TRUE(mServer->RestoreRobotScene());
    std::string expected;
    for (std::size_t i = 0; i < RobotBodies().size(); ++i)
    {
        expected += "(TrainServer) RestoreRobotScene: unknown robot part!\n";
    }
    EXPECT_EQ(TakeErrors(), expected);
}

} // namespace
