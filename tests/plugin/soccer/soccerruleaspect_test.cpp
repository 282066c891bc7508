// The referee on a 30 m by 20 m field: restarts, goals, clearing players, halves and the end.
#include "matchfixture.h"

#include <rizivu/agentaspect/agentaspect.h>
#include <soccer/agentstate/agentstate.h>
#include <zoro/randomengine.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Height used for every ball position and restart spot; the vector overload of ExpectAt checks it
// in z as well.
const float kBallZ = 0.111f;

class RefereeTest : public MatchFixture
{
protected:
    // The field is 30 by 20, so the goal lines lie at x = ±15 and the side lines at y = ±10. The
    // settings are defined before Link, so the aspects see them.
    RefereeTest()
    {
        DefineSoccerVar("FieldLength", "30.0");
        DefineSoccerVar("FieldWidth", "20.0");
        DefineRecorderVars();
        MakeBallAndGoals(zoro::Vector3f(0, 0, kBallZ));
    }

    // Refreshing the referee here lets it pick up the settings and nodes made so far before its
    // first step. ForgetLog drops the setup messages so that TakeErrors sees only the test's own.
    void Link()
    {
        MakeAspects();
        referee->UpdateCachedInternal();
        ForgetLog();
    }

    // One simulation step of the three aspects, in their order below the game control server.
    void RefStep(float deltaTime)
    {
        gameState->Update(deltaTime);
        ballState->Update(deltaTime);
        referee->Update(deltaTime);
    }

    void PlayOn()
    {
        gameState->SetPlayMode(PM_PlayOn);
        // Advancing one second puts later touches after the mode change, and touches at the time
        // of the change do not count.
        gameState->Update(1);
    }

    // The toucher plays the ball to pos; one scene step places the ball node there.
    void PlayBallTo(const Player& toucher, const zoro::Vector3f& pos)
    {
        // The half second places the touch after any earlier mode change; RefStep(0) then judges
        // without moving the clock.
        gameState->Update(0.5f);
        Touch(ballRecorder, ColliderOf(toucher.torso));
        ballBody->SetPosition(pos);
        Step();
        RefStep(0);
    }

    static void ExpectAt(const boost::shared_ptr<rizivu::Body>& body, float x, float y)
    {
        const zoro::Vector3f pos = body->GetPosition();
        // A tolerance of 1e-3 absorbs float rounding of the placed positions.
        EXPECT_NEAR(pos.x(), x, 1e-3);
        EXPECT_NEAR(pos.y(), y, 1e-3);
    }

    static void ExpectAt(const boost::shared_ptr<rizivu::Body>& body, const zoro::Vector3f& at)
    {
        ExpectAt(body, at.x(), at.y());
        EXPECT_NEAR(body->GetPosition().z(), at.z(), 1e-3);
    }
};

TEST_F(RefereeTest, BallsOverTheLinesGiveRestartsAtTheirSpots)
{
    struct Case
    {
        TTeamIndex team;
        zoro::Vector3f out;
        TPlayMode mode;
        zoro::Vector3f spot;
    };
    // Trace for the first case: left touched last, and x = 15.5 lies beyond the right goal line at
    // 15, so right gets a goal kick at (14, 0). Left over its own line at -15.5 with y < 0 gives
    // right a corner at (-14.95, -9.95). y = ±10.5 crosses a side line, and the kick-in is taken
    // where the ball left, on y = ±10.
    const Case cases[] = {
        {TI_LEFT, zoro::Vector3f(15.5f, 1, kBallZ), PM_GOAL_KICK_RIGHT,
         zoro::Vector3f(14, 0, kBallZ)},
        {TI_LEFT, zoro::Vector3f(-15.5f, -1, kBallZ), PM_CORNER_KICK_RIGHT,
         zoro::Vector3f(-14.95f, -9.95f, kBallZ)},
        {TI_RIGHT, zoro::Vector3f(-15.5f, 1, kBallZ), PM_GOAL_KICK_LEFT,
         zoro::Vector3f(-14, 0, kBallZ)},
        {TI_RIGHT, zoro::Vector3f(15.5f, 3, kBallZ), PM_CORNER_KICK_LEFT,
         zoro::Vector3f(14.95f, 9.95f, kBallZ)},
        {TI_RIGHT, zoro::Vector3f(3, 10.5f, kBallZ), PM_KickIn_Left, zoro::Vector3f(3, 10, kBallZ)},
        {TI_LEFT, zoro::Vector3f(3, -10.5f, kBallZ), PM_KickIn_Right,
         zoro::Vector3f(3, -10, kBallZ)},
    };
    Link();
    Player left = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(-5, 0, 0.3f));
    Player right = AddPlayer(2, TI_RIGHT, 1, zoro::Vector3f(5, 0, 0.3f));
    Step();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PlayOn();
        // Before each case the ball is placed inside the field near the side line of the case's y
        // sign and judged once, so every crossing starts from inside.
        ballBody->SetPosition(zoro::Vector3f(3, c.out.y() > 0 ? 9.9f : -9.9f, kBallZ));
        Step();
        RefStep(0);
        PlayBallTo(c.team == TI_LEFT ? left : right, c.out);
        ASSERT_EQ(gameState->GetPlayMode(), c.mode);
        // After the pause the untouched restart holds the ball on its spot.
        RefStep(1);
        ExpectAt(ballBody, c.spot);
    }
}

TEST_F(RefereeTest, KickInClearsOpponentsAfterThePauseAndHoldsTheBall)
{
    Link();
    Player toucher = AddPlayer(1, TI_RIGHT, 1, zoro::Vector3f(-10, -8, kBallZ));
    Player first = AddPlayer(2, TI_RIGHT, 2, zoro::Vector3f(5, 8, kBallZ));
    Player second = AddPlayer(3, TI_RIGHT, 3, zoro::Vector3f(6, 8, kBallZ));
    Step();
    PlayOn();
    ballBody->SetPosition(zoro::Vector3f(3, 9.9f, kBallZ));
    Step();
    RefStep(0);
    PlayBallTo(toucher, zoro::Vector3f(3, 10.5f, kBallZ));
    ASSERT_EQ(gameState->GetPlayMode(), PM_KickIn_Left);

    // After half a second of the kick-in nobody has moved yet; the clearing comes once a full
    // second has passed.
    RefStep(0.5f);
    ExpectAt(first.torsoBody, 5, 8);
    ExpectAt(second.torsoBody, 6, 8);
    // Seeding the engine right before the clearing step makes the offsets repeatable. Each cleared
    // player keeps its x and ends at y = 10 − (15.15 + 2·draw), taking the first and second draw
    // in turn. The toucher, far from the ball, stays where it was.
    zoro::RandomEngine::instance(5489);
    RefStep(0.5f);
    ExpectAt(first.torsoBody, 5, 10 - (15.15f + 2 * 0.8147236704826355f));
    ExpectAt(second.torsoBody, 6, 10 - (15.15f + 2 * 0.13547700643539429f));
    ExpectAt(toucher.torsoBody, -10, -8);
    ExpectAt(ballBody, zoro::Vector3f(3, 10, kBallZ));
    EXPECT_EQ(gameState->GetPlayMode(), PM_KickIn_Left);

    RefStep(0.5f);
    // A touch by a player after the pause, followed by a short step, starts play; the referee logs
    // that at error level.
    Touch(ballRecorder, ColliderOf(first.torso));
    RefStep(0.02f);
    EXPECT_EQ(gameState->GetPlayMode(), PM_PlayOn);
    EXPECT_EQ(TakeErrors(), "ERROR: (SoccerRuleAspect) Set Playmode to playon\n");
}

TEST_F(RefereeTest, GoalScoresAndKicksOffAfterThePause)
{
    Link();
    Player left = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(-5, 0, 0.3f));
    Step();
    PlayOn();
    // A ball touching the left goal scores for the right team.
    Touch(leftGoal, ColliderOf(ball));
    RefStep(0);
    EXPECT_EQ(gameState->GetScore(TI_RIGHT), 1);
    EXPECT_EQ(gameState->GetPlayMode(), PM_Goal_Right);
    ballBody->SetPosition(zoro::Vector3f(-16, 0, kBallZ));
    // Play stays in the goal mode for 2.9 s. At a total of 3.0 s it turns into kick-off for the
    // conceding left team, with the ball back at the centre although it lay outside at x = -16.
    RefStep(2.9f);
    EXPECT_EQ(gameState->GetPlayMode(), PM_Goal_Right);
    RefStep(0.1f);
    EXPECT_EQ(gameState->GetPlayMode(), PM_KickOff_Left);
    ExpectAt(ballBody, zoro::Vector3f(0, 0, kBallZ));

    // A touch at the time of the mode change does not start play; a later one does.
    Touch(ballRecorder, ColliderOf(left.torso));
    RefStep(0);
    EXPECT_EQ(gameState->GetPlayMode(), PM_KickOff_Left);
    // Advancing 0.1 s makes the second touch later than the mode change.
    gameState->Update(0.1f);
    Touch(ballRecorder, ColliderOf(left.torso));
    RefStep(0);
    EXPECT_EQ(gameState->GetPlayMode(), PM_PlayOn);
}

TEST_F(RefereeTest, HalfTimeAndTheEnd)
{
    Link();
    PlayOn();
    // With PlayOn's one second and 134 more, the first half ends: the game switches to
    // BeforeKickOff in the second half.
    gameState->Update(134);
    RefStep(0);
    EXPECT_EQ(gameState->GetPlayMode(), PM_BeforeKickOff);
    EXPECT_EQ(gameState->GetGameHalf(), GH_SECOND);

    gameState->SetPlayMode(PM_PlayOn);
    gameState->Update(134.9f);
    // The second half ends the same way, in GameOver.
    RefStep(0.1f);
    EXPECT_EQ(gameState->GetPlayMode(), PM_GameOver);
    // The game control server reports finished only after ten more seconds: 9.9 s is not enough
    // and 0.1 s more is.
    RefStep(9.9f);
    EXPECT_FALSE(mGameControl->IsFinished());
    RefStep(0.1f);
    EXPECT_TRUE(mGameControl->IsFinished());
}

TEST_F(RefereeTest, SingleHalfEndsTheGameAtHalfTime)
{
    // With SingleHalfTime the same elapsed time ends the game while still in the first half.
    DefineSoccerVar("SingleHalfTime", "true");
    Link();
    PlayOn();
    gameState->Update(134);
    RefStep(0);
    EXPECT_EQ(gameState->GetPlayMode(), PM_GameOver);
    EXPECT_EQ(gameState->GetGameHalf(), GH_FIRST);
}

TEST_F(RefereeTest, BeforeKickOffWaitsForAgents)
{
    DefineSoccerVar("AutomaticKickOff", "true");
    Link();
    ballBody->SetPosition(zoro::Vector3f(4, 4, kBallZ));
    // With no agent connected, automatic kick-off waits and leaves the ball where it was put.
    RefStep(2);
    EXPECT_EQ(gameState->GetPlayMode(), PM_BeforeKickOff);
    ExpectAt(ballBody, 4, 4);

    // Once a player exists the ball returns to the centre, the left player is moved to x below
    // -15.14, and the mode leaves BeforeKickOff.
    Player left = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(5, 0, 0.3f));
    Step();
    RefStep(0);
    ExpectAt(ballBody, zoro::Vector3f(0, 0, kBallZ));
    EXPECT_LT(left.torsoBody->GetPosition().x(), -15.14f);
    EXPECT_NE(gameState->GetPlayMode(), PM_BeforeKickOff);
}

TEST_F(RefereeTest, UnplayedKickInBecomesADropBallOnlyWithADropTime)
{
    for (const char* dropTime : {"0.0", "15.0"})
    {
        SCOPED_TRACE(dropTime);
        DefineSoccerVar("RuleDropBallTime", dropTime);
        Link();
        gameState->SetPlayMode(PM_KickIn_Left);
        // 15 s of kick-in is not yet past the 15 s drop time; another half second is. With "0.0"
        // no drop ball ever happens.
        RefStep(15);
        EXPECT_EQ(gameState->GetPlayMode(), PM_KickIn_Left);
        RefStep(0.5f);
        EXPECT_EQ(gameState->GetPlayMode(), dropTime[0] == '0' ? PM_KickIn_Left : PM_PlayOn);
        // Unlinking the three aspects lets the next pass link new ones that read its drop time.
        referee->Unlink();
        ballState->Unlink();
        gameState->Unlink();
    }
}

TEST_F(RefereeTest, UnknownModeIsLogged)
{
    Link();
    // 99 lies outside the play modes, and the log names the number.
    gameState->SetPlayMode(static_cast<TPlayMode>(99));
    RefStep(0);
    EXPECT_EQ(TakeErrors(), "ERROR: (SoccerRuleAspect) unknown play mode 99\n");
}

TEST_F(RefereeTest, FirstBeforeKickOffStepOfTheProcessReadsTheSettingsAgain)
{
    Link();
    AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(-5, 0, 0.3f));
    Step();
    // Changed after Link and still read, at the first BeforeKickOff step.
    DefineSoccerVar("AutomaticKickOff", "true");
    RefStep(2);
    EXPECT_NE(gameState->GetPlayMode(), PM_BeforeKickOff);

    // A second referee's first step reads nothing more.
    gameState->SetPlayMode(PM_BeforeKickOff);
    referee->Unlink();
    DefineSoccerVar("AutomaticKickOff", "false");
    // The new referee keeps the false it sees at creation, so setting true afterwards leaves the
    // game in BeforeKickOff.
    referee = AddAspect<SoccerRuleAspect>("SoccerRuleAspect");
    DefineSoccerVar("AutomaticKickOff", "true");
    RefStep(2);
    EXPECT_EQ(gameState->GetPlayMode(), PM_BeforeKickOff);
}

TEST_F(RefereeTest, AReplacedGameControlServerIsFoundAgain)
{
    Link();
    RefStep(0);
    for (const boost::shared_ptr<dazozoziz::Leaf>& aspect :
         {boost::static_pointer_cast<dazozoziz::Leaf>(referee),
          boost::static_pointer_cast<dazozoziz::Leaf>(ballState),
          boost::static_pointer_cast<dazozoziz::Leaf>(gameState)})
    {
        // All three aspects and then the server are unlinked and released before a new server is
        // made and linked.
        aspect->Unlink();
    }
    mGameControl->Unlink();
    mGameControl.reset();
    MakeGameControlServer();
    Link();
    // Clearing the caches after relinking makes later lookups find the new server instead of the
    // released one.
    SoccerBase::ResetCaches();
    AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(5, 0, 0.3f));
    Step();
    ForgetLog();
    RefStep(0);
    // The kick-off that moves the ball to the centre shows that the referee reached the new server
    // and its agent.
    EXPECT_EQ(TakeErrors().find("can't get GameControlServer"), std::string::npos);
    ExpectAt(ballBody, zoro::Vector3f(0, 0, kBallZ));
}

