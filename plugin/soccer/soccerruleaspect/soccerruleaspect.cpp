/*
 * Runs the referee: Update returns early unless the game state, the ball state and the ball body
 * are all linked, lets CheckTime end a half or the match, and then calls one handler per play
 * mode. The restart handlers share mFreeKickPos. During play on it follows the last valid ball
 * position; CheckBallLeftField replaces it with the restart spot, and PlayOnOrHoldBall holds the
 * ball there until a touch newer than the last mode change. Players are moved by a circle form and
 * a rectangle form of ClearPlayers, each pushing one team towards its own goal by a random
 * distance. A process-wide ProcessState holds the first-step flag and a weak slot for the game
 * control server.
 */
#include <soccer/soccerruleaspect/soccerruleaspect.h>

#include <dazozoziz/logserver.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/ballstateaspect/ballstateaspect.h>
#include <soccer/gamestateaspect/gamestateaspect.h>
#include <soccer/soccerbase/soccerbase.h>
#include <zoro/aabb3.h>
#include <zoro/boundingsphere.h>
#include <zoro/gmath.h>
#include <zoro/matrix.h>
#include <zoro/uniformrng.h>

#include <boost/pointer_cast.hpp>
#include <boost/weak_ptr.hpp>

#include <cmath>
#include <ostream>

namespace
{

// Mode time of game over after which UpdateGameOver asks the server to quit.
const float kGameOverQuitTime = 10;
// Distance the corner-kick spot sits inside both the goal line and the side line.
const float kCornerInset = 0.05f;
// Added on the three outer sides of each half rectangle, so players standing just outside the
// lines still count as being in that half.
const float kHalfMargin = 10;

// Shared by every referee of the process.
struct ProcessState
{
    // Set by whichever referee first steps in before-kick-off mode, so only that one step reloads
    // the settings.
    bool firstStepDone = false;
    // Weak, so the slot never keeps the server alive; GetGameControl refills it when it is empty.
    boost::weak_ptr<rizivu::GameControlServer> gameControl;
};

// Function-local static, built on first use and shared by every instance.
ProcessState& GetProcessState()
{
    static ProcessState state;
    return state;
}

// Builds a new double generator on each call and narrows its draw to float.
float Draw(float min, float max)
{
    zoro::UniformRNG<double> rng(min, max);
    return static_cast<float>(rng());
}

// Encapsulate grows the box to take in each point, so the corners may come in any order:
// Rectangle(0, 5, 10, -5) gives min (0, -5) and max (10, 5).
zoro::AABB2 Rectangle(float x1, float y1, float x2, float y2)
{
    zoro::AABB2 box;
    box.Encapsulate(x1, y1);
    box.Encapsulate(x2, y2);
    return box;
}

// Strict test, so a point on the circle counts as outside: x 3, y 4, radius 5 gives 25 < 25, which
// is false.
bool InsideCircle(float x, float y, float radius)
{
    return x * x + y * y < radius * radius;
}

} // namespace

// Field sizes start at 0, so the rectangles stay unset until UpdateCachedInternal runs;
// mFreeKickPos starts with z equal to the default ball radius.
SoccerRuleAspect::SoccerRuleAspect()
    : mBallRadius(0.111f), mGoalPauseTime(3), mKickInPauseTime(1), mHalfTime(135), mDropBallTime(0),
      mFieldLength(0), mFieldWidth(0), mGoalWidth(0), mFreeKickPos(0, 0, 0.111f),
      mFreeKickDist(9.15f), mFreeKickMoveDist(15.15f), mGoalKickDist(1), mAutomaticKickOff(false),
      mWaitBeforeKickOff(1), mSingleHalfTime(false), mSayMsgSize(20), mAudioCutDist(50),
      mFirstCollidingAgent(true), mNotOffside(false), mUseOffside(true)
{
}

SoccerRuleAspect::~SoccerRuleAspect() = default;

void SoccerRuleAspect::ResetProcessState()
{
    // A fresh value clears the flag and empties the server slot.
    GetProcessState() = ProcessState();
}

