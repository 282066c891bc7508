// The ball state: last toucher, ball on the field, last valid position and goal, and the
// ball's kicks reported to it.
#include "matchfixture.h"

#include <rizivu/agentaspect/agentaspect.h>
#include <soccer/agentstate/agentstate.h>

#include <gtest/gtest.h>

namespace
{

// The ball, at height 0.042, and the goals are built for every test. The aspects exist only after
// Link, so a test can act before or after they are linked.
class BallStateTest : public MatchFixture
{
protected:
    BallStateTest() { MakeBallAndGoals(zoro::Vector3f(0, 0, 0.042f)); }

    // The recorder variables are defined before the aspects are made, so the aspects find their
    // recorders. ForgetLog then drops the setup messages.
    void Link()
    {
        DefineRecorderVars();
        MakeAspects();
        ForgetLog();
    }

    // Moves the ball by its body and lets the scene place the ball node there.
    void PlaceBall(const zoro::Vector3f& pos)
    {
        ballBody->SetPosition(pos);
        // The step is what lets the scene move the ball node to the new body position, which the
        // ball state reads on Update.
        Step();
    }

    boost::shared_ptr<rizivu::AgentAspect> LastToucher(float& time)
    {
        boost::shared_ptr<rizivu::AgentAspect> agent;
        // The time of the touch is returned through the out parameter, and the agent is the return
        // value.
        ballState->GetLastCollidingAgent(agent, time);
        return agent;
    }
};

TEST_F(BallStateTest, OnFieldOnlyStrictlyInsideTheLines)
{
    Link();
    PlaceBall(zoro::Vector3f(10, 5, 0.042f));
    ballState->Update(0.02f);
    ASSERT_TRUE(ballState->GetBallOnField());
    const zoro::Vector3f inside = ballState->GetLastValidBallPosition();
    EXPECT_NEAR(inside.x(), 10, 1e-3);

    // At x = 50 the ball is no longer strictly inside, so the last valid position keeps its
    // earlier inside value.
    PlaceBall(zoro::Vector3f(50, 5, 0.042f));
    ballState->Update(0.02f);
    EXPECT_FALSE(ballState->GetBallOnField());
    EXPECT_EQ(ballState->GetLastValidBallPosition(), inside);

    // A point just inside both lines, such as (49.9, -31.9), counts as on the field, and it
    // updates the last valid position.
    PlaceBall(zoro::Vector3f(49.9f, -31.9f, 0.042f));
    ballState->Update(0.02f);
    EXPECT_TRUE(ballState->GetBallOnField());
    EXPECT_NEAR(ballState->GetLastValidBallPosition().x(), 49.9f, 1e-3);
    EXPECT_NEAR(ballState->GetLastValidBallPosition().y(), -31.9f, 1e-3);
}

TEST_F(BallStateTest, ToucherTakesTheGameTimeAndStaysWithoutANewTouch)
{
    Link();
    Player player = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(5, 5, 0.3f));
    Step();
    // Game time only runs after a kickoff, so this update brings the game time to 2.5. The touch
    // is then stamped with that time.
    gameState->KickOff(TI_LEFT);
    gameState->Update(2.5f);
    // This records the player's torso collider as touching the ball during this step.
    Touch(ballRecorder, ColliderOf(player.torso));
    ballState->Update(0.02f);
    float time = -1;
    EXPECT_EQ(LastToucher(time), player.aspect);
    EXPECT_FLOAT_EQ(time, 2.5f);
    // The update takes the recorded touches and empties the recorder.
    EXPECT_TRUE(ballRecorder->GetCollisionSet().empty());

    // Advancing the game clock with no new touch keeps both the toucher and its time of 2.5.
    gameState->Update(1);
    ballState->Update(0.02f);
    EXPECT_EQ(LastToucher(time), player.aspect);
    EXPECT_FLOAT_EQ(time, 2.5f);
}

TEST_F(BallStateTest, OneOfTwoTouchersInAStep)
{
    Link();
    Player first = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(5, 5, 0.3f));
    Player second = AddPlayer(2, TI_RIGHT, 1, zoro::Vector3f(-5, 5, 0.3f));
    Touch(ballRecorder, ColliderOf(first.torso));
    Touch(ballRecorder, ColliderOf(second.torso));
    ballState->Update(0.02f);
    float time = 0;
    boost::shared_ptr<rizivu::AgentAspect> toucher = LastToucher(time);
    // Either player is accepted, because the test does not fix which of two touches in one step
    // wins.
    EXPECT_TRUE(toucher == first.aspect || toucher == second.aspect);
}

TEST_F(BallStateTest, LeftGoalWinsForOneStep)
{
    Link();
    // Both goals are touched in the same step, and the left goal wins.
    Touch(leftGoal, ColliderOf(ball));
    Touch(rightGoal, ColliderOf(ball));
    ballState->Update(0.02f);
    EXPECT_EQ(ballState->GetGoalState(), TI_LEFT);
    EXPECT_TRUE(leftGoal->GetCollisionSet().empty());
    EXPECT_TRUE(rightGoal->GetCollisionSet().empty());
    // The goal state lasts for one update only. With no new touches it drops back to TI_NONE.
    ballState->Update(0.02f);
    EXPECT_EQ(ballState->GetGoalState(), TI_NONE);

    Touch(rightGoal, ColliderOf(ball));
    ballState->Update(0.02f);
    EXPECT_EQ(ballState->GetGoalState(), TI_RIGHT);
}

TEST_F(BallStateTest, WithoutAGoalRecorderNothingUpdates)
{
    // Only the ball and right goal recorders are defined, so the left goal recorder is missing
    // when the aspects are made.
    DefineSoccerVar("BallRecorder", "'Ball/geometry/recorder'");
    DefineSoccerVar("RightGoalRecorder", "'rightgoal/geometry/recorder'");
    MakeAspects();
    const std::string errors = TakeErrors();
    EXPECT_NE(errors.find("ERROR: (SoccerBase: BallStateAspect) soccer variable "
                          "'LeftGoalRecorder' not found\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(
        errors.find("(SoccerControlAspect) found no left goal collision recorder in path: \n"),
        std::string::npos)
        << errors;
    Touch(leftGoal, ColliderOf(ball));
    ballState->Update(0.02f);
    // With a recorder missing, the update changes nothing: the ball is not on the field and there
    // is no goal.
    EXPECT_FALSE(ballState->GetBallOnField());
    EXPECT_EQ(ballState->GetGoalState(), TI_NONE);
}

TEST_F(BallStateTest, AKickReportsTheKickerOncePerStepOnceTheBallStateExists)
{
    Player player = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(5, 5, 0.3f));
    // The kick is stored before any ball state exists, and the first Step applies it while no ball
    // state is linked.
    ball->SetAcceleration(2, zoro::Vector3f(1, 0, 0), zoro::Vector3f(0, 0, 0), player.aspect);
    Step();
    Link();
    // After Link, the next step reports the kicker to the ball state as the last toucher. The
    // positive x velocity shows that the force was applied.
    Step();
    float time = -1;
    EXPECT_EQ(LastToucher(time), player.aspect);
    EXPECT_GT(ballBody->GetVelocity().x(), 0);
}

TEST_F(BallStateTest, UnlinkedAgentStateReturnsItsUniform)
{
    Player other = AddPlayer(2, TI_LEFT, 3, zoro::Vector3f(5, 5, 0.3f));
    ForgetLog();
    // Unlinking with no game state aspect present logs the two errors checked below.
    other.state->Unlink();
    EXPECT_EQ(TakeErrors(), "Error: (SoccerBase: AgentState) found no GameStateAspect\n"
                            "ERROR: (AgentState::OnUnlink) could not get game state\n");

    Link();
    Player player = AddPlayer(1, TI_LEFT, 7, zoro::Vector3f(5, 5, 0.3f));
    ASSERT_TRUE(gameState->InsertUnum(TI_LEFT, 7));
    // Unlinking the player's state returns uniform 7 to the left team. After that, 1 is the lowest
    // free number and 7 can be inserted again.
    player.state->Unlink();
    EXPECT_EQ(gameState->RequestUniformNumber(TI_LEFT), 1);
    EXPECT_TRUE(gameState->InsertUnum(TI_LEFT, 7));
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace
