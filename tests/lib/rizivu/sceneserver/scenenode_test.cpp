// Scene-graph nodes: world transforms through the parent chain, the transform setters and their
// marks, bounding boxes, the three passes and the nodes' script functions.
#include "../support/scenefixture.h"
#include "scenetestnodes.h"

#include <dazozoziz/corecontext.h>
#include <dazozoziz/node.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using rizivu::BaseNode;
using rizivu::Transform;
using scenetest::HookCalls;
using scenetest::RecordingNode;
using zoro::Matrix;
using zoro::Vector3f;

namespace
{

// Compares each component within the given tolerance, 1e-6 unless a test passes another.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-6f)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
    }
}

// An identity matrix moved to (x, y, z).
Matrix Translation(float x, float y, float z)
{
    Matrix m;
    m.Identity();
    m.Pos() = Vector3f(x, y, z);
    return m;
}

class SceneNodeTest : public SceneFixture
{
protected:
    SceneNodeTest()
    {
        // RecordingNode writes each pass hook it runs into HookCalls. That record is shared, so
        // every test starts it empty.
        RegisterTestClass(new scenetest::Class_RecordingNode());
        HookCalls().clear();
    }

    // The transform has no parent, so SetLocalPos places it in the world at once.
    boost::shared_ptr<Transform> NewTransform(float x, float y, float z)
    {
        boost::shared_ptr<Transform> t = New<Transform>("rizivu/Transform");
        t->SetLocalPos(Vector3f(x, y, z));
        return t;
    }
};

TEST_F(SceneNodeTest, NewNodesHaveTheirNamesIdentityAndAnInvertedWorldBox)
{
    boost::shared_ptr<BaseNode> node = New<BaseNode>("rizivu/BaseNode");
    boost::shared_ptr<Transform> transform = New<Transform>("rizivu/Transform");
    EXPECT_EQ("<Unnamed>", node->GetName());
    EXPECT_EQ("transform", transform->GetName());
    // A new transform's changed mark is -1, which differs from the server's transform mark.
    EXPECT_EQ(-1, transform->GetChangedMark());
    EXPECT_TRUE(node->GetWorldTransform().IsEqual(Translation(0, 0, 0)));
    EXPECT_TRUE(transform->GetWorldTransform().IsEqual(Translation(0, 0, 0)));
    // The world box starts inverted, with min at FLT_MAX and max at -FLT_MAX, so the first point
    // added becomes both corners.
    EXPECT_EQ(Vector3f(FLT_MAX, FLT_MAX, FLT_MAX), node->GetWorldBoundingBox().minVec);
    EXPECT_EQ(Vector3f(-FLT_MAX, -FLT_MAX, -FLT_MAX), node->GetWorldBoundingBox().maxVec);
}

TEST_F(SceneNodeTest, ABaseNodeAnswersItsParentTransformsCachedWorld)
{
    boost::shared_ptr<Transform> parent = NewTransform(1, 2, 3);
    boost::shared_ptr<BaseNode> node = Add<BaseNode>(parent, "rizivu/BaseNode");
    ExpectNear(Vector3f(1, 2, 3), node->GetWorldTransform().Pos());
    // Stale until the parent refreshes: the node answers the parent's cache, not its local.
    parent->SetLocalTransform(Translation(5, 5, 5));
    ExpectNear(Vector3f(1, 2, 3), node->GetWorldTransform().Pos());
}

TEST_F(SceneNodeTest, AParentlessTransformPlacesItselfAndIgnoresWorldPlacement)
{
    boost::shared_ptr<Transform> transform = NewTransform(1, 2, 3);
    ExpectNear(Vector3f(1, 2, 3), transform->GetWorldTransform().Pos());
    const int mark = transform->GetChangedMark();
    // SetLocalPos on a parentless transform sets its world and stamps it with the server's
    // transform mark.
    EXPECT_EQ(rizivu::SceneServer::GetTransformMark(), mark);

    // A parentless transform ignores SetWorldTransform: neither its local placement nor its mark
    // changes.
    transform->SetWorldTransform(Translation(7, 7, 7));
    ExpectNear(Vector3f(1, 2, 3), transform->GetLocalPos());
    EXPECT_EQ(mark, transform->GetChangedMark());
}

TEST_F(SceneNodeTest, ANodeBelowAPlainNodeCountsAsParentless)
{
    // Scripts can place a transform anywhere in the object tree, below plain nodes too.
    boost::shared_ptr<Transform> transform = boost::dynamic_pointer_cast<Transform>(
        mCore->CreateContext()->New("rizivu/Transform", "/t"));
    ASSERT_TRUE(transform);
    transform->SetLocalTransform(Translation(4, 5, 6));
    // After SetLocalTransform, the hierarchy pass is what brings the world up to date.
    transform->UpdateHierarchy();
    ExpectNear(Vector3f(4, 5, 6), transform->GetWorldTransform().Pos());
    transform->SetWorldTransform(Translation(0, 0, 0));
    ExpectNear(Vector3f(4, 5, 6), transform->GetLocalPos());

    boost::shared_ptr<BaseNode> node = Add<BaseNode>(mCore->GetRoot(), "rizivu/BaseNode", "n");
    EXPECT_TRUE(node->GetWorldTransform().IsEqual(Translation(0, 0, 0)));
    node->SetWorldTransform(Translation(1, 1, 1)); // nowhere to go: nothing happens
    // Nodes hung on the core root are unlinked so they do not stay in the object tree.
    transform->Unlink();
    node->Unlink();
}

TEST_F(SceneNodeTest, SetLocalTransformLeavesTheWorldStaleUntilTheHierarchyPass)
{
    boost::shared_ptr<Transform> parent = NewTransform(1, 0, 0);
    boost::shared_ptr<Transform> child = Add<Transform>(parent, "rizivu/Transform");
    child->SetLocalTransform(Translation(0, 2, 0));
    // The child still answers with the world it last took from its parent, (1,0,0).
    ExpectNear(Vector3f(1, 0, 0), child->GetWorldTransform().Pos());
    parent->UpdateHierarchy();
    ExpectNear(Vector3f(1, 2, 0), child->GetWorldTransform().Pos());

    // SetWorldTransform below a parent: local := inverse(parent world) × w, world still stale.
    child->SetWorldTransform(Translation(3, 3, 3));
    // The parent world is a plain translation by (1,0,0), so the local becomes (3,3,3) - (1,0,0) =
    // (2,3,3).
    ExpectNear(Vector3f(2, 3, 3), child->GetLocalPos());
    ExpectNear(Vector3f(1, 2, 0), child->GetWorldTransform().Pos());
    // Unlike SetLocalTransform, SetLocalPos refreshes the world from the parent at once: (1,0,0) +
    // (0,0,1) = (1,0,1).
    child->SetLocalPos(Vector3f(0, 0, 1));
    ExpectNear(Vector3f(1, 0, 1), child->GetWorldTransform().Pos());
}

TEST_F(SceneNodeTest, RotationKeepsTheTranslationAndMapsLocalYOntoZ)
{
    boost::shared_ptr<Transform> transform = NewTransform(1, 2, 3);
    Matrix scaled;
    scaled.Scale(Vector3f(2, 2, 2));
    scaled.Pos() = Vector3f(1, 2, 3);
    transform->SetLocalTransform(scaled);
    // SetLocalRotationDeg replaces the 3×3 block and keeps the translation.
    transform->SetLocalRotationDeg(Vector3f(90, 0, 0));
    ExpectNear(Vector3f(1, 2, 3), transform->GetWorldTransform().Pos());
    // The earlier scale is gone: a unit axis stays a unit axis.
    ExpectNear(Vector3f(0, 0, 1), transform->GetWorldTransform().Rotate(Vector3f(0, 1, 0)));

    // Rx·Ry·Rz acts on a vector with z first, then y, then x: the other order would give
    // (0, 0, -1).
    transform->SetLocalRotationDeg(Vector3f(90, 90, 0));
    ExpectNear(Vector3f(0, 1, 0), transform->GetLocalTransform().Rotate(Vector3f(1, 0, 0)));
}

TEST_F(SceneNodeTest, GetLocalPosInvertsTheWorldPlacement)
{
    boost::shared_ptr<Transform> parent = NewTransform(1, 2, 3);
    parent->SetLocalRotationDeg(Vector3f(0, 0, 90));
    boost::shared_ptr<BaseNode> node = Add<BaseNode>(parent, "rizivu/BaseNode");
    // The parent stands at (1,2,3), turned 90° about z, so that world point is the local origin
    // for the node and for the parent itself.
    ExpectNear(Vector3f(0, 0, 0), node->GetLocalPos(Vector3f(1, 2, 3)));
    ExpectNear(Vector3f(0, 0, 0), parent->GetLocalPos(parent->GetWorldTransform().Pos()));
    // One metre along world y is one metre along the rotated local x.
    ExpectNear(Vector3f(1, 0, 0), node->GetLocalPos(Vector3f(1, 3, 3)), 1e-6f);
}

TEST_F(SceneNodeTest, TheHierarchyPassBuildsBoxesBottomUp)
{
    // After the hierarchy pass, a childless transform's box is the single point of its world
    // position.
    boost::shared_ptr<Transform> transform = NewTransform(1, 2, 3);
    transform->UpdateHierarchy();
    EXPECT_EQ(Vector3f(1, 2, 3), transform->GetWorldBoundingBox().minVec);
    EXPECT_EQ(Vector3f(1, 2, 3), transform->GetWorldBoundingBox().maxVec);

    boost::shared_ptr<Transform> child = Add<Transform>(transform, "rizivu/Transform");
    child->SetLocalPos(Vector3f(1, 0, 0));
    // The child's world is (1,2,3) + (1,0,0) = (2,2,3), which stretches only the max corner of its
    // parent's box.
    transform->UpdateHierarchy();
    EXPECT_EQ(Vector3f(1, 2, 3), transform->GetWorldBoundingBox().minVec);
    EXPECT_EQ(Vector3f(2, 2, 3), transform->GetWorldBoundingBox().maxVec);
}

// S→A→{B→C, D}: hooks of the pre and post passes run children first, the hierarchy pass
// parents first.
TEST_F(SceneNodeTest, PassesVisitChildrenBeforeOrAfterTheirParents)
{
    boost::shared_ptr<RecordingNode> s = New<RecordingNode>("RecordingNode");
    s->SetName("S");
    boost::shared_ptr<RecordingNode> a = Add<RecordingNode>(s, "RecordingNode", "A");
    boost::shared_ptr<RecordingNode> b = Add<RecordingNode>(a, "RecordingNode", "B");
    Add<RecordingNode>(b, "RecordingNode", "C");
    Add<RecordingNode>(a, "RecordingNode", "D");

    // Each node of the tree gets the step length, as B's record of 0.25 shows.
    s->PrePhysicsUpdate(0.25f);
    s->PostPhysicsUpdate();
    s->UpdateHierarchy();
    const std::vector<std::string> expected = {
        "pre:C",       "pre:B",       "pre:D",       "pre:A",       "pre:S",
        "post:C",      "post:B",      "post:D",      "post:A",      "post:S",
        "hierarchy:S", "hierarchy:A", "hierarchy:B", "hierarchy:C", "hierarchy:D"};
    EXPECT_EQ(expected, HookCalls());
    EXPECT_EQ(0.25f, b->mLastDeltaTime);
}

// Below a plain Node, neither the recording node's hooks run nor the transform at (5,5,5) enters
// the box. The max corner stays at the root's own position.
TEST_F(SceneNodeTest, APlainNodeHidesItsSubtreeFromPassesAndBox)
{
    boost::shared_ptr<Transform> root = NewTransform(0, 0, 0);
    boost::shared_ptr<dazozoziz::Node> plain =
        Add<dazozoziz::Node>(root, "dazozoziz/Node", "plain");
    boost::shared_ptr<Transform> hidden = Add<Transform>(plain, "rizivu/Transform");
    hidden->SetLocalPos(Vector3f(5, 5, 5));
    Add<RecordingNode>(plain, "RecordingNode", "G");

    root->PrePhysicsUpdate(0.02f);
    root->PostPhysicsUpdate();
    root->UpdateHierarchy();
    EXPECT_TRUE(HookCalls().empty());
    EXPECT_EQ(Vector3f(0, 0, 0), root->GetWorldBoundingBox().maxVec);
}

TEST_F(SceneNodeTest, SetLocalTransformTakesExactlySixteenFiniteNumbers)
{
    boost::shared_ptr<Transform> transform = NewTransform(1, 1, 1);
    const Matrix before = transform->GetLocalTransform();
    std::vector<boost::any> values;
    for (int i = 1; i <= 17; ++i)
    {
        values.push_back(static_cast<float>(i));
    }
    // This calls the command procedure directly with any mix of boost::any values, so the test can
    // pass a bool or a string where numbers belong.
    auto callWith = [&](const std::vector<boost::any>& arguments)
    {
        dazozoziz::ParameterList in;
        for (const boost::any& value : arguments)
        {
            in.AddValue(value);
        }
        return transform->GetClass()->GetCmdProc("setLocalTransform")(transform.get(), in);
    };
    // The bad inputs are 15 values, 17 values, a bool in place 3 and the string "nan" in place 5.
    // Each is refused and leaves the local transform as it was.
    const std::vector<boost::any> fifteen(values.begin(), values.begin() + 15);
    std::vector<boost::any> notANumber(values.begin(), values.begin() + 16);
    notANumber[3] = true;
    std::vector<boost::any> nan(values.begin(), values.begin() + 16);
    nan[5] = std::string("nan");
    for (const std::vector<boost::any>& bad : {fifteen, values, notANumber, nan})
    {
        EXPECT_TRUE(IsFalse(callWith(bad))) << bad.size() << " values";
        EXPECT_TRUE(transform->GetLocalTransform().IsEqual(before));
    }

    const std::vector<boost::any> sixteen(values.begin(), values.begin() + 16);
    EXPECT_TRUE(IsTrue(callWith(sixteen)));
    // Values 13, 14 and 15 land in the translation, and the second value lands at row 1, column 0.
    // The 16 values therefore fill the matrix column by column.
    EXPECT_EQ(Vector3f(13, 14, 15), transform->GetLocalPos());
    EXPECT_EQ(2.0f, transform->GetLocalTransform()(1, 0)); // the first four are column 0
}

TEST_F(SceneNodeTest, PositionAndRotationScriptsRefuseWhatDoesNotRead)
{
    boost::shared_ptr<Transform> transform = NewTransform(1, 1, 1);
    // setLocalPos needs three values that read as finite numbers; "inf" and "nan" strings are
    // refused, and the position stays at (1,1,1).
    EXPECT_TRUE(IsFalse(Call(*transform, "setLocalPos", {})));
    EXPECT_TRUE(IsFalse(Call(*transform, "setLocalPos", {1.0f, 2.0f})));
    EXPECT_TRUE(IsFalse(Call(*transform, "setLocalPos", {1.0f, std::string("inf"), 2.0f})));
    EXPECT_TRUE(IsFalse(Call(*transform, "setLocalRotation", {std::string("nan"), 0.0f, 0.0f})));
    EXPECT_EQ(Vector3f(1, 1, 1), transform->GetLocalPos());

    // An int, a float and a numeric string are all accepted as coordinates.
    EXPECT_TRUE(IsTrue(Call(*transform, "setLocalPos", {3, 4.0f, std::string("5")})));
    EXPECT_EQ(Vector3f(3, 4, 5), transform->GetWorldTransform().Pos());
    EXPECT_TRUE(IsTrue(Call(*transform, "setLocalRotation", {0.0f, 0.0f, 90.0f})));
    // A rotation of 90° about z maps local x onto world y.
    ExpectNear(Vector3f(0, 1, 0), transform->GetWorldTransform().Rotate(Vector3f(1, 0, 0)));
}

TEST_F(SceneNodeTest, ImportSceneNeedsAFileNameAndTheSceneServer)
{
    boost::shared_ptr<BaseNode> node = Add<BaseNode>(mCore->GetRoot(), "rizivu/BaseNode", "n");
    // A missing or non-string file name is refused without a message. A real name with no
    // SceneServer logs an error, because this test never made a server.
    EXPECT_TRUE(IsFalse(Call(*node, "importScene", {})));
    EXPECT_TRUE(IsFalse(Call(*node, "importScene", {true})));
    EXPECT_EQ("", TakeErrors());

    EXPECT_TRUE(IsFalse(Call(*node, "importScene", {std::string("x.rsg"), 1})));
    EXPECT_EQ("(BaseNode) ERROR: SceneServer not found\n", TakeErrors());
    node->Unlink();
}

TEST_F(SceneNodeTest, GetSceneFindsTheNearestScene)
{
    MakeSceneServer();
    boost::shared_ptr<rizivu::Scene> scene = ActiveScene();
    boost::shared_ptr<Transform> transform = Add<Transform>(scene, "rizivu/Transform");
    boost::shared_ptr<BaseNode> node = Add<BaseNode>(transform, "rizivu/BaseNode");
    // GetScene walks up past the transform to the scene, and the scene answers itself.
    EXPECT_EQ(scene, node->GetScene());
    EXPECT_EQ(scene, scene->GetScene());
    // A node in no tree has no scene, so the result is empty.
    EXPECT_FALSE(New<BaseNode>("rizivu/BaseNode")->GetScene());
    // The scene ends every world chain and cannot be moved.
    scene->SetWorldTransform(Translation(1, 1, 1));
    EXPECT_TRUE(scene->GetWorldTransform().IsEqual(Translation(0, 0, 0)));
}

} // namespace
