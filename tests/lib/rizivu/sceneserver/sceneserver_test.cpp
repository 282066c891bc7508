// The scene server's step: when it runs, the transform mark, the active scene by path, and the
// cached space and world of the active scene, stepped through the real physics classes.
#include "../support/scenefixture.h"
#include "scenetestnodes.h"

#include <dazozoziz/corecontext.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/planecollider.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using rizivu::Scene;
using rizivu::SceneServer;
using rizivu::Transform;
using scenetest::HookCalls;
using scenetest::RecordingNode;
using zoro::Vector3f;

namespace
{

// Each test gets a fresh scene server and an empty hook log; HookCalls is one static list shared
// by every test, so the clear in the constructor keeps earlier tests' entries out.
class SceneServerTest : public SceneFixture
{
protected:
    SceneServerTest()
    {
        // RecordingNode must be registered before Add can create it by its class name.
        RegisterTestClass(new scenetest::Class_RecordingNode());
        HookCalls().clear();
        mServer = MakeSceneServer();
    }

    boost::shared_ptr<SceneServer> mServer;
};

TEST_F(SceneServerTest, AStepOfZeroDoesNothingAndEveryRealStepCountsTheMark)
{
    boost::shared_ptr<RecordingNode> node = Add<RecordingNode>(ActiveScene(), "RecordingNode", "n");
    const int mark = SceneServer::GetTransformMark();
    // A zero delta skips the whole step: no hook runs and the transform mark stays where it was.
    mServer->Update(0);
    EXPECT_TRUE(HookCalls().empty());
    EXPECT_EQ(mark, SceneServer::GetTransformMark());

    // One real step runs the hooks in the order pre, post, hierarchy and raises the mark by
    // exactly one.
    mServer->Update(0.02f);
    EXPECT_EQ(mark + 1, SceneServer::GetTransformMark());
    EXPECT_EQ((std::vector<std::string>{"pre:n", "post:n", "hierarchy:n"}), HookCalls());

    // NaN is not zero: the hooks see it.
    mServer->Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(mark + 2, SceneServer::GetTransformMark());
    EXPECT_TRUE(std::isnan(node->mLastDeltaTime));

    // Driven as three separate passes, one step still raises the mark only once, from mark + 2 to
    // mark + 3.
    mServer->PrePhysicsUpdate(0.02f);
    mServer->PhysicsUpdate(0.02f);
    mServer->PostPhysicsUpdate();
    EXPECT_EQ(mark + 3, SceneServer::GetTransformMark());
}

TEST_F(SceneServerTest, ATransformChangedInAPreHookCarriesThatStepsMark)
{
    boost::shared_ptr<Transform> transform = Add<Transform>(ActiveScene(), "rizivu/Transform");
    boost::shared_ptr<RecordingNode> node = Add<RecordingNode>(transform, "RecordingNode", "n");
    // The hook moves the transform while the step is under way.
    node->mOnPrePhysics = [&]() { transform->SetLocalPos(Vector3f(1, 0, 0)); };
    mServer->Update(0.02f);
    // The changed mark equals the mark read after the step, so the mark is raised before the
    // pre-physics hooks run and a change made inside them carries that step's value.
    EXPECT_EQ(SceneServer::GetTransformMark(), transform->GetChangedMark());
}

TEST_F(SceneServerTest, WithoutAnActiveScenePassesDoNothing)
{
    // A path with no scene fails the lookup and leaves no active scene, yet the server keeps the
    // path.
    EXPECT_FALSE(mServer->SetActiveScene("/usr/later"));
    EXPECT_FALSE(mServer->GetActiveScene());
    const int mark = SceneServer::GetTransformMark();
    // All four entry points return without raising the mark while no scene is active.
    mServer->Update(0.02f);
    mServer->PrePhysicsUpdate(0.02f);
    mServer->PhysicsUpdate(0.02f);
    mServer->PostPhysicsUpdate();
    EXPECT_EQ(mark, SceneServer::GetTransformMark());

    // The path stays registered: a scene created there later is the active one.
    mCore->CreateContext()->New("rizivu/Scene", "/usr/later");
    // The cached lookups are refreshed so that the registered path can resolve to the new scene.
    mCore->GetRoot()->UpdateCached();
    EXPECT_EQ(mCore->Get("/usr/later"), mServer->GetActiveScene());
    mServer->Update(0.02f);
    EXPECT_EQ(mark + 1, SceneServer::GetTransformMark());
}

TEST_F(SceneServerTest, SceneScriptsTakeExactlyOneTextAndAnswerTrue)
{
    // The script setActiveScene answers true even when no scene is at the path, unlike the C++
    // SetActiveScene call in the previous test.
    EXPECT_TRUE(IsTrue(Call(*mServer, "setActiveScene", {std::string("/usr/nothing")})));
    EXPECT_FALSE(mServer->GetActiveScene());
    EXPECT_TRUE(
        IsFalse(Call(*mServer, "createScene", {std::string("/usr/a"), std::string("/usr/b")})));
    EXPECT_TRUE(IsFalse(Call(*mServer, "createScene", {})));
    EXPECT_TRUE(IsFalse(Call(*mServer, "createScene", {true})));
    EXPECT_TRUE(IsFalse(Call(*mServer, "setActiveScene", {})));
    EXPECT_TRUE(IsFalse(Call(*mServer, "initSceneImporter", {})));
    // The rejected calls created nothing at either path.
    EXPECT_FALSE(mCore->Test("/usr/a"));
    EXPECT_FALSE(mCore->Test("/usr/b"));

    // createScene both builds the scene and makes it the active one.
    EXPECT_TRUE(IsTrue(Call(*mServer, "createScene", {std::string("/usr/a")})));
    EXPECT_EQ(mCore->Get("/usr/a"), mServer->GetActiveScene());
    EXPECT_TRUE(IsTrue(Call(*mServer, "setActiveScene", {std::string("/usr/scene")})));
    EXPECT_EQ(ActiveScene(), mServer->GetActiveScene());
}

class SceneServerPhysicsTest : public SceneServerTest
{
protected:
    // The first step fills the cache; afterwards only the server holds the space.
    boost::weak_ptr<rizivu::Space> CachedDetachedSpace()
    {
        boost::shared_ptr<rizivu::Space> space =
            Add<rizivu::Space>(ActiveScene(), "rizivu/Space", "space");
        mServer->Update(0.02f);
        space->Unlink();
        // The weak pointer lets the caller see when the server's cache lets the space go.
        return space;
    }
};

TEST_F(SceneServerPhysicsTest, SpaceAndWorldAreFoundByClassNotByName)
{
    boost::shared_ptr<Scene> scene = ActiveScene();
    // A pass that finds neither must not stop later passes from looking.
    mServer->Update(0.02f);
    // The world is named "Space" and the space "foo", so a lookup by name would pick the wrong
    // node or none.
    boost::shared_ptr<rizivu::World> world = Add<rizivu::World>(scene, "rizivu/World", "Space");
    boost::shared_ptr<rizivu::Space> space = Add<rizivu::Space>(scene, "rizivu/Space", "foo");
    boost::shared_ptr<Transform> ball = Add<Transform>(scene, "rizivu/Transform");
    ball->SetLocalPos(Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Body> body = Add<rizivu::Body>(ball, "rizivu/Body");
    // Gravity of -10 along z, so one 0.02 step gives a velocity of -10 × 0.02 = -0.2.
    Call(*world, "setGravity", {0.0f, 0.0f, -10.0f});

    // The world is stepped once per pass: one step of free fall.
    mServer->Update(0.02f);
    EXPECT_NEAR(-0.2f, body->GetVelocity()[2], 1e-6f);
    // The ball moves at the new velocity, -0.2 × 0.02 = -0.004, so the velocity is updated before
    // the position.
    EXPECT_NEAR(1.0f - 0.004f, ball->GetWorldTransform().Pos()[2], 1e-6f);
    EXPECT_EQ("", TakeErrors());
}

TEST_F(SceneServerPhysicsTest, CollisionRunsBeforeTheWorldStep)
{
    // A sphere sunk 5 cm into the ground, without gravity: only a contact made before the step
    // can push it out during that step. The names mislead on purpose.
    boost::shared_ptr<Scene> scene = ActiveScene();
    Add<rizivu::World>(scene, "rizivu/World", "Space");
    Add<rizivu::Space>(scene, "rizivu/Space", "foo");
    boost::shared_ptr<rizivu::PlaneCollider> ground =
        Add<rizivu::PlaneCollider>(scene, "rizivu/PlaneCollider");
    ground->SetParams(0, 0, 1, 0);
    boost::shared_ptr<Transform> ball = Add<Transform>(scene, "rizivu/Transform");
    ball->SetLocalPos(Vector3f(0, 0, 0.05f));
    boost::shared_ptr<rizivu::Body> body = Add<rizivu::Body>(ball, "rizivu/Body");
    // A center 0.05 above the ground with a radius of 0.1 leaves the sphere 0.05 deep.
    Add<rizivu::SphereCollider>(ball, "rizivu/SphereCollider")->SetRadius(0.1f);

    mServer->Update(0.02f);
    // An upward velocity above 0.1 after one step shows that the contact took part in that step.
    EXPECT_GT(body->GetVelocity()[2], 0.1f);
    EXPECT_EQ("", TakeErrors());
}

TEST_F(SceneServerPhysicsTest, TheCacheKeepsItsSpaceUntilTheSceneChanges)
{
    boost::weak_ptr<rizivu::Space> space = CachedDetachedSpace();
    EXPECT_FALSE(space.expired());
    // Creating another scene drops the cached space, so the weak pointer expires.
    EXPECT_TRUE(mServer->CreateScene("/usr/other"));
    EXPECT_TRUE(space.expired());

    mServer->SetActiveScene("/usr/scene");
    space = CachedDetachedSpace();
    EXPECT_FALSE(space.expired());
    // Setting the same path again also clears the cache, even though the active scene does not
    // change.
    mServer->SetActiveScene("/usr/scene");
    EXPECT_TRUE(space.expired());

    space = CachedDetachedSpace();
    // Unlinking the server itself releases the cache as well.
    mServer->Unlink();
    EXPECT_TRUE(space.expired());
    EXPECT_EQ("", TakeErrors());
}

// The cache outlives an unlink; the space without its handle only says so.
TEST_F(SceneServerPhysicsTest, ACachedSpaceThatLostItsHandleIsSurvived)
{
    boost::weak_ptr<rizivu::Space> space = CachedDetachedSpace();
    ForgetLog();
    // The detached space is still stepped from the cache; the only trace is one logged error, and
    // the step completes.
    mServer->Update(0.02f);
    EXPECT_EQ("(Space) ERROR: no ODE space to collide at 'space/'\n", TakeErrors());
}

} // namespace