void SoccerRuleAspect::OnLink()
{
    // A missing aspect is only logged; Update then returns early on every step.
    SoccerControlAspect::OnLink();
    GetControlAspect(mGameState, "GameStateAspect");
    if (mGameState.expired())
    {
        GetLog()->Error() << "(SoccerRuleAspect) ERROR: could not get GameStateAspect\n";
    }
    GetControlAspect(mBallState, "BallStateAspect");
    if (mBallState.expired())
    {
        GetLog()->Error() << "(SoccerRuleAspect) ERROR: could not get BallStateAspect\n";
    }
    SoccerBase::GetBallBody(*this, mBallBody);
}

void SoccerRuleAspect::OnUnlink()
{
    dazozoziz::Leaf::OnUnlink();
    // With these links cleared, Update returns at once until the node is linked again.
    mGameState.reset();
    mBallState.reset();
    mBallBody.reset();
}

void SoccerRuleAspect::UpdateCachedInternal()
{
    SoccerBase::GetSoccerVar(*this, "BallRadius", mBallRadius);
    SoccerBase::GetSoccerVar(*this, "RuleGoalPauseTime", mGoalPauseTime);
    SoccerBase::GetSoccerVar(*this, "RuleKickInPauseTime", mKickInPauseTime);
    SoccerBase::GetSoccerVar(*this, "RuleHalfTime", mHalfTime);
    SoccerBase::GetSoccerVar(*this, "RuleDropBallTime", mDropBallTime);
    SoccerBase::GetSoccerVar(*this, "FieldLength", mFieldLength);
    SoccerBase::GetSoccerVar(*this, "FieldWidth", mFieldWidth);
    SoccerBase::GetSoccerVar(*this, "GoalWidth", mGoalWidth);
    SoccerBase::GetSoccerVar(*this, "FreeKickDistance", mFreeKickDist);
    SoccerBase::GetSoccerVar(*this, "FreeKickMoveDist", mFreeKickMoveDist);
    SoccerBase::GetSoccerVar(*this, "GoalKickDist", mGoalKickDist);
    SoccerBase::GetSoccerVar(*this, "AutomaticKickOff", mAutomaticKickOff);
    SoccerBase::GetSoccerVar(*this, "WaitBeforeKickOff", mWaitBeforeKickOff);
    SoccerBase::GetSoccerVar(*this, "SingleHalfTime", mSingleHalfTime);
    SoccerBase::GetSoccerVar(*this, "UseOffside", mUseOffside);
    // The penalty sizes are read into locals, because only the rectangles built from them are
    // kept.
    float penaltyLength = 0;
    SoccerBase::GetSoccerVar(*this, "PenaltyLength", penaltyLength);
    float penaltyWidth = 0;
    SoccerBase::GetSoccerVar(*this, "PenaltyWidth", penaltyWidth);

    // With FieldLength 20, FieldWidth 12, GoalWidth 2, PenaltyWidth 4 and PenaltyLength 2:
    // halfLength 10, halfWidth 6, halfArea 3; the right half spans x 0..20 and y -16..16, and the
    // right penalty area spans x 8..10 and y -3..3.
    const float halfLength = mFieldLength / 2;
    const float halfWidth = mFieldWidth / 2;
    const float halfArea = (mGoalWidth + penaltyWidth) / 2;
    mRightHalf =
        Rectangle(0, -halfWidth - kHalfMargin, halfLength + kHalfMargin, halfWidth + kHalfMargin);
    mLeftHalf =
        Rectangle(-halfLength - kHalfMargin, -halfWidth - kHalfMargin, 0, halfWidth + kHalfMargin);
    mRightPenaltyArea = Rectangle(halfLength - penaltyLength, -halfArea, halfLength, halfArea);
    mLeftPenaltyArea = Rectangle(-halfLength, -halfArea, -halfLength + penaltyLength, halfArea);
}

