// The soccer helpers that need no agent: team and play-mode rules, the "Soccer." settings, and
// the servers, scene and ball they find and keep.
#include "support/soccerfixture.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/corecontext.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/ball/ball.h>
#include <soccer/soccerbase/soccerbase.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{

// A control aspect that does nothing on update, registered so that the game control server can
// create it by class name.
class RefereeAspect : public rizivu::ControlAspect
{
public:
    void Update(float) override {}
};

} // namespace

// The class object for RefereeAspect, with ControlAspect as its base class.
DECLARE_CLASS(RefereeAspect);
void Class_RefereeAspect::DefineClass()
{
    DefineBaseClass("rizivu/ControlAspect");
}

namespace
{

// The constructor builds no field and no servers; each test adds them itself, so lookups can be
// seen failing before they exist.
class SoccerBaseTest : public SoccerFixture
{
protected:
    SoccerBaseTest() : referee(New<rizivu::BaseNode>("rizivu/BaseNode"))
    {
        RegisterTestClass(new Class_RefereeAspect());
        referee->SetName("referee");
    }

    // The helpers log on behalf of this node.
    boost::shared_ptr<rizivu::BaseNode> referee;
};

TEST(SoccerRulesTest, PlayModeNamesInTheirTwoSpellings)
{
    const char* const names[] = {"BeforeKickOff",    "KickOff_Left",      "KickOff_Right",
                                 "PlayOn",           "KickIn_Left",       "KickIn_Right",
                                 "corner_kick_left", "corner_kick_right", "goal_kick_left",
                                 "goal_kick_right",  "offside_left",      "offside_right",
                                 "GameOver",         "Goal_Left",         "Goal_Right",
                                 "free_kick_left",   "free_kick_right"};
    // Modes 0 to 16 map to the names in this order, in their mixed spellings.
    for (int mode = 0; mode <= 16; ++mode)
    {
        EXPECT_EQ(SoccerBase::PlayMode2Str(static_cast<TPlayMode>(mode)), names[mode]) << mode;
    }
    // Past the last mode, negative values and the int minimum all give "unknown"; the minimum is
    // written as -2147483647 - 1 because 2147483648 does not fit in an int.
    for (int mode : {17, -1, 99, -2147483647 - 1})
    {
        EXPECT_EQ(SoccerBase::PlayMode2Str(static_cast<TPlayMode>(mode)), "unknown") << mode;
    }
}

TEST(SoccerRulesTest, OnlyTheRightTeamSeesTheFieldTurned)
{
    const zoro::Vector3f pos(1, 2, 3);
    // For the right team x and y are negated and z is kept, so flipping twice gives the position
    // back.
    EXPECT_EQ(SoccerBase::FlipView(pos, TI_RIGHT), zoro::Vector3f(-1, -2, 3));
    EXPECT_EQ(SoccerBase::FlipView(SoccerBase::FlipView(pos, TI_RIGHT), TI_RIGHT), pos);
    // Any other index, the left team, none or an undefined 7, leaves the position unchanged.
    for (int team : {static_cast<int>(TI_LEFT), static_cast<int>(TI_NONE), 7})
    {
        EXPECT_EQ(SoccerBase::FlipView(pos, static_cast<TTeamIndex>(team)), pos) << team;
    }
}

TEST(SoccerRulesTest, OpponentsOfLeftAndRightOnly)
{
    struct Case
    {
        int team;
        TTeamIndex opponent;
    };
    // Only left and right have opponents; TI_NONE and an undefined index both give TI_NONE.
    for (const Case& c : {Case{TI_LEFT, TI_RIGHT}, Case{TI_RIGHT, TI_LEFT}, Case{TI_NONE, TI_NONE},
                          Case{7, TI_NONE}})
    {
        EXPECT_EQ(SoccerBase::OpponentTeam(static_cast<TTeamIndex>(c.team)), c.opponent) << c.team;
    }
}

TEST_F(SoccerBaseTest, SoccerVariablesAreReadAtEachCall)
{
    DefineSoccerVar("FieldLength", "30.0");
    DefineSoccerVar("UseOffside", "true");
    // The quotes mark a string in the script; it is read back without them.
    DefineSoccerVar("RecorderName", "'kick.log'");
    float length = 0;
    EXPECT_TRUE(SoccerBase::GetSoccerVar(*referee, "FieldLength", length));
    EXPECT_EQ(length, 30);
    bool offside = false;
    EXPECT_TRUE(SoccerBase::GetSoccerVar(*referee, "UseOffside", offside));
    EXPECT_TRUE(offside);
    std::string recorder;
    EXPECT_TRUE(SoccerBase::GetSoccerVar(*referee, "RecorderName", recorder));
    EXPECT_EQ(recorder, "kick.log");

    // Redefining the variable changes the next read, so values are not cached.
    DefineSoccerVar("FieldLength", "20");
    EXPECT_TRUE(SoccerBase::GetSoccerVar(*referee, "FieldLength", length));
    EXPECT_EQ(length, 20);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerBaseTest, AMissingSoccerVariableKeepsTheDefault)
{
    DefineSoccerVar("NotANumber", "Float::NAN");
    DefineSoccerVar("Infinite", "-Float::INFINITY");
    DefineSoccerVar("Text", "'30'");
    // A value that is set names itself first.
    const std::pair<const char*, const char*> cases[] = {
        {"Foo", ""},
        {"NotANumber", "NaN"},
        {"Infinite", "-Infinity"},
        {"Text", "\"30\""},
    };
    // In each case the read fails and leaves the default 7 in place.
    for (const auto& [name, value] : cases)
    {
        SCOPED_TRACE(name);
        float read = 7;
        EXPECT_FALSE(SoccerBase::GetSoccerVar(*referee, name, read));
        EXPECT_EQ(read, 7);
        // A NaN, an infinity or a string in quotes counts as missing for a float read; an unset
        // name logs only the not-found line.
        const std::string set = *value == '\0'
                                    ? ""
                                    : std::string("(ScriptServer) ERROR: script variable 'Soccer.") +
                                          name + "' is " + value +
                                          ", which cannot be read as a finite number\n";
        EXPECT_EQ(TakeErrors(), set + "ERROR: (SoccerBase: referee) soccer variable '" + name +
                                    "' not found\n");
    }
    // Bool and string reads fail the same way and also keep their defaults.
    bool flag = true;
    EXPECT_FALSE(SoccerBase::GetSoccerVar(*referee, "Foo", flag));
    EXPECT_TRUE(flag);
    std::string text = "default";
    EXPECT_FALSE(SoccerBase::GetSoccerVar(*referee, "Foo", text));
    EXPECT_EQ(text, "default");
    EXPECT_EQ(TakeErrors(), "ERROR: (SoccerBase: referee) soccer variable 'Foo' not found\n"
                            "ERROR: (SoccerBase: referee) soccer variable 'Foo' not found\n");
}

TEST_F(SoccerBaseTest, WithoutASceneServerTheBallIsRetriedAndThenKept)
{
    boost::shared_ptr<Ball> ball;
    // Each missing piece is logged in turn: no scene server, so no active scene, so no ball
    // search.
    EXPECT_FALSE(SoccerBase::GetBall(*referee, ball));
    EXPECT_FALSE(ball);
    EXPECT_EQ(TakeErrors(), "Error: (SoccerBase: referee) scene server not found.\n"
                            "(SoccerBase) ERROR: referee, could not get SceneServer\n"
                            "(SoccerBase) ERROR: referee, could not get active scene.\n");

    // With the field built, the scene is found but it holds no ball yet.
    MakeField();
    EXPECT_FALSE(SoccerBase::GetBall(*referee, ball));
    EXPECT_EQ(TakeErrors(), "(SoccerBase) ERROR: referee, found no ball node\n");

    boost::shared_ptr<Ball> first = AddBall(zoro::Vector3f(0, 0, 0.042f));
    ASSERT_TRUE(SoccerBase::GetBall(*referee, ball));
    EXPECT_EQ(ball, first);

    // A replaced ball node goes unnoticed.
    first->UnlinkChildren();
    first->Unlink();
    boost::shared_ptr<Ball> second = AddBall(zoro::Vector3f(1, 0, 0.042f));
    // The first ball found stays cached, even though it is now unlinked.
    ASSERT_TRUE(SoccerBase::GetBall(*referee, ball));
    EXPECT_EQ(ball, first);
    EXPECT_EQ(TakeErrors(), "");

    // Only emptying the caches lets the new one be found (once nothing else holds the old
    // node, which the core's path cache would still name).
    first.reset();
    ball.reset();
    // Empties SoccerBase's own caches, so the next lookup searches the scene again.
    SoccerBase::ResetCaches();
    ASSERT_TRUE(SoccerBase::GetBall(*referee, ball));
    EXPECT_EQ(ball, second);
}

TEST_F(SoccerBaseTest, WithoutAnActiveSceneTheBallIsNotLookedFor)
{
    // A scene server created with no scene, so it reports none and no ball is searched for.
    mCore->CreateContext()->New("rizivu/SceneServer", "/sys/server/scene");
    boost::shared_ptr<Ball> ball;
    EXPECT_FALSE(SoccerBase::GetBall(*referee, ball));
    EXPECT_EQ(TakeErrors(), "ERROR: (SoccerBase: referee, SceneServer reports no active scene\n"
                            "(SoccerBase) ERROR: referee, could not get active scene.\n");
}

TEST_F(SoccerBaseTest, BallBodyAndColliderAreFoundByTheirNamesAndClasses)
{
    MakeField();
    // A ball whose "physics" and "geometry" are of the wrong classes.
    boost::shared_ptr<Ball> wrong = Add<Ball>(mScene, "Ball", "Ball");
    Add<rizivu::Transform>(wrong, "rizivu/Transform", "physics");
    Add<rizivu::Body>(wrong, "rizivu/Body", "geometry");
    boost::shared_ptr<rizivu::Body> body;
    boost::shared_ptr<rizivu::SphereCollider> sphere;
    // The body must be a Body named "physics" and the collider a SphereCollider named "geometry";
    // with the classes swapped both fail.
    EXPECT_FALSE(SoccerBase::GetBallBody(*referee, body));
    EXPECT_FALSE(SoccerBase::GetBallCollider(*referee, sphere));
    EXPECT_EQ(TakeErrors(), "(SoccerBase) ERROR: referee, found no ball body node\n"
                            "(SoccerBase) ERROR:referee, Ball got no SphereCollider node\n");

    wrong->UnlinkChildren();
    wrong->Unlink();
    // The ball AddBall builds has both children of the right classes.
    boost::shared_ptr<Ball> ball = AddBall(zoro::Vector3f(0, 0, 0.042f));
    ASSERT_TRUE(SoccerBase::GetBallBody(*referee, body));
    EXPECT_EQ(body, ball->GetChild("physics"));
    ASSERT_TRUE(SoccerBase::GetBallCollider(*referee, sphere));
    EXPECT_EQ(sphere, ball->GetChild("geometry"));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerBaseTest, EachBallLookupKeepsTheSceneItFirstSaw)
{
    MakeField();
    boost::shared_ptr<Ball> fieldBall = AddBall(zoro::Vector3f(0, 0, 0.042f));
    boost::shared_ptr<Ball> found;
    ASSERT_TRUE(SoccerBase::GetBall(*referee, found));

    // Creating a scene makes it the active one, as the check against mScene below shows.
    ASSERT_TRUE(mSceneServer->CreateScene("/usr/training"));
    boost::shared_ptr<Ball> trainingBall = AddBall(zoro::Vector3f(0, 0, 0.042f));
    boost::shared_ptr<rizivu::Body> body;
    // The first body lookup comes after the switch, so it finds the ball in the training scene.
    ASSERT_TRUE(SoccerBase::GetBallBody(*referee, body));
    EXPECT_EQ(body, trainingBall->GetChild("physics"));
    // The ball cached before the switch is still returned.
    ASSERT_TRUE(SoccerBase::GetBall(*referee, found));
    EXPECT_EQ(found, fieldBall);

    // The active scene itself is asked for at each call.
    boost::shared_ptr<rizivu::Scene> scene;
    ASSERT_TRUE(SoccerBase::GetActiveScene(*referee, scene));
    EXPECT_EQ(scene, mSceneServer->GetActiveScene());
    EXPECT_NE(scene, mScene);
}

TEST_F(SoccerBaseTest, TheSceneServerIsLookedUpAtEachCall)
{
    boost::shared_ptr<rizivu::SceneServer> server;
    EXPECT_FALSE(SoccerBase::GetSceneServer(*referee, server));
    EXPECT_EQ(TakeErrors(), "Error: (SoccerBase: referee) scene server not found.\n");
    MakeField();
    // No failure is kept: once the field exists the server is found.
    ASSERT_TRUE(SoccerBase::GetSceneServer(*referee, server));
    EXPECT_EQ(server, mSceneServer);
}

TEST_F(SoccerBaseTest, TheGameControlServerIsRetriedUntilFound)
{
    boost::shared_ptr<rizivu::GameControlServer> server;
    EXPECT_FALSE(SoccerBase::GetGameControlServer(*referee, server));
    EXPECT_EQ(TakeErrors(), "Error: (SoccerBase: referee found no GameControlServer\n");

    SoccerBase::TAgentStateList states;
    // GetAgentStates logs its own line after the failed server lookup.
    EXPECT_FALSE(SoccerBase::GetAgentStates(*referee, states, TI_NONE));
    EXPECT_EQ(TakeErrors(), "Error: (SoccerBase: referee found no GameControlServer\n"
                            "(SoccerBase) ERROR: can't get GameControlServer\n");

    // Once the server exists it is found, and the state list is empty because no agent is
    // connected.
    MakeGameControlServer();
    ASSERT_TRUE(SoccerBase::GetGameControlServer(*referee, server));
    EXPECT_EQ(server, mGameControl);
    EXPECT_TRUE(SoccerBase::GetAgentStates(*referee, states, TI_NONE));
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerBaseTest, ControlAspectsAreFoundBelowTheGameControlServer)
{
    MakeGameControlServer();
    EXPECT_FALSE(SoccerBase::GetControlAspect(*referee, "RefereeAspect"));
    EXPECT_EQ(TakeErrors(), "ERROR: (SoccerBase: referee) found no ControlAspect RefereeAspect\n");

    // The server creates the aspect below itself by its class name.
    ASSERT_TRUE(mGameControl->InitControlAspect("RefereeAspect"));
    boost::shared_ptr<rizivu::ControlAspect> aspect =
        SoccerBase::GetControlAspect(*referee, "RefereeAspect");
    // The aspect found is of the class registered in the constructor.
    EXPECT_TRUE(boost::dynamic_pointer_cast<RefereeAspect>(aspect));
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace
