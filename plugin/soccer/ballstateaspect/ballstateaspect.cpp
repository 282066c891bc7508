/*
 * Each step, Update reads the contact recorders for the ball and both goals and then clears them,
 * so every query sees only the contacts of the latest step. The ball's position is checked against
 * half the field length in x and half the width in y, and the last position on the field is kept.
 * Ball::PrePhysicsUpdateInternal also sets the colliding agent while a kick acts. The kicking
 * agent is set only through UpdateLastKickingAgent.
 */
#include <soccer/ballstateaspect/ballstateaspect.h>

#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/physicsserver/recorderhandler.h>
#include <soccer/ball/ball.h>
#include <soccer/gamestateaspect/gamestateaspect.h>
#include <soccer/soccerbase/soccerbase.h>
#include <zoro/matrix.h>

#include <boost/pointer_cast.hpp>

#include <cmath>

BallStateAspect::BallStateAspect()
    : mLastAgentCollisionTime(0), mLastAgentKickTime(0), mBallOnField(false),
      mLastValidBallPos(0, 0, 0), mGoalState(TI_NONE), mHalfFieldLength(50), mHalfFieldWidth(32)
{
}

BallStateAspect::~BallStateAspect() = default;

void BallStateAspect::OnLink()
{
    SoccerControlAspect::OnLink();
    SoccerBase::GetBall(*this, mBall);
    mBallRecorder = GetBallRecorder();
    mLeftGoalRecorder = GetLeftGoalRecorder();
    mRightGoalRecorder = GetRightGoalRecorder();
    GetControlAspect(mGameState, "GameStateAspect");

    // The preset 64 and 100 are kept when the settings are not found, which gives half sizes of 32
    // and 50.
    float fieldWidth = 64;
    SoccerBase::GetSoccerVar(*this, "FieldWidth", fieldWidth);
    float fieldLength = 100;
    SoccerBase::GetSoccerVar(*this, "FieldLength", fieldLength);
    mHalfFieldWidth = fieldWidth / 2;
    mHalfFieldLength = fieldLength / 2;
}

void BallStateAspect::OnUnlink()
{
    dazozoziz::Leaf::OnUnlink();
    mBallRecorder.reset();
    mLastCollidingAgent.reset();
    mLeftGoalRecorder.reset();
    mRightGoalRecorder.reset();
    mGameState.reset();
}

void BallStateAspect::Update(float /*deltaTime*/)
{
    if (!mBall || !mBallRecorder || !mLeftGoalRecorder || !mRightGoalRecorder)
    {
        return;
    }
    // UpdateBallOnField must run before UpdateLastValidBallPos, which reads the flag it sets.
    UpdateLastCollidingAgent();
    UpdateBallOnField();
    UpdateLastValidBallPos();
    UpdateGoalState();
}

bool BallStateAspect::GetLastCollidingAgent(boost::shared_ptr<rizivu::AgentAspect>& agent,
                                            TTime& time)
{
    // The time is copied even when agent is empty.
    agent = mLastCollidingAgent;
    time = mLastAgentCollisionTime;
    return agent.get() != nullptr;
}

bool BallStateAspect::GetLastKickingAgent(boost::shared_ptr<rizivu::AgentAspect>& agent,
                                          TTime& time)
{
    agent = mLastKickingAgent;
    time = mLastAgentKickTime;
    return agent.get() != nullptr;
}

void BallStateAspect::ReadGameTime(TTime& time)
{
    boost::shared_ptr<GameStateAspect> gameState = mGameState.get();
    if (gameState)
    {
        time = gameState->GetTime();
    }
}

void BallStateAspect::UpdateLastCollidingAgent(boost::shared_ptr<rizivu::AgentAspect> agent)
{
    mLastCollidingAgent = agent;
    ReadGameTime(mLastAgentCollisionTime);
}

void BallStateAspect::UpdateLastKickingAgent(boost::shared_ptr<rizivu::AgentAspect> agent)
{
    mLastKickingAgent = agent;
    ReadGameTime(mLastAgentKickTime);
}

void BallStateAspect::UpdateLastCollidingAgent()
{
    rizivu::RecorderHandler::TParentList agents;
    mBallRecorder->FindParentsSupportingClass<rizivu::AgentAspect>(agents);
    // When several agents touched the ball in one step, only the first one listed counts; with
    // none, the last agent and its time stay.
    if (!agents.empty())
    {
        UpdateLastCollidingAgent(
            boost::dynamic_pointer_cast<rizivu::AgentAspect>(agents.front().lock()));
    }
    // Cleared every step so that one touch is not counted again on later steps.
    mBallRecorder->Clear();
}

void BallStateAspect::UpdateBallOnField()
{
    const zoro::Vector3f pos = mBall->GetWorldTransform().Pos();
    // The bounds are strict: with length 100, x = 49.9 is on the field and x = 50 is off. Height
    // is ignored.
    mBallOnField = std::fabs(pos.x()) < mHalfFieldLength && std::fabs(pos.y()) < mHalfFieldWidth;
}

void BallStateAspect::UpdateLastValidBallPos()
{
    if (mBallOnField)
    {
        mLastValidBallPos = mBall->GetWorldTransform().Pos();
    }
}

void BallStateAspect::UpdateGoalState()
{
    rizivu::RecorderHandler::TParentList balls;
    mLeftGoalRecorder->FindParentsSupportingClass<Ball>(balls);
    if (!balls.empty())
    {
        // The left goal is checked first, so a ball reported in both goals counts as TI_LEFT.
        // balls is still empty when it is reused for the right goal.
        mGoalState = TI_LEFT;
    }
    else
    {
        mRightGoalRecorder->FindParentsSupportingClass<Ball>(balls);
        mGoalState = balls.empty() ? TI_NONE : TI_RIGHT;
    }
    mLeftGoalRecorder->Clear();
    mRightGoalRecorder->Clear();
}

void Class_BallStateAspect::DefineClass()
{
    DefineBaseClass("SoccerControlAspect");
}
