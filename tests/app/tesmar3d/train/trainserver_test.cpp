// The training server's access to the local robot and ball, its linking and its script functions.
#include "trainfixture.h"

#include <dazozoziz/scriptserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/sceneserver/transform.h>
#include <tesmar3d/agent/common.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace
{

class TrainServerTest : public TrainFixture
{
};

TEST_F(TrainServerTest, LinkingSetsTheIdAndBindsTheSimulationServer)
{
    MakeScene();
    MakeRobot();
    // A server created without a path has no id and finds no parts.
    const boost::shared_ptr<TrainServer> loose =
        boost::dynamic_pointer_cast<TrainServer>(mCore->New("tesmar/TrainServer"));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->GetActiveId(), "");
    EXPECT_FALSE(loose->GetRobotPart(PART_HEAD));
    EXPECT_EQ(TakeErrors(), "(TrainServer) unknown robot part!\n");

    // Linking at the server path sets id "1". Without a simulation it logs the missing server, but
    // the part lookups still work.
    MakeTrainServer();
    EXPECT_EQ(mServer->GetActiveId(), "1");
    EXPECT_EQ(TakeErrors(), "(TrainServer) ERROR: SimulationServer not found\n");
    EXPECT_EQ(mServer->GetRobotPart(PART_HEAD), PartNode("head"));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrainServerTest, EveryPartGivesItsNodeBodyJointAndPose)
{
    MakeWorld();
    // Indexed by part number. Index 0 is unused because no part has that number. The upper-arm
    // names appear twice because the elbow parts share the upper arms' nodes, as the last checks
    // show. The table has 24 entries, so PART_NUM is 23.
    const char* const names[PART_NUM + 1] = {
        "",          "head",      "neck",      "body",      "lshoulder", "rshoulder",
        "lupperarm", "rupperarm", "lupperarm", "rupperarm", "llowerarm", "rlowerarm",
        "lhip1",     "rhip1",     "lhip2",     "rhip2",     "lthigh",    "rthigh",
        "lshank",    "rshank",    "lankle",    "rankle",    "lfoot",     "rfoot"};
    for (int number = 1; number <= PART_NUM; ++number)
    {
        const RobotPart part = static_cast<RobotPart>(number);
        SCOPED_TRACE(names[number]);
        const boost::shared_ptr<rizivu::Transform> node = mServer->GetRobotPart(part);
        ASSERT_TRUE(node);
        EXPECT_EQ(node, PartNode(names[number]));
        const boost::shared_ptr<rizivu::Body> body = mServer->GetRobotPartBody(part);
        EXPECT_EQ(body, PartBody(names[number]));
        const zoro::Vector3f pos = mServer->GetRobotPartPos(part);
        ExpectNear(pos, node->GetWorldTransform().Pos());
        const zoro::Matrix pose = mServer->GetRobotPartMatrix(part);
        ExpectNear(pose.Pos(), pos);
        ExpectSameRotation(pose, body->GetRotation());
        const boost::shared_ptr<rizivu::Joint> joint = mServer->GetRobotPartJoint(part);
        // The torso is the only part without a joint. Its failure is logged, then taken, so the
        // check at the end of the loop sees an empty log.
        if (part == PART_BODY)
        {
            EXPECT_FALSE(joint);
            EXPECT_EQ(TakeErrors(), "(TrainServer) RobotPart Joint get failed!\n");
        }
        else
        {
            EXPECT_TRUE(boost::dynamic_pointer_cast<rizivu::HingeJoint>(joint));
            EXPECT_EQ(joint, node->GetChild("joint"));
        }
        EXPECT_EQ(TakeErrors(), "");
    }
    EXPECT_EQ(mServer->GetRobotPart(PART_LELBOW), mServer->GetRobotPart(PART_LUPPERARM));
    EXPECT_EQ(mServer->GetRobotPart(PART_RELBOW), mServer->GetRobotPart(PART_RUPPERARM));
}

