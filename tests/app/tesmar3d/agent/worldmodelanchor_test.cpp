// The joint anchors read from the robot-shaped local scene through the training server.
#include "support/jointholders.h"
#include "support/robotscene.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/train/trainserver.h>

#include <dazozoziz/corecontext.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/universaljoint.h>
#include <rizivu/sceneserver/transform.h>
#include <sexpparser/sexpparser.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>

#include <map>
#include <string>

namespace
{

using zoro::Vector3f;

// Each test gets a core with the parser, world model and training server classes registered, a
// built simulation, scene and robot, and one WorldModel. Only tests that call MakeTrainServer get
// the training server, so the two single-joint tests run without it.
class WorldModelAnchorTest : public RobotSceneFixture
{
protected:
    WorldModelAnchorTest()
    {
        mCore->RegisterClassObject(new Class_SexpParser(), "");
        // The world model class is registered under the team-name prefix, which is why the model
        // below is created as gTeamName + "/WorldModel".
        mCore->RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
        mCore->RegisterClassObject(new Class_TrainServer(), "tesmar/");
        MakeSimulation();
        MakeScene();
        MakeRobot();
        // dynamic_pointer_cast yields null if the created object is not a WorldModel, and the
        // check after it reports that.
        mModel = boost::dynamic_pointer_cast<WorldModel>(mCore->CreateContext()->New(
            gTeamName + "/WorldModel", gServerPath + gTeamName + "1/worldmodel"));
        EXPECT_TRUE(mModel);
    }

    // Unlinks the server and the model, children first, so neither stays in the scene tree.
    // mServer is null when MakeTrainServer was never called, hence the null check.
    ~WorldModelAnchorTest() override
    {
        for (const boost::shared_ptr<dazozoziz::Leaf>& node :
             {boost::static_pointer_cast<dazozoziz::Leaf>(mServer),
              boost::static_pointer_cast<dazozoziz::Leaf>(mModel)})
        {
            if (node)
            {
                node->UnlinkChildren();
                node->Unlink();
            }
        }
    }

    void MakeTrainServer()
    {
        mServer = boost::dynamic_pointer_cast<TrainServer>(
            mCore->CreateContext()->New("tesmar/TrainServer", "/sys/server/trainserver"));
        // An ASSERT in a helper returns only from the helper, so the calling test still runs on
        // with a null mServer.
        ASSERT_TRUE(mServer);
    }

    // Returns null when the part has no child named "joint" or when that child is not a hinge.
    // Callers dereference the result directly.
    boost::shared_ptr<rizivu::HingeJoint> Joint(const std::string& part)
    {
        return boost::dynamic_pointer_cast<rizivu::HingeJoint>(PartNode(part)->GetChild("joint"));
    }

    // Searches the scene's part table by name. An unknown name records a non-fatal failure and
    // yields the origin, so the test continues.
    static Vector3f PartPos(const std::string& name)
    {
        for (const Part& part : Parts())
        {
            if (name == part.name)
            {
                return part.pos;
            }
        }
        ADD_FAILURE() << "no part " << name;
        return Vector3f(0, 0, 0);
    }

    // Compares each component with a fixed absolute tolerance of 1e-5.
    static void ExpectNear(const Vector3f& actual, const Vector3f& expected)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], 1e-5) << "component " << i;
        }
    }

    boost::shared_ptr<WorldModel> mModel;
    boost::shared_ptr<TrainServer> mServer;
};

TEST_F(WorldModelAnchorTest, HingeAnchorOffsetsRunBetweenTheTwoParts)
{
    const boost::shared_ptr<rizivu::HingeJoint> joint = Joint("head");
    ASSERT_TRUE(joint->SetAnchor(Vector3f(0, 0, 0.01f)));

    // rel1 is the fourth argument minus the third plus the anchor: 0.4 − 0.5 + 0.01 = −0.09 on z.
    // rel2 is the negated anchor, −0.01.
    mModel->SetupEachHJointAnchor(JID_HEAD_2, joint, Vector3f(0, 0, 0.5f), Vector3f(0, 0, 0.4f));

    const WorldModel::JointAnchor& entry = mModel->mJointAnchorMap[JID_HEAD_2];
    ExpectNear(entry.rel1, Vector3f(0, 0, -0.09f));
    ExpectNear(entry.rel2, Vector3f(0, 0, -0.01f));
    // The test sets no axis on this joint, and axis1 is expected at (0, 1, 0). A hinge entry has a
    // single axis, so axis2 must stay exactly zero.
    ExpectNear(entry.axis1, Vector3f(0, 1, 0));
    EXPECT_EQ(entry.axis2, Vector3f(0, 0, 0));
}

TEST_F(WorldModelAnchorTest, UniversalAnchorsKeepBothAxes)
{
    // The universal joint is added under the left foot and attached between the foot and the ankle
    // bodies.
    const boost::shared_ptr<rizivu::UniversalJoint> joint =
        Add<rizivu::UniversalJoint>(PartNode("lfoot"), "rizivu/UniversalJoint", "universal");
    ASSERT_TRUE(joint);
    joint->Attach(PartBody("lfoot"), PartBody("lankle"));
    ASSERT_TRUE(joint->SetAnchor(Vector3f(0, 0, 0.02f)));
    ASSERT_TRUE(joint->SetAxis1(Vector3f(1, 0, 0)));
    ASSERT_TRUE(joint->SetAxis2(Vector3f(0, 1, 0)));

    // The hinge rule applies here too: rel1 = lfoot − lankle + (0, 0, 0.02) and rel2 = (0, 0,
    // −0.02). Both axes set above are copied through.
    mModel->SetupEachUJointAnchor(JID_LLEG_6, joint, PartPos("lankle"), PartPos("lfoot"));

    const WorldModel::JointAnchor& entry = mModel->mJointAnchorMap[JID_LLEG_6];
    ExpectNear(entry.rel1, PartPos("lfoot") - PartPos("lankle") + Vector3f(0, 0, 0.02f));
    ExpectNear(entry.rel2, Vector3f(0, 0, -0.02f));
    ExpectNear(entry.axis1, Vector3f(1, 0, 0));
    ExpectNear(entry.axis2, Vector3f(0, 1, 0));
}

TEST_F(WorldModelAnchorTest, TheMapHoldsEveryHingeJointOfTheLocalRobot)
{
    // Every joint gets an anchor of its own, and the neck turns about the vertical.
    std::map<std::string, Vector3f> anchors;
    // Each jointed part gets a different anchor: (0.001, −0.002, 0.01) for the first and (0.002,
    // −0.004, 0.01) for the next. Reading a neighbour's joint would therefore fail the comparison.
    float step = 0.001f;
    for (const Part& part : Parts())
    {
        // A part without a parent has no joint to set.
        if (part.parent == nullptr)
        {
            continue;
        }
        anchors[part.name] = Vector3f(step, -2 * step, 0.01f);
        ASSERT_TRUE(Joint(part.name)->SetAnchor(anchors[part.name])) << part.name;
        step += 0.001f;
    }
    // Only the neck's axis changes. The loop below expects (0, 0, 1) for JID_HEAD_1 and (0, 1, 0)
    // for every other row.
    ASSERT_TRUE(Joint("neck")->SetAxis(rizivu::Joint::AI_THIRD));
    MakeTrainServer();
    // This stale axis2 is placed before the setup and must be overwritten, since every entry is
    // expected to end with a zero axis2.
    mModel->mJointAnchorMap[JID_HEAD_1].axis2 = Vector3f(5, 5, 5);
    // This count and the one after the setup both include the temporary returned by Joint. Equal
    // counts mean the model kept no extra reference.
    const long headJointUses = Joint("head").use_count();
    // Clears earlier log lines so that TakeErrors sees only what the setup writes.
    ForgetLog();

    mModel->SetupJointAnchorMap();

    EXPECT_EQ(TakeErrors(), "");
    EXPECT_EQ(mModel->mJointAnchorMap.size(), 22u);
    // Each row names a joint id, the part whose joint carries the anchor, and the two parts whose
    // positions give rel1.
    for (const JointHolder& row : kJointHolders)
    {
        SCOPED_TRACE(row.id);
        const WorldModel::JointAnchor& entry = mModel->mJointAnchorMap[row.id];
        const Vector3f anchor = anchors[row.holder];
        ExpectNear(entry.rel1, PartPos(row.partB) - PartPos(row.partA) + anchor);
        ExpectNear(entry.rel2, -anchor);
        ExpectNear(entry.axis1, row.id == JID_HEAD_1 ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0));
        EXPECT_EQ(entry.axis2, Vector3f(0, 0, 0));
    }
    // Nothing of the local robot is held after the setup.
    EXPECT_EQ(Joint("head").use_count(), headJointUses);
}

TEST_F(WorldModelAnchorTest, APartWithoutAHingeJointLeavesItsEntryOut)
{
    const boost::shared_ptr<dazozoziz::Leaf> joint = PartNode("rshank")->GetChild("joint");
    // Unlinking removes the child, so both Joint("rshank") and the model's own lookup find no
    // joint there.
    joint->Unlink();
    MakeTrainServer();
    ForgetLog();

    mModel->SetupJointAnchorMap();

    // The error names the joint by its numeric id, and the count checks below pair it with
    // JID_RLEG_4.
    EXPECT_THAT(TakeErrors(),
                testing::HasSubstr("(WorldModel) ERROR: no hinge joint for joint 18\n"));
    // The lacking joint leaves out only its own entry. The neighbouring JID_RLEG_5 is still
    // filled, so the setup carries on past the error.
    EXPECT_EQ(mModel->mJointAnchorMap.size(), 21u);
    EXPECT_EQ(mModel->mJointAnchorMap.count(JID_RLEG_4), 0u);
    EXPECT_EQ(mModel->mJointAnchorMap.count(JID_RLEG_5), 1u);
}

} // namespace
