// Scene import through the scene server's importers, the pruning of imported transforms, and
// the dictionary of where imported nodes came from.
#include "../../../support/tempdir.h"
#include "../support/scenefixture.h"
#include "scenetestnodes.h"

#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/scenedict.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rizivu::BaseNode;
using rizivu::SceneDict;
using rizivu::SceneServer;
using rizivu::Transform;
using scenetest::TestImporter;
using zoro::Matrix;
using zoro::Vector3f;

namespace
{

// Compares each component within 1e-5 and names the component that differs.
void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "component " << i;
    }
}

// Lists the node's children in the order it holds them, which is the order the tests expect after
// pruning moves nodes.
std::vector<std::string> ChildNames(const boost::shared_ptr<dazozoziz::Leaf>& node)
{
    std::vector<std::string> names;
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : *node)
    {
        names.push_back(child->GetName());
    }
    return names;
}

class SceneImportTest : public SceneFixture
{
protected:
    // Each test has a folder of its own: ctest runs the tests of this binary in parallel.
    SceneImportTest() : mFile(mDir.Write("sceneimport_test.rsg", "(RubySceneGraph 0 1)\n"))
    {
        // Registering the TestImporter class lets InitSceneImporter create it by name. The record
        // of calls is static and shared by every test, so it is emptied here before the test
        // begins.
        RegisterTestClass(new scenetest::Class_TestImporter());
        TestImporter::Calls().clear();
        mServer = MakeSceneServer();
        // This transform under the active scene is the import root. Its path
        // /usr/scene/AgentAspect1/ shows up in the import log.
        mRoot = Add<Transform>(ActiveScene(), "rizivu/Transform", "AgentAspect1");
    }
    ~SceneImportTest() override
    {
        // The recorded calls hold their roots.
        TestImporter::Calls().clear();
    }

    // InitSceneImporter adds the importer as a child of the server. The last child is taken as the
    // one just added, so importers stay in the order the test installs them.
    boost::shared_ptr<TestImporter> AddImporter(bool result)
    {
        EXPECT_TRUE(mServer->InitSceneImporter("TestImporter"));
        boost::shared_ptr<TestImporter> importer = boost::dynamic_pointer_cast<TestImporter>(
            mServer->GetChild(ChildNames(mServer).back()));
        // mResult is the answer that this importer gives to an import.
        importer->mResult = result;
        return importer;
    }

    boost::shared_ptr<Transform> AddTransform(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                              const std::string& name, const Vector3f& pos)
    {
        boost::shared_ptr<Transform> transform = Add<Transform>(parent, "rizivu/Transform", name);
        transform->SetLocalPos(pos);
        return transform;
    }

    // Members are built in declaration order, so mDir exists before mFile's initializer writes the
    // scene file into it.
    const TempDir mDir;
    const std::string mFile;
    boost::shared_ptr<SceneServer> mServer;
    boost::shared_ptr<Transform> mRoot;
};

TEST_F(SceneImportTest, ImportersAreTriedInOrderUntilOneSucceeds)
{
    boost::shared_ptr<TestImporter> failing = AddImporter(false);
    boost::shared_ptr<TestImporter> succeeding = AddImporter(true);
    EXPECT_EQ("(SceneServer) SceneImporter 'TestImporter' registered\n"
              "(SceneServer) SceneImporter 'TestImporter' registered\n",
              TakeNormal());
    succeeding->mBuild = [&](TestImporter& importer, const boost::shared_ptr<BaseNode>& root)
    {
        boost::shared_ptr<BaseNode> body = Add<BaseNode>(root, "rizivu/BaseNode", "body");
        importer.GetSceneDict()->Insert(body, SceneDict::FileRef(mFile, 3));
        Add<Transform>(root, "rizivu/Transform", "empty");
    };
    // The scene counts its modifications, and a successful import is expected to raise the count
    // by exactly one.
    const int modified = ActiveScene()->GetModifiedNum();

    // The script form passes the file name, and the two values after it reach each importer as a
    // parameter list of two.
    EXPECT_TRUE(IsTrue(Call(*mRoot, "importScene", {mFile, 1, 2.5f})));
    // Both importers were asked, the failing one first, and each got the same root and a
    // dictionary.
    ASSERT_EQ(2u, TestImporter::Calls().size());
    for (const TestImporter::Call& call : TestImporter::Calls())
    {
        EXPECT_EQ(mFile, call.fileName);
        EXPECT_EQ(mRoot, call.root);
        EXPECT_TRUE(call.hadDict);
        EXPECT_EQ(2, call.parameterCount);
    }
    EXPECT_EQ(failing->GetName(), TestImporter::Calls()[0].importer);
    EXPECT_EQ(succeeding->GetName(), TestImporter::Calls()[1].importer);
    // The quotes are unbalanced, as in the established log text.
    EXPECT_EQ("(SceneServer) imported scene file '" + mFile + " with '" + succeeding->GetName() +
                  " at /usr/scene/AgentAspect1/\n",
              TakeNormal());
    // Only "body" is left: after a successful import, the empty transform is pruned.
    EXPECT_EQ(std::vector<std::string>{"body"}, ChildNames(mRoot));
    EXPECT_EQ(modified + 1, ActiveScene()->GetModifiedNum());
    // The dictionary keeps the place in the file where the importer said the node came from.
    const SceneDict::FileRef* ref = SceneDict::GetInstance().Lookup(mRoot->GetChild("body"));
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ(3u, ref->line);
    EXPECT_EQ("", TakeErrors());
}

// If every importer fails, the root keeps the empty transform, because no pruning runs, and the
// modification count does not move.
TEST_F(SceneImportTest, WhenEveryImporterFailsNothingIsPrunedOrMarked)
{
    boost::shared_ptr<TestImporter> importer = AddImporter(false);
    importer->mBuild = [&](TestImporter&, const boost::shared_ptr<BaseNode>& root)
    { Add<Transform>(root, "rizivu/Transform", "empty"); };
    const int modified = ActiveScene()->GetModifiedNum();
    // A null parameter list is allowed, and failure is reported by the return value and one error
    // line.
    EXPECT_FALSE(mRoot->ImportScene(mFile, boost::shared_ptr<dazozoziz::ParameterList>()));
    EXPECT_EQ("(SceneServer) ERROR: cannot import scene file '" + mFile + "'\n", TakeErrors());
    EXPECT_EQ(std::vector<std::string>{"empty"}, ChildNames(mRoot));
    EXPECT_EQ(modified, ActiveScene()->GetModifiedNum());
}

// Each failure below is found before any importer is asked: no importer installed, a file that
// cannot be found, or a null root. The test ends by checking that no importer recorded a call.
TEST_F(SceneImportTest, ImportFailuresSayWhyAndTryNoImporter)
{
    boost::shared_ptr<dazozoziz::ParameterList> none;
    EXPECT_FALSE(mServer->ImportScene(mFile, mRoot, none));
    EXPECT_EQ("(SceneServer) Warning: no SceneImporter registered\n"
              "(SceneServer) ERROR: cannot import scene file '" +
                  mFile + "'\n",
              TakeErrors());

    AddImporter(true);
    EXPECT_FALSE(mServer->ImportScene("nosuch.rsg", mRoot, none));
    EXPECT_EQ("(SceneServer) ERROR: cannot locate file 'nosuch.rsg'\n", TakeErrors());
    EXPECT_FALSE(mServer->ImportScene(mFile, boost::shared_ptr<BaseNode>(), none));
    EXPECT_EQ("(SceneServer) ERROR: NULL node given as ImportScene root node, fileName was " +
                  mFile + "\n",
              TakeErrors());
    EXPECT_TRUE(TestImporter::Calls().empty());
}

TEST_F(SceneImportTest, OnlySceneImportersAreInstalled)
{
    ForgetLog();
    // A class that is not a scene importer is refused with an error, and the server gains no
    // child.
    EXPECT_TRUE(IsFalse(Call(*mServer, "initSceneImporter", {std::string("rizivu/Transform")})));
    EXPECT_EQ("ERROR (SceneServer::InitSceneImporter) Unable to create 'rizivu/Transform'\n",
              TakeErrors());
    EXPECT_EQ(0, mServer->GetNumberOfChildren());

    EXPECT_TRUE(IsTrue(Call(*mServer, "initSceneImporter", {std::string("TestImporter")})));
    EXPECT_EQ(std::vector<std::string>{"TestImporter"}, ChildNames(mServer));
}

// R→A→B→body becomes R→B; B keeps its world placement.
TEST_F(SceneImportTest, PruningDissolvesTransformsThatHoldOnlyTransforms)
{
    // A sits at (1,0,0) turned 90° about z, and B sits at (0,2,0) inside A. A holds only
    // transforms, so pruning dissolves it.
    boost::shared_ptr<BaseNode> r = Add<BaseNode>(ActiveScene(), "rizivu/BaseNode", "R");
    boost::shared_ptr<Transform> a = AddTransform(r, "A", Vector3f(1, 0, 0));
    a->SetLocalRotationDeg(Vector3f(0, 0, 90));
    boost::shared_ptr<Transform> b = AddTransform(a, "B", Vector3f(0, 2, 0));
    Add<BaseNode>(b, "rizivu/BaseNode", "body");
    // After the dissolve, B's new local transform must be A·B, so its world placement stays as it
    // was.
    const Matrix expectedLocal = a->GetLocalTransform() * b->GetLocalTransform();
    const Vector3f world = b->GetWorldTransform().Pos();

    mServer->RemoveTransformPaths(r);
    EXPECT_EQ(std::vector<std::string>{"B"}, ChildNames(r));
    EXPECT_TRUE(expectedLocal.IsEqual(b->GetLocalTransform()));
    ExpectNear(world, b->GetWorldTransform().Pos());
    // B's changed mark is set to the server's transform mark, the same mark SetLocalPos gives a
    // transform.
    EXPECT_EQ(SceneServer::GetTransformMark(), b->GetChangedMark());
}

// A transform with no children is removed even beside content, and it is unlinked completely: its
// parent pointer is empty.
TEST_F(SceneImportTest, PruningRemovesEmptyTransformsBesideContent)
{
    boost::shared_ptr<Transform> t = AddTransform(mRoot, "t", Vector3f(0, 0, 0));
    boost::shared_ptr<Transform> empty = AddTransform(t, "empty", Vector3f(0, 0, 0));
    Add<BaseNode>(t, "rizivu/BaseNode", "collider");
    mServer->RemoveTransformPaths(mRoot);
    EXPECT_EQ(std::vector<std::string>{"collider"}, ChildNames(t));
    EXPECT_FALSE(empty->GetParent().lock());
}

TEST_F(SceneImportTest, AChainOfTransformsCollapsesIntoTheLastOne)
{
    // Dissolving B appends C to A, whose walk must still visit it.
    boost::shared_ptr<Transform> a = AddTransform(mRoot, "A", Vector3f(1, 0, 0));
    boost::shared_ptr<Transform> b = AddTransform(a, "B", Vector3f(0, 1, 0));
    boost::shared_ptr<Transform> c = AddTransform(b, "C", Vector3f(0, 0, 1));
    Add<BaseNode>(c, "rizivu/BaseNode", "body");
    Add<BaseNode>(mRoot, "rizivu/BaseNode", "sibling");
    // Pruning starts from the scene. mRoot stays because it holds the BaseNode "sibling". C is
    // appended after the sibling, and its local position is the sum of the three offsets, because
    // none of them is rotated: (1,0,0)+(0,1,0)+(0,0,1).
    mServer->RemoveTransformPaths(mRoot->GetParent().lock());
    EXPECT_EQ((std::vector<std::string>{"sibling", "C"}), ChildNames(mRoot));
    ExpectNear(Vector3f(1, 1, 1), c->GetLocalPos());
    ExpectNear(Vector3f(1, 1, 1), c->GetWorldTransform().Pos());
}

