/*
 * Play-mode half of the decision cycle. SetupBehaviorMap fills a table from play mode to handler,
 * and BehaviorVersusChallenge calls the handler for the world model's current play mode. Each
 * handler sets mFormation, which Think hands to the team-model update, and either beams to the
 * formation spot or names the wanted skill and its parameter through TakeTactic. The debug, walk
 * and kick test behaviours fill mNewActionType and mParam the same way with fixed targets. No
 * skill runs here: Think's handover and ActionExecutor act on these fields later in the same
 * cycle.
 */
#include "behavior.h"

#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/walkto.h>

#include <dazozoziz/logserver.h>

#include <ostream>

namespace
{

// Compared with a strict greater-than, so the debug tactic is first taken on world-model cycle 21.
const long kDebugStartCycle = 20; // the debug behaviour waits this many world-model cycles

} // namespace

void Behavior::SetupBehaviorMap()
{
    // Called from every OnLink; clearing first leaves exactly these seventeen entries.
    mBehaviorMap.clear();
    mBehaviorMap[PM_BeforeKickOff] = &Behavior::BehaviorBeforeKickOff;
    mBehaviorMap[PM_KickOff_Left] = &Behavior::BehaviorKickOffLeft;
    mBehaviorMap[PM_KickOff_Right] = &Behavior::BehaviorKickOffRight;
    mBehaviorMap[PM_PlayOn] = &Behavior::BehaviorPlayOn;
    mBehaviorMap[PM_KickIn_Left] = &Behavior::BehaviorKickInLeft;
    mBehaviorMap[PM_KickIn_Right] = &Behavior::BehaviorKickInRight;
    mBehaviorMap[PM_CORNER_KICK_LEFT] = &Behavior::BehaviorCornerKickLeft;
    mBehaviorMap[PM_CORNER_KICK_RIGHT] = &Behavior::BehaviorCornerKickRight;
    mBehaviorMap[PM_GOAL_KICK_LEFT] = &Behavior::BehaviorGoalKickLeft;
    mBehaviorMap[PM_GOAL_KICK_RIGHT] = &Behavior::BehaviorGoalKickRight;
    mBehaviorMap[PM_OFFSIDE_LEFT] = &Behavior::BehaviorOffsideLeft;
    mBehaviorMap[PM_OFFSIDE_RIGHT] = &Behavior::BehaviorOffsideRight;
    mBehaviorMap[PM_GameOver] = &Behavior::BehaviorGameOver;
    mBehaviorMap[PM_Goal_Left] = &Behavior::BehaviorGoalLeft;
    mBehaviorMap[PM_Goal_Right] = &Behavior::BehaviorGoalRight;
    mBehaviorMap[PM_FREE_KICK_LEFT] = &Behavior::BehaviorFreeKickLeft;
    mBehaviorMap[PM_FREE_KICK_RIGHT] = &Behavior::BehaviorFreeKickRight;
}

// Both fields change together; HandOver compares mNewActionType with the running skill to decide
// whether to stop it or retarget it.
void Behavior::TakeTactic(const ActionPair& pair)
{
    mNewActionType = pair.first;
    mParam = pair.second;
}

bool Behavior::IsOwnSide(TTeamIndex side) const
{
    const TTeamIndex own = mWM->mGameState.team_index;
    // While the own side is still TI_NONE, every side-dependent handler takes its opponent branch.
    return own != TI_NONE && own == side;
}

void Behavior::BehaviorVersusChallenge()
{
    // A play mode missing from the table gets the before-kick-off handling, which beams to the
    // formation spot.
    const TBehaviorMap::const_iterator handler = mBehaviorMap.find(mWM->mGameState.play_mode);
    if (handler == mBehaviorMap.end())
    {
        BehaviorBeforeKickOff();
        return;
    }
    (this->*(handler->second))();
}

void Behavior::BehaviorDebug()
{
    // CurrentCycle is the world model's own counter, not mCycle.
    if (mWM->CurrentCycle > kDebugStartCycle)
    {
        TakeTactic(mTactic->CFTactic());
    }
}

void Behavior::BehaviorWalkChallenge()
{
    if (mWM->mGameState.play_mode == PM_BeforeKickOff)
    {
        // Beam sends -90 + 90, so the command's angle is 0; Beam skips the command within 2.5 m of
        // the spot or while getting up.
        Beam(zoro::Vector3f(-5.0f, 0.0f, 0.0f), -90.0f);
        return;
    }
    WalkToParam param;
    param.TgtPnt = zoro::Vector2f(-1.0f, 0.0f);
    param.DirAng = 0.0f;
    param.DirVec = zoro::Vector2f(0.0f, 1.0f);
    param.type = WALK_TO_POINT;
    param.UseWorldInf = true;
    param.ErrBnd = zoro::Vector2f(0.0f, 0.0f);
    // Set again every cycle; once the walk runs, the names match and HandOver resets its target to
    // this parameter.
    mNewActionType = ACTION_WALK_TO;
    mParam = param;
}

