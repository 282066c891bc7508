/*
 * Builds soccer scenes for tests on top of the simulation fixture and keeps each test from leaking
 * state into the next. The constructor registers the soccer, simulation and fixture effector
 * classes in the fixture's core and clears the SoccerBase caches, and the destructor clears them
 * again, drops the Ruby Soccer module and unlinks the game control server tree. MakeField must run
 * before AddBall, since it creates mSceneServer and the active scene. MakeGameControlServer must
 * run before AddPlayer, which otherwise returns an empty Player. DefineSoccerVar defines the Ruby
 * functions that soccer settings are read from.
 */
#include "soccerfixture.h"

#include "../../../lib/rizivu/support/simulationfixture.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/ball/ball.h>
#include <soccer/objectstate/objectstate.h>
#include <soccer/soccerbase/soccerbase.h>
#include <soccer/soccernode/soccernode.h>

#include <gtest/gtest.h>

namespace
{

// Every connected agent gets one first effector; this one accepts no command.
class FixtureCreateEffector : public rizivu::Effector
{
public:
    // GetActionObject returns an empty pointer for every predicate, so no command turns into an
    // action.
    std::string GetPredicate() override { return "fixture"; }
    boost::shared_ptr<rizivu::ActionObject> GetActionObject(const rizivu::Predicate&) override
    {
        return boost::shared_ptr<rizivu::ActionObject>();
    }
};

} // namespace

// Registered under "/" so that InitEffector can create it by its bare name.
DECLARE_CLASS(FixtureCreateEffector);
void Class_FixtureCreateEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}

// Registered at "/" so that bare class paths such as "AgentState" create them.
void RegisterSoccerClasses(dazozoziz::Core& core)
{
    core.RegisterClassObject(new Class_AgentState(), "/");
    core.RegisterClassObject(new Class_ObjectState(), "/");
    core.RegisterClassObject(new Class_SoccerNode(), "/");
    core.RegisterClassObject(new Class_Ball(), "/");
}

void RegisterFixtureCreateEffector(dazozoziz::Core& core)
{
    core.RegisterClassObject(new Class_FixtureCreateEffector(), "/");
}

// Registers into the base fixture's core before any test creates nodes by these class paths.
SoccerFixture::SoccerFixture()
{
    RegisterSimulationClasses(*mCore);
    RegisterSoccerClasses(*mCore);
    RegisterFixtureCreateEffector(*mCore);
    // Another test of the process may have filled them.
    SoccerBase::ResetCaches();
}

SoccerFixture::~SoccerFixture()
{
    // Clearing the caches keeps this test's nodes from being handed to the next test.
    SoccerBase::ResetCaches();
    // Removes the Soccer module, and with it every DefineSoccerVar value, so settings do not carry
    // over; it does nothing when the module was never defined.
    mCore->GetScriptServer()->Eval("Object.send(:remove_const, :Soccer) if defined?(Soccer)");
    boost::shared_ptr<dazozoziz::Leaf> gameControl = mCore->Get("/sys/server/gamecontrol");
    if (gameControl)
    {
        gameControl->UnlinkChildren();
        gameControl->Unlink();
    }
}

void SoccerFixture::MakeField()
{
    mSceneServer = MakeSceneServer();
    mScene = ActiveScene();
    mWorld = Add<rizivu::World>(mScene, "rizivu/World", "world");
    mSpace = Add<rizivu::Space>(mScene, "rizivu/Space", "space");
}

// EXPECT_TRUE records a failure but lets the test go on, and a null server is returned then.
boost::shared_ptr<rizivu::GameControlServer> SoccerFixture::MakeGameControlServer()
{
    mGameControl = boost::dynamic_pointer_cast<rizivu::GameControlServer>(
        mCore->CreateContext()->New("rizivu/GameControlServer", "/sys/server/gamecontrol"));
    EXPECT_TRUE(mGameControl);
    if (mGameControl)
    {
        mGameControl->InitEffector("FixtureCreateEffector");
    }
    return mGameControl;
}

SoccerFixture::Player SoccerFixture::AddPlayer(int id, TTeamIndex team, int unum,
                                               const zoro::Vector3f& torsoPos)
{
    Player player;
    // The && skips AgentConnect when there is no server. A missing server or aspect returns a
    // Player whose members are left empty.
    EXPECT_TRUE(mGameControl && mGameControl->AgentConnect(id)) << "agent " << id;
    if (!mGameControl)
    {
        return player;
    }
    player.aspect = mGameControl->GetAgentAspect(id);
    if (!player.aspect)
    {
        return player;
    }
    player.space = Add<rizivu::Space>(player.aspect, "rizivu/Space", "space");
    player.torso = AddRigidPart(player.space, "body", torsoPos);
    // The "physics" child that AddRigidPart created for the torso.
    player.torsoBody = boost::dynamic_pointer_cast<rizivu::Body>(player.torso->GetChild("physics"));
    player.state = Add<AgentState>(player.torso, "AgentState", "AgentState");
    player.state->SetTeamIndex(team);
    player.state->SetUniformNumber(unum);
    return player;
}

// The new part goes into the player's space beside the torso, not below it; the return value is
// its body.
boost::shared_ptr<rizivu::Body>
SoccerFixture::AddPart(const Player& player, const std::string& name, const zoro::Vector3f& pos)
{
    return boost::dynamic_pointer_cast<rizivu::Body>(
        AddRigidPart(player.space, name, pos)->GetChild("physics"));
}

boost::shared_ptr<rizivu::Transform>
SoccerFixture::AddRigidPart(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                            const std::string& name, const zoro::Vector3f& pos)
{
    // A 0.1 cube with total mass 1 and a box collider of the same lengths, placed at pos relative
    // to parent.
    const zoro::Vector3f size(0.1f, 0.1f, 0.1f);
    boost::shared_ptr<rizivu::Transform> part =
        Add<rizivu::Transform>(parent, "rizivu/Transform", name);
    part->SetLocalPos(pos);
    Add<rizivu::Body>(part, "rizivu/Body", "physics")->SetBoxTotal(1.0f, size);
    Add<rizivu::BoxCollider>(part, "rizivu/BoxCollider", "geometry")->SetBoxLengths(size);
    return part;
}

boost::shared_ptr<Ball> SoccerFixture::AddBall(const zoro::Vector3f& pos)
{
    // The ball gets a radius of 0.042 and a total mass of 0.026, and it is named "Ball" below the
    // active scene.
    const float radius = 0.042f;
    boost::shared_ptr<Ball> ball = Add<Ball>(mSceneServer->GetActiveScene(), "Ball", "Ball");
    ball->SetLocalPos(pos);
    Add<rizivu::Body>(ball, "rizivu/Body", "physics")->SetSphereTotal(0.026f, radius);
    Add<rizivu::SphereCollider>(ball, "rizivu/SphereCollider", "geometry")->SetRadius(radius);
    return ball;
}

void SoccerFixture::Step(float deltaTime)
{
    // In the referee tests this step carries a body position over to its node.
    mSceneServer->Update(deltaTime);
}

void SoccerFixture::DefineSoccerVar(const std::string& name, const std::string& value)
{
    // value is pasted in as Ruby source, so "30.0" becomes a float and "true" a boolean. Reopening
    // the module replaces an earlier definition of the same name, and a failed Eval fails the
    // test.
    ASSERT_TRUE(mCore->GetScriptServer()->Eval("module Soccer; def self." + name + "; " + value +
                                               "; end; end"));
}