TEST_F(RefereeTest, OddSettingsKeepEveryModeFinite)
{
    // Every setting is zero, negative or huge in turn, and every mode from BeforeKickOff to
    // FREE_KICK_RIGHT is stepped for 2 s; the ball position must stay finite throughout.
    for (const char* value : {"0.0", "-5.0", "1e30"})
    {
        SCOPED_TRACE(value);
        for (const char* key : {"BallRadius", "RuleGoalPauseTime", "RuleKickInPauseTime",
                                "RuleHalfTime", "RuleDropBallTime", "FieldLength", "FieldWidth",
                                "GoalWidth", "FreeKickDistance", "FreeKickMoveDist", "GoalKickDist",
                                "WaitBeforeKickOff", "PenaltyLength", "PenaltyWidth"})
        {
            DefineSoccerVar(key, value);
        }
        Link();
        // Players are added only in the first pass; later passes reuse agents 1 and 2.
        if (!mGameControl->GetAgentAspect(1))
        {
            AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(1, 1, 0.3f));
            AddPlayer(2, TI_RIGHT, 1, zoro::Vector3f(-1, 1, 0.3f));
            Step();
        }
        // A touch by the right player gives the modes that need a last toucher one.
        Touch(ballRecorder,
              ColliderOf(mGameControl->GetAgentAspect(2)->GetChild("space")->GetChild("body")));
        for (int mode = PM_BeforeKickOff; mode <= PM_FREE_KICK_RIGHT; ++mode)
        {
            gameState->SetPlayMode(static_cast<TPlayMode>(mode));
            RefStep(2);
            const zoro::Vector3f pos = ballBody->GetPosition();
            EXPECT_TRUE(std::isfinite(pos.x()) && std::isfinite(pos.y()) && std::isfinite(pos.z()))
                << mode;
        }
        referee->Unlink();
        ballState->Unlink();
        gameState->Unlink();
    }
}

TEST_F(RefereeTest, OperationsTheRulesLeaveUnused)
{
    Link();
    Player speaker = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(0, 0, 0.3f));
    Player mate = AddPlayer(2, TI_LEFT, 2, zoro::Vector3f(0, 10, 0.3f));
    Player opponent = AddPlayer(3, TI_RIGHT, 1, zoro::Vector3f(0, -10, 0.3f));
    Player farOff = AddPlayer(4, TI_RIGHT, 2, zoro::Vector3f(60, 0, 0.3f));
    Step();

    // A message that is too long reaches nobody, not even the speaker.
    referee->Broadcast("this one is too long!", zoro::Vector3f(0, 0, 0.3f), 1, TI_LEFT);
    std::string message;
    EXPECT_FALSE(speaker.state->GetSelfMessage(message));
    referee->Broadcast("hello", zoro::Vector3f(0, 0, 0.3f), 1, TI_LEFT);
    EXPECT_TRUE(speaker.state->GetSelfMessage(message));
    EXPECT_EQ(message, "hello");
    float direction = 0;
    ASSERT_TRUE(mate.state->GetMessage(message, direction, true));
    EXPECT_NEAR(direction, -90, 1e-3);
    // The opponent hears it from its own side of the field, turned by half a circle.
    ASSERT_TRUE(opponent.state->GetMessage(message, direction, false));
    EXPECT_NEAR(direction, -90, 1e-3);
    // The player at x = 60 is out of hearing range.
    EXPECT_FALSE(farOff.state->GetMessage(message, direction, false));

    EXPECT_EQ(referee->GetFieldSize(), zoro::Vector2f(30, 20));
    EXPECT_TRUE(referee->CheckOffside());

    gameState->SetPlayMode(PM_PlayOn);
    gameState->Update(2);
    // The kick is stamped with the game time after the two-second update, which is 2.
    ballState->UpdateLastKickingAgent(speaker.aspect);
    boost::shared_ptr<rizivu::AgentAspect> kicker;
    float time = 0;
    EXPECT_TRUE(ballState->GetLastKickingAgent(kicker, time));
    EXPECT_EQ(kicker, speaker.aspect);
    EXPECT_FLOAT_EQ(time, 2);

    // Beyond its own goal line a cleared left player moves along y instead.
    zoro::RandomEngine::instance(5489);
    // Clears the left players within 9.15 of (0, 5) to 15.15 away, with mate excepted so it stays
    // at (0, 10).
    referee->ClearPlayersWithException(zoro::Vector3f(0, 5, 0), 9.15f, 15.15f, TI_LEFT, mate.state);
    ExpectAt(speaker.torsoBody, 0, 5 - (15.15f + 2 * 0.8147236704826355f));
    ExpectAt(mate.torsoBody, 0, 10);

    gameState->SetPlayMode(PM_KickIn_Left);
    // A drop ball during a kick-in starts play at once.
    referee->DropBall();
    EXPECT_EQ(gameState->GetPlayMode(), PM_PlayOn);
}

} // namespace