void Behavior::BehaviorKickChallenge()
{
    if (mWM->mGameState.play_mode == PM_BeforeKickOff)
    {
        Beam(zoro::Vector3f(-0.15f, 0.055f, 0.0f), -90.0f);
        return;
    }
    mNewActionType = ACTION_KICK;
    // The kick's parameter is stored as an int inside the boost::any.
    mParam = 1;
}

void Behavior::DoBehavior()
{
    // Several roles share one tactic. An unknown role only logs, so the previous wanted skill and
    // parameter stay in force.
    switch (mOppM->GetMyRole())
    {
    case GK:
        TakeTactic(mTactic->GKTactic());
        break;
    case CF:
        TakeTactic(mTactic->CFTactic());
        break;
    case SFL:
    case SFR:
    case CAM:
        TakeTactic(mTactic->SFTactic());
        break;
    case WFL:
    case WFR:
        TakeTactic(mTactic->WFTactic());
        break;
    case CDM:
    case CBL:
    case CBR:
        TakeTactic(mTactic->DEFTactic());
        break;
    case FF:
        TakeTactic(mTactic->FFTactic());
        break;
    default:
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "ERROR: (Behaivor) Wrong uniform number!" << std::endl;
        break;
    }
}

void Behavior::KeepFormation()
{
    TakeTactic(mTactic->Wait());
}

void Behavior::BehaviorBeforeKickOff()
{
    // BeamFormation also takes the keep-position tactic, so a skipped beam still leaves a wanted
    // skill.
    mFormation = FM_Kick_Off;
    BeamFormation();
}

void Behavior::BehaviorKickOffLeft()
{
    BehaviorKickOff(TI_LEFT);
}

void Behavior::BehaviorKickOffRight()
{
    BehaviorKickOff(TI_RIGHT);
}

void Behavior::BehaviorPlayOn()
{
    mFormation = FM_Play_On;
    DoBehavior();
}

void Behavior::BehaviorKickInLeft()
{
    BehaviorKickIn(TI_LEFT);
}

void Behavior::BehaviorKickInRight()
{
    BehaviorKickIn(TI_RIGHT);
}

void Behavior::BehaviorCornerKickLeft()
{
    BehaviorCornerKick(TI_LEFT);
}

void Behavior::BehaviorCornerKickRight()
{
    BehaviorCornerKick(TI_RIGHT);
}

void Behavior::BehaviorGoalKickLeft()
{
    BehaviorGoalKick(TI_LEFT);
}

void Behavior::BehaviorGoalKickRight()
{
    BehaviorGoalKick(TI_RIGHT);
}

void Behavior::BehaviorOffsideLeft()
{
    // Offside for either side is played on as normal play.
    BehaviorPlayOn();
}

void Behavior::BehaviorOffsideRight()
{
    BehaviorPlayOn();
}

void Behavior::BehaviorGameOver()
{
    // The formation is play-on while the wait tactic holds the player still.
    mFormation = FM_Play_On;
    KeepFormation();
}

void Behavior::BehaviorGoalLeft()
{
    BehaviorGoal(TI_LEFT);
}

void Behavior::BehaviorGoalRight()
{
    BehaviorGoal(TI_RIGHT);
}

void Behavior::BehaviorFreeKickLeft()
{
    // Free kicks for either side are played on as normal play.
    BehaviorPlayOn();
}

void Behavior::BehaviorFreeKickRight()
{
    BehaviorPlayOn();
}

void Behavior::BehaviorKickOff(TTeamIndex side)
{
    // Against an opponent kick-off everyone holds position in kick-off formation; on the own
    // kick-off only the CF role goes for the ball.
    if (!IsOwnSide(side))
    {
        mFormation = FM_Kick_Off;
        TakeTactic(mTactic->KeepPos());
        return;
    }
    mFormation = FM_Play_On;
    TakeTactic(mOppM->GetMyRole() == CF ? mTactic->CFTactic() : mTactic->KeepPos());
}

void Behavior::BehaviorGoalKick(TTeamIndex side)
{
    if (!IsOwnSide(side))
    {
        mFormation = FM_Opp_Goal;
        KeepFormation();
        return;
    }
    mFormation = FM_Our_Goal;
    const int unum = mWM->mGameState.unum;
    // Uniform numbers 0 and 1 share the goal spot in FormationSpot; either one takes the ball on
    // the own goal kick.
    if (unum == 0 || unum == 1)
    {
        TakeTactic(mTactic->CFTactic());
        return;
    }
    KeepFormation();
}

void Behavior::BehaviorKickIn(TTeamIndex side)
{
    if (!IsOwnSide(side))
    {
        mFormation = FM_Opp_Kick_In;
        KeepFormation();
        return;
    }
    mFormation = FM_Our_Kick_In;
    DoBehavior();
}

void Behavior::BehaviorCornerKick(TTeamIndex side)
{
    if (!IsOwnSide(side))
    {
        mFormation = FM_Opp_Corner;
        KeepFormation();
        return;
    }
    mFormation = FM_Our_Corner;
    DoBehavior();
}

void Behavior::BehaviorGoal(TTeamIndex /*side*/)
{
    // Either side's goal restarts with a kick-off.
    mFormation = FM_Kick_Off;
    BeamFormation();
}