TEST_F(TrainServerTest, UnknownPartsAreLoggedAndReadAsZero)
{
    MakeWorld();
    // 0 and 24 lie just outside 1 to 23, the range of known parts; -1 and 1000 lie further out.
    for (const int number : {0, 24, -1, 1000})
    {
        const RobotPart part = static_cast<RobotPart>(number);
        const std::string unknown = "(TrainServer) unknown robot part!\n";
        // The position read logs the unknown part, then the failed Transform lookup with the
        // part's number, then the failed Body lookup, and returns zero.
        ExpectNear(mServer->GetRobotPartPos(part), zoro::Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(TakeErrors(), unknown + "(TrainServer) RobotPart " + std::to_string(number) +
                                    " Transform get failed!\n(TrainServer) Body get failed!\n");
        EXPECT_FALSE(mServer->GetRobotPartJoint(part));
        EXPECT_EQ(TakeErrors(), unknown + "(TrainServer) RobotPart Transform get failed!\n");
        const zoro::Matrix pose = mServer->GetRobotPartMatrix(part);
        zoro::Matrix identity;
        identity.Identity();
        EXPECT_TRUE(pose.IsEqual(identity));
        // Only the Body line is matched here, because the rest of this log is not fixed by the
        // test.
        EXPECT_NE(TakeErrors().find("(TrainServer) Body get failed!\n"), std::string::npos);
    }
}

// Only direct children count: a Body one level further down and a part without a joint fail,
// and a hinge is a joint only while its base class is registered.
TEST_F(TrainServerTest, PartLookupsSearchDirectChildrenOnly)
{
    MakeWorld();
    const boost::shared_ptr<rizivu::Transform> head = PartNode("head");
    // The head's own joint and body are removed and rebuilt one level down, under "inner", where a
    // direct-child search cannot see them.
    head->GetChild("joint")->Unlink();
    PartBody("head")->Unlink();
    const boost::shared_ptr<dazozoziz::Leaf> inner =
        Add<dazozoziz::Leaf>(head, "rizivu/Transform", "inner");
    Add<dazozoziz::Leaf>(inner, "rizivu/Body", "body");
    Add<dazozoziz::Leaf>(inner, "rizivu/HingeJoint", "joint");
    ForgetLog();

    EXPECT_FALSE(mServer->GetRobotPartBody(PART_HEAD));
    EXPECT_EQ(TakeErrors(), "(TrainServer) RobotPart 1 Body get failed!\n");
    EXPECT_FALSE(mServer->GetRobotPartJoint(PART_HEAD));
    EXPECT_EQ(TakeErrors(), "(TrainServer) RobotPart Joint get failed!\n");

    // Without the Joint class, the neck's hinge no longer counts as a joint. The class framework
    // prints its warning to stdout, which the test captures.
    mCore->Get("/classes/rizivu/Joint")->Unlink();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mServer->GetRobotPartJoint(PART_NECK));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("(Class) WARNING: Illegal BaseClass 'rizivu/Joint'"), std::string::npos)
        << out;
    EXPECT_EQ(TakeErrors(), "(TrainServer) RobotPart Joint get failed!\n");
}

TEST_F(TrainServerTest, BallIsReadThroughItsTransformAndSetThroughItsPhysicsBody)
{
    MakeWorld();
    const boost::shared_ptr<rizivu::Body> ball =
        boost::dynamic_pointer_cast<rizivu::Body>(mCore->Get("/usr/scene/Ball/physics"));
    ASSERT_TRUE(ball);
    EXPECT_EQ(mServer->GetBall(), mCore->Get("/usr/scene/Ball"));
    EXPECT_EQ(mServer->GetBallBody(), ball);
    // The position is read through the ball's transform; MakeBall placed it at (1, 0.5, 0.042).
    ExpectNear(mServer->GetBallPos(), zoro::Vector3f(1.0f, 0.5f, 0.042f));

    ball->SetVelocity(zoro::Vector3f(3.0f, 0.0f, 0.0f));
    ball->SetAngularVelocity(zoro::Vector3f(0.0f, 2.0f, 0.0f));
    // Dropping sets the body's position and zeroes both of its velocities.
    mServer->DropBall(zoro::Vector3f(1.0f, 2.0f, 0.5f));
    ExpectNear(ball->GetPosition(), zoro::Vector3f(1.0f, 2.0f, 0.5f));
    ExpectNear(ball->GetVelocity(), zoro::Vector3f(0.0f, 0.0f, 0.0f));
    ExpectNear(ball->GetAngularVelocity(), zoro::Vector3f(0.0f, 0.0f, 0.0f));

    ball->Disable();
    // Setting a velocity also enables a disabled body.
    mServer->SetBallVel(zoro::Vector3f(0.5f, -1.0f, 0.0f));
    EXPECT_TRUE(ball->IsEnabled());
    ExpectNear(ball->GetVelocity(), zoro::Vector3f(0.5f, -1.0f, 0.0f));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrainServerTest, BallWithAnotherBodyNameIsReadButNotSet)
{
    MakeSimulation();
    MakeScene();
    // The ball's body is named "b". Reads still go through the transform, but drop and velocity
    // find no body, so the ball stays put and disabled. Nothing is logged.
    MakeBall("b");
    MakeTrainServer();
    ForgetLog();
    const boost::shared_ptr<rizivu::Body> ball =
        boost::dynamic_pointer_cast<rizivu::Body>(mCore->Get("/usr/scene/Ball/b"));
    ASSERT_TRUE(ball);
    ExpectNear(mServer->GetBallPos(), zoro::Vector3f(1.0f, 0.5f, 0.042f));
    ball->Disable();
    mServer->DropBall(zoro::Vector3f(1.0f, 2.0f, 0.5f));
    mServer->SetBallVel(zoro::Vector3f(4.0f, 0.0f, 0.0f));
    ExpectNear(ball->GetPosition(), zoro::Vector3f(1.0f, 0.5f, 0.042f));
    ExpectNear(ball->GetVelocity(), zoro::Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(ball->IsEnabled());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrainServerTest, MissingBallReadsAsNotAvailable)
{
    MakeSimulation();
    MakeScene();
    MakeTrainServer();
    ForgetLog();
    // (-1000, -1000, -1000) stands for no ball. Drop and velocity then do nothing and log nothing.
    ExpectNear(mServer->GetBallPos(), zoro::Vector3f(-1000.0f, -1000.0f, -1000.0f));
    EXPECT_EQ(TakeErrors(), "(TrainServer) Ball Transform get failed!\n");
    mServer->DropBall(zoro::Vector3f(1.0f, 2.0f, 0.5f));
    mServer->SetBallVel(zoro::Vector3f(1.0f, 2.0f, 0.5f));
    EXPECT_EQ(TakeErrors(), "");

    MakeBall("");
    ForgetLog();
    // Now the transform exists, so the read fails one step later, at the body lookup.
    ExpectNear(mServer->GetBallPos(), zoro::Vector3f(-1000.0f, -1000.0f, -1000.0f));
    EXPECT_EQ(TakeErrors(), "(TrainServer) Ball Body get failed!\n");
}

struct CallCase
{
    const char* function;
    std::vector<boost::any> arguments;
    bool answer;
};

// Arguments are checked before anything happens; a call whose arguments were read answers true
// whatever the operation reports.
TEST_F(TrainServerTest, ScriptFunctionsCheckTheirArguments)
{
    MakeWorld();
    // Non-finite numbers count as bad arguments, just like a wrong count or a wrong type.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases cover wrong counts, wrong types and non-finite numbers for each function.
    // getBallPos rejects indices outside 0 to 2, floats and bools. "init" with an unknown name
    // still answers true because its single string argument was read.
    const std::vector<CallCase> cases = {
        {"init", {}, false},
        {"init", {std::string("a"), std::string("b")}, false},
        {"init", {true}, false},
        {"init", {std::string("Nope")}, true},
        {"setActiveId", {}, false},
        {"setActiveId", {std::string("1"), std::string("2")}, false},
        {"setActiveId", {std::string("")}, true},
        {"moveAndRotateAgent", {0.0f, 0.0f, 0.4f}, false},
        {"moveAndRotateAgent", {0.0f, 0.0f, 0.4f, 90.0f, 1.0f}, false},
        {"moveAndRotateAgent", {nan, 0.0f, 0.4f, 90.0f}, false},
        {"moveAndRotateAgent", {0.0f, 0.0f, 0.4f, inf}, false},
        {"moveAndRotateAgent", {true, 0.0f, 0.4f, 90.0f}, false},
        {"dropBall", {1.0f, 2.0f}, false},
        {"dropBall", {1.0f, 2.0f, 0.5f, 1.0f}, false},
        {"dropBall", {1.0f, nan, 0.5f}, false},
        {"setBallVel", {1.0f, 2.0f}, false},
        {"setBallVel", {1.0f, 2.0f, -inf}, false},
        {"getBallPos", {}, false},
        {"getBallPos", {0, 1}, false},
        {"getBallPos", {3}, false},
        {"getBallPos", {-1}, false},
        {"getBallPos", {1.0f}, false},
        {"getBallPos", {true}, false},
    };
    // Positions are recorded before the calls so the checks below can show that no rejected call
    // moved anything.
    std::vector<zoro::Vector3f> before;
    for (const boost::shared_ptr<rizivu::Body>& body : RobotBodies())
    {
        before.push_back(body->GetPosition());
    }
    const zoro::Vector3f ball = mServer->GetBallPos();
    for (const CallCase& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.function) + " with " +
                     std::to_string(entry.arguments.size()) + " arguments");
        const dazozoziz::GCValue answer = Call(entry.function, entry.arguments);
        // The value starts opposite to the expected answer, so an answer that GetBool does not
        // write fails the comparison.
        bool value = !entry.answer;
        EXPECT_TRUE(answer.GetBool(value));
        EXPECT_EQ(value, entry.answer);
    }
    EXPECT_EQ(mServer->GetActiveId(), "1");
    const std::vector<boost::shared_ptr<rizivu::Body>> bodies = RobotBodies();
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        ExpectNear(bodies[i]->GetPosition(), before[i]);
    }
    ExpectNear(mServer->GetBallPos(), ball);
}

