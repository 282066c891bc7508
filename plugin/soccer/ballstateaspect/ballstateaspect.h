#pragma once
// BallStateAspect: what the referee needs to know about the ball, refreshed once per simulation
// step: the agent that touched it last and when, whether it lies within the field lines, where
// it last did, and the goal it is in during this step.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <soccer/soccercontrolaspect/soccercontrolaspect.h>
#include <soccer/soccertypes.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{
class AgentAspect;
class RecorderHandler;
} // namespace rizivu

class Ball;
class GameStateAspect;

class BallStateAspect : public SoccerControlAspect
{
public:
    typedef float TTime;

    BallStateAspect();
    ~BallStateAspect() override;

    void OnLink() override;
    void OnUnlink() override;
    // Acts only with the ball and all three recorders bound.
    void Update(float deltaTime) override;

    // true when agent is not empty.
    bool GetLastCollidingAgent(boost::shared_ptr<rizivu::AgentAspect>& agent, TTime& time);
    bool GetLastKickingAgent(boost::shared_ptr<rizivu::AgentAspect>& agent, TTime& time);
    // The time is the game state's; without a game state the previous time stays.
    void UpdateLastCollidingAgent(boost::shared_ptr<rizivu::AgentAspect> agent);
    void UpdateLastKickingAgent(boost::shared_ptr<rizivu::AgentAspect> agent);

    bool GetBallOnField() const { return mBallOnField; }
    const zoro::Vector3f& GetLastValidBallPosition() const { return mLastValidBallPos; }
    TTeamIndex GetGoalState() const { return mGoalState; }

    void UpdateLastCollidingAgent();
    void UpdateBallOnField();
    void UpdateLastValidBallPos();
    void UpdateGoalState();

protected:
    // Updates time from the game state when there is one.
    void ReadGameTime(TTime& time);

    boost::shared_ptr<Ball> mBall;
    boost::shared_ptr<rizivu::RecorderHandler> mBallRecorder;
    boost::shared_ptr<rizivu::RecorderHandler> mLeftGoalRecorder;
    boost::shared_ptr<rizivu::RecorderHandler> mRightGoalRecorder;
    boost::shared_ptr<rizivu::AgentAspect> mLastCollidingAgent;
    boost::shared_ptr<rizivu::AgentAspect> mLastKickingAgent;
    dazozoziz::Leaf::CachedPath<GameStateAspect> mGameState;
    TTime mLastAgentCollisionTime;
    TTime mLastAgentKickTime;
    bool mBallOnField;
    zoro::Vector3f mLastValidBallPos;
    TTeamIndex mGoalState;
    float mHalfFieldLength;
    float mHalfFieldWidth;
};

DECLARE_CLASS(BallStateAspect);