void SoccerRuleAspect::Update(float /*deltaTime*/)
{
    // Every handler below dereferences the game state, the ball state and the ball body without
    // checking them, so this guard is their precondition.
    boost::shared_ptr<GameStateAspect> gameState = mGameState.get();
    if (!gameState || mBallState.expired() || !mBallBody)
    {
        return;
    }
    // Runs before the mode is read, so a switch made at half time or full time takes effect in
    // this same step.
    CheckTime();
    const TPlayMode mode = gameState->GetPlayMode();
    switch (mode)
    {
    case PM_BeforeKickOff:
        // The settings are reloaded once per process, on the first before-kick-off step.
        if (!GetProcessState().firstStepDone)
        {
            GetProcessState().firstStepDone = true;
            UpdateCachedInternal();
        }
        UpdateBeforeKickOff();
        break;
    case PM_KickOff_Left:
        UpdateKickOff(TI_LEFT);
        break;
    case PM_KickOff_Right:
        UpdateKickOff(TI_RIGHT);
        break;
    case PM_PlayOn:
        UpdatePlayOn();
        break;
    case PM_KickIn_Left:
        UpdateKickIn(TI_LEFT);
        break;
    case PM_KickIn_Right:
        UpdateKickIn(TI_RIGHT);
        break;
    case PM_CORNER_KICK_LEFT:
        UpdateCornerKick(TI_LEFT);
        break;
    case PM_CORNER_KICK_RIGHT:
        UpdateCornerKick(TI_RIGHT);
        break;
    case PM_GOAL_KICK_LEFT:
        UpdateGoalKick(TI_LEFT);
        break;
    case PM_GOAL_KICK_RIGHT:
        UpdateGoalKick(TI_RIGHT);
        break;
    // No rule runs in these modes; the mode stays until something else changes it.
    case PM_OFFSIDE_LEFT:
    case PM_OFFSIDE_RIGHT:
        break;
    case PM_GameOver:
        UpdateGameOver();
        break;
    case PM_Goal_Left:
    case PM_Goal_Right:
        UpdateGoal();
        break;
    case PM_FREE_KICK_LEFT:
        UpdateFreeKick(TI_LEFT);
        break;
    case PM_FREE_KICK_RIGHT:
        UpdateFreeKick(TI_RIGHT);
        break;
    default:
        // PM_NONE and unknown values reach this branch, and it logs on every step.
        GetLog()->Error() << "ERROR: (SoccerRuleAspect) unknown play mode "
                          << static_cast<int>(mode) << "\n";
        break;
    }
}

void SoccerRuleAspect::CheckTime()
{
    GameStateAspect& gameState = *mGameState.get();
    const float time = gameState.GetTime();
    const TGameHalf half = gameState.GetGameHalf();
    // Game time keeps running across the break. With mHalfTime 135, the first half ends at 135 and
    // starts the second half's kick-off, and the second half ends at 270. After the switch the
    // time is below 270, so it does not fire again.
    if (half == GH_FIRST && time >= mHalfTime)
    {
        if (mSingleHalfTime)
        {
            gameState.SetPlayMode(PM_GameOver);
        }
        else
        {
            gameState.SetPlayMode(PM_BeforeKickOff);
            gameState.SetGameHalf(GH_SECOND);
        }
    }
    else if (half == GH_SECOND && time >= 2 * mHalfTime)
    {
        gameState.SetPlayMode(PM_GameOver);
    }
}

boost::shared_ptr<rizivu::GameControlServer> SoccerRuleAspect::GetGameControl()
{
    boost::weak_ptr<rizivu::GameControlServer>& slot = GetProcessState().gameControl;
    // The lookup by path runs only while the slot is empty or its server is gone. A failed lookup
    // stores an empty pointer, so the next call tries again.
    boost::shared_ptr<rizivu::GameControlServer> server = slot.lock();
    if (!server)
    {
        server = boost::dynamic_pointer_cast<rizivu::GameControlServer>(
            GetCore()->Get("/sys/server/gamecontrol"));
        if (!server)
        {
            GetLog()->Error() << "(SoccerRuleAspect) Error: can't get GameControlServer.\n";
        }
        slot = server;
    }
    return server;
}