TEST_F(TrainServerTest, ScriptFunctionsDoTheirWork)
{
    MakeWorld();
    std::string id;
    // The extra argument is ignored.
    EXPECT_TRUE(Call("getActiveId", {std::string("ignored")}).GetString(id));
    EXPECT_EQ(id, "1");
    EXPECT_TRUE(IsTrueValue(Call("setActiveId", {std::string("7")})));
    EXPECT_EQ(mServer->GetActiveId(), "7");
    // Under id 7 the torso lookup fails.
    EXPECT_FALSE(mServer->GetRobotPart(PART_BODY));
    EXPECT_TRUE(IsTrueValue(Call("setActiveId", {std::string("1")})));

    EXPECT_TRUE(IsTrueValue(Call("dropBall", {1.0f, 2.0f, 0.5f})));
    const float expected[] = {1.0f, 2.0f, 0.5f};
    for (int index = 0; index < 3; ++index)
    {
        // Starts as NaN so that an unwritten value fails the comparison.
        float value = NAN;
        EXPECT_TRUE(Call("getBallPos", {index}).GetFloat(value));
        EXPECT_NEAR(value, expected[index], 1e-5f);
    }
    EXPECT_TRUE(IsTrueValue(Call("setBallVel", {0.0f, 1.0f, 0.0f})));
    ExpectNear(mServer->GetBallBody()->GetVelocity(), zoro::Vector3f(0.0f, 1.0f, 0.0f));

    EXPECT_TRUE(IsTrueValue(Call("saveRobotScene", {})));
    EXPECT_TRUE(IsTrueValue(Call("moveAndRotateAgent", {1.0f, 1.0f, 0.4f, 45.0f})));
    ExpectNear(PartBody("body")->GetPosition(), zoro::Vector3f(1.0f, 1.0f, 0.4f));
    EXPECT_TRUE(IsTrueValue(Call("restoreRobotScene", {})));
    // The restore brings the torso back to (0, 0, 0.4), where the scene had it before the save.
    ExpectNear(PartBody("body")->GetPosition(), zoro::Vector3f(0.0f, 0.0f, 0.4f));

    EXPECT_TRUE(IsTrueValue(Call("init", {std::string("TestTraining")})));
    // gLast is set only by Init, so a live pointer shows that "init" created the named procedure
    // and initialised it.
    EXPECT_TRUE(TestTraining::gLast.lock());
    EXPECT_EQ(TakeErrors(), "");
}

// A script's Float is no int, and a script reaches the server by its path.
TEST_F(TrainServerTest, ScriptsCallTheServerByPath)
{
    MakeWorld();
    dazozoziz::GCValue value;
    const boost::shared_ptr<dazozoziz::ScriptServer> script = mCore->GetScriptServer();
    // A script's 1.0 is a Float and is rejected as an index, so the call answers false.
    ASSERT_TRUE(script->Eval("get('/sys/server/trainserver').getBallPos(1.0)", value));
    EXPECT_TRUE(IsFalseValue(value));
    ASSERT_TRUE(script->Eval("get('/sys/server/trainserver').getBallPos(1)", value));
    float y = NAN;
    EXPECT_TRUE(value.GetFloat(y));
    // The integer index 1 reads y, which MakeBall set to 0.5.
    EXPECT_NEAR(y, 0.5f, 1e-5f);
    ASSERT_TRUE(script->Eval("get('/sys/server/trainserver').getActiveId()", value));
    std::string id;
    EXPECT_TRUE(value.GetString(id));
    EXPECT_EQ(id, "1");
}

} // namespace