// When the walk starts at a transform whose parent is the scene, that transform hands its
// transform children up to the scene. They are appended after it, and each keeps its world
// position: t2 is at (0,0,1)+(2,0,0) = (2,0,1).
TEST_F(SceneImportTest, ATransformRootHandsAllTransformChildrenToItsParent)
{
    boost::shared_ptr<dazozoziz::Leaf> scene = mRoot->GetParent().lock();
    mRoot->SetLocalPos(Vector3f(0, 0, 1));
    boost::shared_ptr<Transform> t1 = AddTransform(mRoot, "t1", Vector3f(1, 0, 0));
    boost::shared_ptr<Transform> t2 = AddTransform(mRoot, "t2", Vector3f(2, 0, 0));
    Add<BaseNode>(t1, "rizivu/BaseNode", "body1");
    Add<BaseNode>(t2, "rizivu/BaseNode", "body2");
    mServer->RemoveTransformPaths(mRoot);
    // The root that gave its children away stays in place, empty.
    EXPECT_EQ(0, mRoot->GetNumberOfChildren());
    EXPECT_EQ((std::vector<std::string>{"AgentAspect1", "t1", "t2"}), ChildNames(scene));
    ExpectNear(Vector3f(2, 0, 1), t2->GetWorldTransform().Pos());
}

// When the starting transform's parent is a plain node, nothing is moved: t keeps t1, and plain
// keeps t.
TEST_F(SceneImportTest, TransformsBelowAPlainNodeStayInPlace)
{
    boost::shared_ptr<dazozoziz::Node> plain =
        Add<dazozoziz::Node>(mRoot, "dazozoziz/Node", "plain");
    boost::shared_ptr<Transform> t = AddTransform(plain, "t", Vector3f(0, 0, 0));
    AddTransform(t, "t1", Vector3f(1, 0, 0));
    Add<BaseNode>(t->GetChild("t1"), "rizivu/BaseNode", "body");
    mServer->RemoveTransformPaths(t);
    EXPECT_EQ(std::vector<std::string>{"t1"}, ChildNames(t));
    EXPECT_EQ(std::vector<std::string>{"t"}, ChildNames(plain));
}

TEST_F(SceneImportTest, TheDictionaryForgetsNodesThatDied)
{
    // The dictionary is a process-wide singleton, so the test clears it at the end.
    SceneDict& dict = SceneDict::GetInstance();
    boost::shared_ptr<BaseNode> node = New<BaseNode>("rizivu/BaseNode");
    dict.Insert(node, SceneDict::FileRef("a.rsg", 1));
    // Inserting again for the same node replaces the earlier entry.
    dict.Insert(node, SceneDict::FileRef("b.rsg", 7));
    const SceneDict::FileRef* ref = dict.Lookup(node);
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ("b.rsg", ref->fname);
    EXPECT_EQ(7u, ref->line);

    // Once the node is gone, a lookup through a weak pointer finds nothing, and an insert for it
    // stores nothing. A node that was never inserted also looks up as null.
    boost::weak_ptr<dazozoziz::Leaf> dead = node;
    node.reset();
    EXPECT_EQ(nullptr, dict.Lookup(dead));
    dict.Insert(dead, SceneDict::FileRef("c.rsg", 2));
    EXPECT_EQ(nullptr, dict.Lookup(dead));
    EXPECT_EQ(nullptr, dict.Lookup(New<BaseNode>("rizivu/BaseNode")));
    dict.Clear();
}

} // namespace