void SoccerRuleAspect::UpdateBeforeKickOff()
{
    boost::shared_ptr<rizivu::GameControlServer> server = GetGameControl();
    // Nothing happens before the first agent connects.
    if (!server || server->GetAgentCount() == 0)
    {
        return;
    }
    MoveBall(zoro::Vector3f(0, 0, mBallRadius));
    // Each team is pushed out of the other team's half: the left team leaves the right half and
    // the right team leaves the left half.
    ClearPlayers(mRightHalf, mFreeKickMoveDist, TI_LEFT);
    ClearPlayers(mLeftHalf, mFreeKickMoveDist, TI_RIGHT);
    GameStateAspect& gameState = *mGameState.get();
    if (mAutomaticKickOff && gameState.GetModeTime() > mWaitBeforeKickOff)
    {
        // TI_NONE leaves the choice of kicking team to the game state.
        gameState.KickOff(TI_NONE);
    }
}

void SoccerRuleAspect::UpdateKickOff(TTeamIndex idx)
{
    // Runs on every step of the kick-off mode, so players who walk back in are moved out again.
    ClearPlayersBeforeKickOff(idx);
    GameStateAspect& gameState = *mGameState.get();
    if (mDropBallTime > 0 && gameState.GetModeTime() > mDropBallTime)
    {
        DropBall(mBallBody->GetPosition());
        return;
    }
    boost::shared_ptr<rizivu::AgentAspect> agent;
    float time = 0;
    // GetLastCollidingAgent returns false when no touch has been recorded; a touch only counts
    // when it is newer than the mode change.
    if (mBallState.get()->GetLastCollidingAgent(agent, time) &&
        time > gameState.GetLastModeChange())
    {
        gameState.SetPlayMode(PM_PlayOn);
    }
}

void SoccerRuleAspect::ClearPlayersBeforeKickOff(TTeamIndex idx)
{
    if (idx == TI_NONE || mBallState.expired())
    {
        return;
    }
    const TTeamIndex opp = SoccerBase::OpponentTeam(idx);
    // The defending team is kept in its own half and out of the centre circle of radius
    // mFreeKickDist.
    ClearPlayers(opp == TI_RIGHT ? mLeftHalf : mRightHalf, mFreeKickMoveDist, opp);
    ClearPlayers(zoro::Vector3f(0, 0, 0), mFreeKickDist, mFreeKickMoveDist, opp);

    const zoro::AABB2& oppHalf = idx == TI_RIGHT ? mLeftHalf : mRightHalf;
    SoccerBase::TAgentStateList states;
    SoccerBase::GetAgentStates(*this, states, idx);
    for (const boost::shared_ptr<AgentState>& state : states)
    {
        const zoro::AABB2 rect = SoccerBase::GetAgentBoundingRect(*state);
        if (!rect.Intersects(oppHalf))
        {
            continue;
        }
        // The kicking team may step into the other half only inside the centre circle. All four
        // corners of its rectangle must lie strictly inside the circle.
        const bool inCircle = InsideCircle(rect.minVec.x(), rect.minVec.y(), mFreeKickDist) &&
                              InsideCircle(rect.minVec.x(), rect.maxVec.y(), mFreeKickDist) &&
                              InsideCircle(rect.maxVec.x(), rect.minVec.y(), mFreeKickDist) &&
                              InsideCircle(rect.maxVec.x(), rect.maxVec.y(), mFreeKickDist);
        boost::shared_ptr<rizivu::Transform> transform;
        if (inCircle || !SoccerBase::GetTransformParent(*state, transform))
        {
            continue;
        }
        // With mFreeKickMoveDist 15.15, a left-team player goes to x in (-30.3, -15.15], because
        // the right half's min x is 0; a right-team player goes to the mirrored range. Its y and z
        // are kept.
        const float r = Draw(mFreeKickMoveDist, 2 * mFreeKickMoveDist);
        zoro::Vector3f pos = transform->GetWorldTransform().Pos();
        pos[0] = idx == TI_LEFT ? oppHalf.minVec.x() - r : oppHalf.maxVec.x() + r;
        SoccerBase::MoveAgent(transform, pos);
    }
}

void SoccerRuleAspect::UpdatePlayOn()
{
    // A goal takes priority; the out-of-field check runs only when no goal was scored.
    if (!CheckGoal())
    {
        CheckBallLeftField();
    }
}

bool SoccerRuleAspect::CheckGoal()
{
    GameStateAspect& gameState = *mGameState.get();
    // The goal state names the goal the ball is in, so a ball in the left goal scores for the
    // right team, and the mode is named after the scoring team.
    switch (mBallState.get()->GetGoalState())
    {
    case TI_LEFT:
        gameState.ScoreTeam(TI_RIGHT);
        gameState.SetPlayMode(PM_Goal_Right);
        return true;
    case TI_RIGHT:
        gameState.ScoreTeam(TI_LEFT);
        gameState.SetPlayMode(PM_Goal_Left);
        return true;
    default:
        return false;
    }
}

bool SoccerRuleAspect::CheckBallLeftField()
{
    BallStateAspect& ballState = *mBallState.get();
    if (ballState.GetBallOnField())
    {
        // While the ball is on the field the restart spot follows it, so a later free kick or drop
        // ball starts from here.
        mFreeKickPos = ballState.GetLastValidBallPosition();
        return false;
    }
    boost::shared_ptr<rizivu::AgentAspect> agent;
    float time = 0;
    boost::shared_ptr<AgentState> agentState;
    // With no known last toucher, the method returns true, the mode is left unchanged and the ball
    // is not moved.
    if (!ballState.GetLastCollidingAgent(agent, time) ||
        !SoccerBase::GetAgentState(agent, agentState))
    {
        return true;
    }
    const zoro::Vector3f ballPos = mBallBody->GetPosition();
    const bool leftTouched = agentState->GetTeamIndex() == TI_LEFT;
    const float halfLength = mFieldLength / 2;
    const float halfWidth = mFieldWidth / 2;
    GameStateAspect& gameState = *mGameState.get();
    // Over a goal line, the last toucher decides the restart. If the attacking side put the ball
    // over, the defenders take a goal kick mGoalKickDist in front of their goal. If a team put it
    // over its own line, the other team takes a corner. Example: halfLength 10, mGoalKickDist 1,
    // left touched, x 10.5 gives a right goal kick from (9, 0, radius).
    if (std::fabs(ballPos.x()) >= halfLength)
    {
        // The corner is taken on the side where the ball is now; the kick-in below uses the last
        // valid position instead.
        const float cornerY =
            ballPos.y() > 0 ? halfWidth - kCornerInset : -halfWidth + kCornerInset;
        if (leftTouched && ballPos.x() >= 0)
        {
            mFreeKickPos = zoro::Vector3f(halfLength - mGoalKickDist, 0, mBallRadius);
            gameState.SetPlayMode(PM_GOAL_KICK_RIGHT);
        }
        else if (!leftTouched && ballPos.x() < 0)
        {
            mFreeKickPos = zoro::Vector3f(-halfLength + mGoalKickDist, 0, mBallRadius);
            gameState.SetPlayMode(PM_GOAL_KICK_LEFT);
        }
        else if (leftTouched)
        {
            mFreeKickPos = zoro::Vector3f(-halfLength + kCornerInset, cornerY, mBallRadius);
            gameState.SetPlayMode(PM_CORNER_KICK_RIGHT);
        }
        else
        {
            mFreeKickPos = zoro::Vector3f(halfLength - kCornerInset, cornerY, mBallRadius);
            gameState.SetPlayMode(PM_CORNER_KICK_LEFT);
        }
    }
    else if (std::fabs(ballPos.y()) >= halfWidth)
    {
        const zoro::Vector3f lastValid = ballState.GetLastValidBallPosition();
        mFreeKickPos =
            zoro::Vector3f(lastValid.x(), lastValid.y() > 0 ? halfWidth : -halfWidth, mBallRadius);
        // The kick-in goes to the team that did not touch last, taken on the side line at the last
        // valid x.
        gameState.SetPlayMode(leftTouched ? PM_KickIn_Right : PM_KickIn_Left);
    }
    else
    {
        // The ball is reported off the field yet lies inside both lines: it is put back at its
        // last valid position and the mode stays play on.
        MoveBall(ballState.GetLastValidBallPosition());
        return false;
    }
    return true;
}

void SoccerRuleAspect::PlayOnOrHoldBall(bool logLines)
{
    GameStateAspect& gameState = *mGameState.get();
    // A restart that lasts longer than mDropBallTime becomes a drop ball at the restart spot; 0
    // turns this off.
    if (mDropBallTime > 0 && gameState.GetModeTime() > mDropBallTime)
    {
        DropBall(mFreeKickPos);
        return;
    }
    boost::shared_ptr<rizivu::AgentAspect> agent;
    float time = 0;
    if (!mBallState.get()->GetLastCollidingAgent(agent, time))
    {
        // The kick-in logs this at error level on every step until the ball is first touched.
        if (logLines)
        {
            GetLog()->Error() << "ERROR: (SoccerRuleAspect) "
                              << "no agent collided yet\n";
        }
        return;
    }
    if (time > gameState.GetLastModeChange())
    {
        if (logLines)
        {
            GetLog()->Error() << "ERROR: (SoccerRuleAspect) "
                              << "Set Playmode to playon\n";
        }
        gameState.SetPlayMode(PM_PlayOn);
    }
    else
    {
        // Until a touch newer than the mode change is recorded, the ball is reset to the spot on
        // every step.
        MoveBall(mFreeKickPos);
    }
}

void SoccerRuleAspect::UpdateKickIn(TTeamIndex idx)
{
    // During the first mKickInPauseTime of the mode nothing happens: players are not cleared and
    // the ball is not held.
    if (mGameState.get()->GetModeTime() < mKickInPauseTime)
    {
        return;
    }
    // Only the opponents of the team taking the kick-in are cleared from the circle around the
    // spot.
    ClearPlayers(mFreeKickPos, mFreeKickDist, mFreeKickMoveDist, SoccerBase::OpponentTeam(idx));
    PlayOnOrHoldBall(true);
}

void SoccerRuleAspect::UpdateCornerKick(TTeamIndex idx)
{
    if (mGameState.get()->GetModeTime() < mKickInPauseTime)
    {
        return;
    }
    ClearPlayers(mFreeKickPos, mFreeKickDist, mFreeKickMoveDist, SoccerBase::OpponentTeam(idx));
    PlayOnOrHoldBall(false);
}

void SoccerRuleAspect::UpdateGoalKick(TTeamIndex idx)
{
    GameStateAspect& gameState = *mGameState.get();
    if (gameState.GetModeTime() < mKickInPauseTime)
    {
        return;
    }
    // The kicking team's own penalty area; the rectangle form of ClearPlayers pushes the opponents
    // out of it.
    const zoro::AABB2& area = idx == TI_LEFT ? mLeftPenaltyArea : mRightPenaltyArea;
    ClearPlayers(area, mFreeKickMoveDist, SoccerBase::OpponentTeam(idx));
    if (mDropBallTime > 0 && gameState.GetModeTime() > mDropBallTime)
    {
        DropBall(mFreeKickPos);
        return;
    }
    boost::shared_ptr<rizivu::AgentAspect> agent;
    float time = 0;
    if (!mBallState.get()->GetLastCollidingAgent(agent, time))
    {
        return;
    }
    // A touch alone is not enough: play goes on only once the ball has also left the area. A
    // touched ball that is still inside is neither held nor released.
    if (time > gameState.GetLastModeChange())
    {
        const zoro::Vector3f ballPos = mBallBody->GetPosition();
        if (idx == TI_NONE || !area.Contains(zoro::Vector2f(ballPos.x(), ballPos.y())))
        {
            gameState.SetPlayMode(PM_PlayOn);
        }
    }
    else
    {
        MoveBall(mFreeKickPos);
    }
}

void SoccerRuleAspect::UpdateFreeKick(TTeamIndex idx)
{
    if (mGameState.get()->GetModeTime() < mKickInPauseTime)
    {
        return;
    }
    // The adjusted spot is stored back, and the ball is placed on it on every step before
    // PlayOnOrHoldBall, so only a touch recorded since the mode change ends the free kick.
    mFreeKickPos = OutOfPenaltyArea(mFreeKickPos);
    MoveBall(mFreeKickPos);
    ClearPlayers(mFreeKickPos, mFreeKickDist, mFreeKickMoveDist, SoccerBase::OpponentTeam(idx));
    PlayOnOrHoldBall(true);
}

zoro::Vector3f SoccerRuleAspect::OutOfPenaltyArea(zoro::Vector3f pos) const
{
    const zoro::Vector2f spot(pos.x(), pos.y());
    const zoro::AABB2* area = nullptr;
    // With the left area spanning x -10..-8 and y -3..3: (-9, 1) becomes (-8, 3) and (-9, -1)
    // becomes (-8, -3); y 0 goes to the max side. A spot outside both areas is returned unchanged.
    if (mLeftPenaltyArea.Contains(spot))
    {
        area = &mLeftPenaltyArea;
        pos[0] = area->maxVec.x();
    }
    else if (mRightPenaltyArea.Contains(spot))
    {
        area = &mRightPenaltyArea;
        pos[0] = area->minVec.x();
    }
    if (area)
    {
        pos[1] = pos.y() < 0 ? area->minVec.y() : area->maxVec.y();
    }
    return pos;
}

void SoccerRuleAspect::DropBall(zoro::Vector3f pos)
{
    // Both teams are cleared from the circle and play goes on at once, with no team taking the
    // restart.
    pos = OutOfPenaltyArea(pos);
    MoveBall(pos);
    ClearPlayers(pos, mFreeKickDist, mFreeKickMoveDist, TI_LEFT);
    ClearPlayers(pos, mFreeKickDist, mFreeKickMoveDist, TI_RIGHT);
    mGameState.get()->SetPlayMode(PM_PlayOn);
}

void SoccerRuleAspect::DropBall()
{
    DropBall(mBallBody->GetPosition());
}

void SoccerRuleAspect::UpdateGoal()
{
    GameStateAspect& gameState = *mGameState.get();
    // After the goal pause the ball is centred and the team that conceded kicks off: PM_Goal_Left
    // means the left team scored, so the right team kicks off.
    if (gameState.GetModeTime() < mGoalPauseTime)
    {
        return;
    }
    MoveBall(zoro::Vector3f(0, 0, mBallRadius));
    gameState.KickOff(gameState.GetPlayMode() == PM_Goal_Left ? TI_RIGHT : TI_LEFT);
}

void SoccerRuleAspect::UpdateGameOver()
{
    if (mGameState.get()->GetModeTime() < kGameOverQuitTime)
    {
        return;
    }
    boost::shared_ptr<rizivu::GameControlServer> server = GetGameControl();
    if (server)
    {
        server->Quit();
    }
}

void SoccerRuleAspect::MoveBall(const zoro::Vector3f& pos)
{
    // Both velocities are zeroed and the body is enabled, so the ball rests at pos and keeps being
    // simulated.
    const zoro::Vector3f zero(0, 0, 0);
    mBallBody->SetPosition(pos);
    mBallBody->SetVelocity(zero);
    mBallBody->SetAngularVelocity(zero);
    mBallBody->Enable();
}

void SoccerRuleAspect::ClearPlayers(const zoro::Vector3f& pos, float radius, float min_dist,
                                    TTeamIndex idx)
{
    ClearCircle(pos, radius, min_dist, idx, boost::shared_ptr<AgentState>());
}

void SoccerRuleAspect::ClearPlayersWithException(const zoro::Vector3f& pos, float radius,
                                                 float min_dist, TTeamIndex idx,
                                                 boost::shared_ptr<AgentState> agentState)
{
    ClearCircle(pos, radius, min_dist, idx, agentState);
}

void SoccerRuleAspect::ClearCircle(const zoro::Vector3f& pos, float radius, float min_dist,
                                   TTeamIndex idx, const boost::shared_ptr<AgentState>& except)
{
    // Here TI_NONE moves nobody; it is not read as both teams.
    if (idx == TI_NONE || mBallState.expired())
    {
        return;
    }
    const zoro::BoundingSphere sphere(pos, radius);
    const float halfLength = mFieldLength / 2;
    SoccerBase::TAgentStateList states;
    SoccerBase::GetAgentStates(*this, states, idx);
    for (const boost::shared_ptr<AgentState>& state : states)
    {
        boost::shared_ptr<rizivu::Transform> transform;
        if (state == except || !sphere.Intersects(SoccerBase::GetAgentBoundingBox(*state)) ||
            !SoccerBase::GetTransformParent(*state, transform))
        {
            continue;
        }
        // With halfLength 10 and a left-team player at spot (-9, -2): r 16 gives x -25, which is
        // behind the goal line, so the player keeps its x and moves to y -2 + 16 = 14. Otherwise
        // only x changes.
        const float r = Draw(min_dist, min_dist + 2);
        zoro::Vector3f newPos = transform->GetWorldTransform().Pos();
        const float x = idx == TI_LEFT ? pos.x() - r : pos.x() + r;
        const bool behindOwnGoal = idx == TI_LEFT ? x < -halfLength : x > halfLength;
        if (behindOwnGoal)
        {
            newPos[1] = pos.y() < 0 ? pos.y() + r : pos.y() - r;
        }
        else
        {
            newPos[0] = x;
        }
        SoccerBase::MoveAgent(transform, newPos);
    }
}

void SoccerRuleAspect::ClearPlayers(const zoro::AABB2& box, float min_dist, TTeamIndex idx)
{
    // TI_NONE moves nobody.
    if (idx == TI_NONE)
    {
        return;
    }
    SoccerBase::TAgentStateList states;
    SoccerBase::GetAgentStates(*this, states, idx);
    for (const boost::shared_ptr<AgentState>& state : states)
    {
        boost::shared_ptr<rizivu::Transform> transform;
        if (!SoccerBase::GetAgentBoundingRect(*state).Intersects(box) ||
            !SoccerBase::GetTransformParent(*state, transform))
        {
            continue;
        }
        // With min_dist 15.15 and the left penalty area (max x -8), right-team players go to x in
        // [7.15, 22.3); y and z are kept.
        const float r = Draw(min_dist, 2 * min_dist);
        zoro::Vector3f newPos = transform->GetWorldTransform().Pos();
        newPos[0] = idx == TI_LEFT ? box.minVec.x() - r : box.maxVec.x() + r;
        SoccerBase::MoveAgent(transform, newPos);
    }
}

void SoccerRuleAspect::Broadcast(const std::string& message, const zoro::Vector3f& pos, int number,
                                 TTeamIndex idx)
{
    // The limit is on the string's size; a message exactly mSayMsgSize long is still sent.
    if (message.size() > static_cast<std::size_t>(mSayMsgSize))
    {
        return;
    }
    SoccerBase::TAgentStateList states;
    SoccerBase::GetAgentStates(*this, states, TI_NONE);
    for (const boost::shared_ptr<AgentState>& state : states)
    {
        // The speaker is matched by team and uniform number and gets its own words with no
        // distance check.
        if (state->GetTeamIndex() == idx && state->GetUniformNumber() == number)
        {
            state->AddSelfMessage(message);
            continue;
        }
        boost::shared_ptr<rizivu::Transform> transform;
        if (!SoccerBase::GetTransformParent(*state, transform))
        {
            continue;
        }
        const zoro::Vector3f toSpeaker = pos - transform->GetWorldTransform().Pos();
        // Strictly nearer than mAudioCutDist is heard; a NaN length is not heard.
        if (!(toSpeaker.Length() < mAudioCutDist))
        {
            continue;
        }
        // The direction is the speaker's bearing in degrees in the listener's team-flipped field
        // frame, not relative to the way the listener faces. The last argument marks whether the
        // listener is on the speaker's team.
        const zoro::Vector3f seen = SoccerBase::FlipView(toSpeaker, state->GetTeamIndex());
        const float direction = zoro::gRadToDeg(zoro::gArcTan2(seen.y(), seen.x()));
        state->AddMessage(message, direction, state->GetTeamIndex() == idx);
    }
}

zoro::Vector2f SoccerRuleAspect::GetFieldSize() const
{
    return zoro::Vector2f(mFieldLength, mFieldWidth);
}

bool SoccerRuleAspect::CheckOffside()
{
    return true;
}

void SoccerRuleAspect::UpdateOffside(TTeamIndex /*idx*/) {}

void Class_SoccerRuleAspect::DefineClass()
{
    // No script functions are defined; only the base class is set.
    DefineBaseClass("SoccerControlAspect");
}
