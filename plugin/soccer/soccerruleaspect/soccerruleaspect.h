#pragma once
// SoccerRuleAspect: the referee of the local match. Each step it checks the clock for half and
// full time, then applies the rule of the current play mode: it places the ball, moves players
// away from restart spots, detects goals and balls that leave the field, decides who restarts,
// and after the match asks the game control server to quit. Apart from the restart spot it keeps
// no state of its own: every decision comes from the game state's mode and times and the ball
// state's readings, so a mode set from outside is simply continued. Offside is not refereed.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <soccer/soccercontrolaspect/soccercontrolaspect.h>
#include <soccer/soccertypes.h>
#include <zoro/aabb2.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace rizivu
{
class AgentAspect;
class Body;
class GameControlServer;
} // namespace rizivu

class AgentState;
class BallStateAspect;
class GameStateAspect;

class SoccerRuleAspect : public SoccerControlAspect
{
public:
    SoccerRuleAspect();
    ~SoccerRuleAspect() override;

    // Does nothing without the game state, the ball state or the ball body.
    void Update(float deltaTime) override;
    // Reads the settings and derives the field rectangles.
    void UpdateCachedInternal() override;
    void OnLink() override;
    void OnUnlink() override;

    // Delivers a say message of player number of team idx spoken at pos to itself and to every
    // other player nearer than the hearing range; longer messages are dropped.
    void Broadcast(const std::string& message, const zoro::Vector3f& pos, int number,
                   TTeamIndex idx);
    zoro::Vector2f GetFieldSize() const;
    // Offside is not refereed: always true.
    bool CheckOffside();
    void UpdateOffside(TTeamIndex idx);
    // A drop ball where the ball body is.
    void DropBall();
    // As the circle ClearPlayers, but agentState's player stays.
    void ClearPlayersWithException(const zoro::Vector3f& pos, float radius, float min_dist,
                                   TTeamIndex idx, boost::shared_ptr<AgentState> agentState);

    // Clears the process-wide first-step flag and game control server slot. For tests: nothing
    // in the system calls it.
    static void ResetProcessState();

protected:
    void CheckTime();
    void UpdateBeforeKickOff();
    void UpdateKickOff(TTeamIndex idx);
    void UpdatePlayOn();
    void UpdateKickIn(TTeamIndex idx);
    void UpdateCornerKick(TTeamIndex idx);
    void UpdateGoalKick(TTeamIndex idx);
    void UpdateFreeKick(TTeamIndex idx);
    void UpdateGoal();
    void UpdateGameOver();
    // true when a goal was scored this step.
    bool CheckGoal();
    bool CheckBallLeftField();

    void MoveBall(const zoro::Vector3f& pos);
    void DropBall(zoro::Vector3f pos);

    // Moves the players of team idx out of the circle, each by a distance drawn from
    // [min_dist, min_dist + 2) from pos, towards its own goal or, near it, along y.
    void ClearPlayers(const zoro::Vector3f& pos, float radius, float min_dist, TTeamIndex idx);
    // Moves the players of team idx out of box, each to a distance drawn from
    // [min_dist, 2 min_dist) beyond it, towards its own goal.
    void ClearPlayers(const zoro::AABB2& box, float min_dist, TTeamIndex idx);
    void ClearPlayersBeforeKickOff(TTeamIndex idx);

    boost::shared_ptr<rizivu::Body> mBallBody;
    dazozoziz::Leaf::CachedPath<GameStateAspect> mGameState;
    dazozoziz::Leaf::CachedPath<BallStateAspect> mBallState;
    float mBallRadius;
    float mGoalPauseTime;
    float mKickInPauseTime;
    float mHalfTime;
    float mDropBallTime;
    float mFieldLength;
    float mFieldWidth;
    float mGoalWidth;
    zoro::Vector3f mFreeKickPos;
    float mFreeKickDist;
    float mFreeKickMoveDist;
    float mGoalKickDist;
    bool mAutomaticKickOff;
    float mWaitBeforeKickOff;
    bool mSingleHalfTime;
    zoro::AABB2 mRightHalf;
    zoro::AABB2 mLeftHalf;
    zoro::AABB2 mRightPenaltyArea;
    zoro::AABB2 mLeftPenaltyArea;
    int mSayMsgSize;
    float mAudioCutDist;
    std::vector<int> mInOffsideLeftPlayers;
    std::vector<int> mInOffsideRightPlayers;
    boost::shared_ptr<rizivu::AgentAspect> mPreLastCollidingAgent;
    bool mFirstCollidingAgent;
    bool mNotOffside;
    bool mUseOffside;

private:
    // The game control server of the process-wide slot, looked up again while the slot is
    // empty or its server is gone; empty, with an error line, when there is none.
    boost::shared_ptr<rizivu::GameControlServer> GetGameControl();
    // Restart steps shared by the kick-in, corner kick and free kick: a drop ball when the
    // restart waited too long, play on after a new touch, else the ball held on the spot.
    // logLines: the kick-in's error lines.
    void PlayOnOrHoldBall(bool logLines);
    // The restart spot, moved from inside a penalty area to the area's front corner on its side.
    zoro::Vector3f OutOfPenaltyArea(zoro::Vector3f pos) const;
    // Circle clearing; except, when set, is never moved.
    void ClearCircle(const zoro::Vector3f& pos, float radius, float min_dist, TTeamIndex idx,
                     const boost::shared_ptr<AgentState>& except);
};

DECLARE_CLASS(SoccerRuleAspect);
