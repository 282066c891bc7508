/*
 * Chooses, each cycle, the skill and parameter for the agent's role, reading the world model and
 * the team model that OnLink binds. Every tactic dereferences both pointers, so none may run
 * before OnLink has bound them. Tactics end in a walk built by WalkToPoint, a position keep, a
 * block, or the ball approach in Shoot and Dribble. Build profiles decide which goalkeeper and
 * forward logic compiles, and the kick-in switch adds the kickinready bookkeeping.
 */
#include "tactic.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/requiredlink.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/walkto.h>
#include <tesmar3d/utils/geometry.h>

#include <dazozoziz/core.h>
#include <dazozoziz/node.h>

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <cmath>

namespace
{

typedef zoro::Vector2f V2;

const float kRadToDeg = 57.2958f;

V2 Plane(const zoro::Vector3f& v)
{
    return V2(v.x(), v.y());
}

// StopUnbound does not return, so OnLink looks up the team model only once the world model is
// bound.
[[noreturn]] void StopUnbound(dazozoziz::LogServer& log, const char* member)
{
    StopForMissingLink(log, std::string("(Tactic) ERROR: ") + member +
                                " not bound in agent/tactic");
}

const ActionPair WalkToPoint(V2 target, V2 dir, V2 errBnd)
{
    const WalkToParam param = {target, 0.0f, dir, WALK_TO_POINT, false, errBnd};
    return MAP(ACTION_WALK_TO, param);
}

} // namespace

Tactic::Tactic() = default;

Tactic::~Tactic() = default;

void Tactic::OnLink()
{
    // The suffix is the parent's name without the team-name prefix. A parent named with the team
    // name followed by 3 yields "3" and the paths under gServerPath + team name + "3". Without a
    // parent the suffix is empty.
    std::string number;
    if (const boost::shared_ptr<dazozoziz::Node> parent = GetParent().lock())
    {
        number = parent->GetName();
        number.erase(0, std::min(gTeamName.size(), number.size()));
    }
    const std::string path = gServerPath + gTeamName + number;
    const boost::shared_ptr<dazozoziz::Core> core = GetCore();
    mWM = boost::dynamic_pointer_cast<WorldModel>(core->Get(path + "/worldmodel"));
    if (!mWM)
    {
        StopUnbound(*GetLog(), "mWM");
    }
    mOppModel = boost::dynamic_pointer_cast<OppModel>(core->Get(path + "/oppmodel"));
    if (!mOppModel)
    {
        StopUnbound(*GetLog(), "mOppModel");
    }
}

void Tactic::OnUnlink()
{
    mWM.reset();
}

int Tactic::OwnUnum() const
{
    const int unum = mWM->GetUnum();
    return unum == 0 ? 1 : unum;
}

const ActionPair Tactic::BlockWalk(V2 blockPos, V2 ballLocal) const
{
    return WalkToPoint(blockPos, ballLocal, V2(-4.0f, 4.0f));
}

const ActionPair Tactic::SFTactic()
{
    const V2 me = mWM->GetMyPos2f();
    V2 target = mOppModel->GetMyFollowPos();
    const V2 ball = Plane(mWM->GetBallPos(0));
    const V2 ballToMe = me - ball;
    // Within 2.5 m of the ball, and while mOffBuffer exceeds mDefBuffer, the striker leaves the
    // line from ball to goal point. A cone of 60 degrees on either side of that line picks the
    // side, and the target becomes 3 m from the ball at 90 degrees to the line. Outside the cone
    // theta stays 0 and the follow position stands.
    if (ballToMe.Length() < 2.5f && mOppModel->mOffBuffer > mOppModel->mDefBuffer)
    {
        const V2 oppGoal = mWM->FlipView(V2(0.5f * mWM->mGameState.fieldlength, 0.0f));
        const V2 ballToGoal = oppGoal - ball;
        const V2 marginL = RotZaxis(ballToGoal, 60.0f);
        const V2 marginR = RotZaxis(ballToGoal, -60.0f);
        // Step aside, square to the shooting line, on the side the player already stands.
        float theta = 0.0f;
        if (IsVecInBetween(marginL, ballToGoal, ballToMe))
        {
            theta = 90.0f;
        }
        else if (IsVecInBetween(ballToGoal, marginR, ballToMe))
        {
            theta = -90.0f;
        }
        if (theta != 0.0f)
        {
            target = ball + 3.0f * RotZaxis(ballToGoal, theta).Normalized();
        }
    }
    // IsMateBlockWalk takes the torso-frame target. When it reports a teammate in the way, the
    // target shrinks to a point beside the torso, so the walk all but stands still.
    target = mWM->CastPosInWorldToLocal(target);
    if (mOppModel->IsMateBlockWalk(OwnUnum(), target) != 0)
    {
        target = V2(0.001f, 0.001f);
    }
    // The walk faces the ball, with the wide error bound (-40, 40).
    const V2 dir = Plane(mWM->GetVisionObjectLocalPos(BALL)).Normalized();
    return WalkToPoint(target, dir, V2(-40.0f, 40.0f));
}

const ActionPair Tactic::WFTactic()
{
    return Wait();
}

const ActionPair Tactic::FFTactic()
{
    return Wait();
}

const ActionPair Tactic::DEFTactic()
{
    return Wait();
}

const ActionPair Tactic::CDMTactic()
{
    return Wait();
}

const ActionPair Tactic::Wait()
{
    V2 target = mOppModel->GetMyFollowPos();
    // The facing is the field +x axis, passed through FlipView and then into the torso frame. The
    // target also moves to the torso frame before the teammate check, and a positive result names
    // the teammate to go around.
    V2 orient = mWM->CastVecInWorldToLocal(mWM->FlipView(V2(1.0f, 0.0f)));
    target = mWM->CastPosInWorldToLocal(target);
    const int r = mOppModel->IsMateBlockWalk(OwnUnum(), target);
    if (r > 0)
    {
        target = mOppModel->GetAvoidPos(Plane(mWM->GetTeammateLocalPos(r)), target);
    }
    orient.Normalize();
    if (mOppModel->GetMyRole() == GK)
    {
        // After normalising, |x| may lie an ulp above 1.
        float a = std::asin(std::clamp(orient.x(), -1.0f, 1.0f)) * kRadToDeg;
        // a is the heading from the torso y axis toward x. For example, orient (0.5, -0.866) gives
        // asin = 30, and y < 0 turns that into 180 - 30 = 150. Orient (0, -1) gives -180.
        if (orient.y() < 0.0f)
        {
            a = (a > 0.0f ? 180.0f : -180.0f) - a;
        }
        // A keeper within 0.5 m of its target and facing within 45 degrees keeps its position
        // instead of stepping.
        if (target.Length() < 0.5f && std::fabs(a) < 45.0f)
        {
            return KeepPos();
        }
    }
    target = mOppModel->MakeWayForHero(target);
    return WalkToPoint(target, orient, V2(-40.0f, 40.0f));
}

const ActionPair Tactic::KeepPos()
{
    return MAP(ACTION_KEEPPOS, 1.0f);
}

#if TESMAR_PROFILE_KEEPER

const ActionPair Tactic::GKTactic()
{
    // Set plays come first: corner kicks hold position, and goal kicks go to the ball approach.
    const TPlayMode pm = mWM->mGameState.play_mode;
    if (pm == PM_CORNER_KICK_LEFT || pm == PM_CORNER_KICK_RIGHT)
    {
        return KeepPos();
    }
    if (pm == PM_GOAL_KICK_LEFT || pm == PM_GOAL_KICK_RIGHT)
    {
        return Shoot(V2(0.0f, 0.0f), V2(0.0f, 0.0f));
    }
    const V2 ballLocal = Plane(mWM->GetVisionObjectLocalPos(BALL));
    const V2 ball = Plane(mWM->FlipView(mWM->GetBallPos(0)));
    const V2 ballVel = Plane(mWM->FlipView(mWM->GetBallVel()));
    const V2 blockPos = mOppModel->GetBlockPos();
    // The nearest-opponent query works in the torso frame, so it gets the torso-frame ball.
    int ids[11];
    const V2 opp = mWM->CastPosInLocalToWorld(Plane(mOppModel->GetOppNearPos(ballLocal, ids)));
    const V2 lFoot = Plane(mWM->GetRobotPartPos(PART_LFOOT));
    const V2 rFoot = Plane(mWM->GetRobotPartPos(PART_RFOOT));
    bool blockleft = false;

    // A ball velocity pointing between the directions from the ball to each foot makes the keeper
    // hold position.
    if (IsVecInBetween(rFoot - ball, lFoot - ball, ballVel))
    {
        return KeepPos();
    }
    // For a ball with |x| > 13 and |y| < 2 in the flipped field frame, the keeper walks to the
    // block position. It goes for the ball only when the nearest opponent has |x| >= 10 and |y| <=
    // 4.
    if (std::fabs(ball.x()) > 13.0f && std::fabs(ball.y()) < 2.0f)
    {
        if (std::fabs(opp.x()) < 10.0f || std::fabs(opp.y()) > 4.0f)
        {
            return BlockWalk(blockPos, ballLocal);
        }
        return Shoot(V2(0.0f, 0.0f), V2(0.0f, 0.0f));
    }
    if (std::fabs(ball.x()) < 13.0f || std::fabs(ball.y()) > 2.0f)
    {
        // ShouldIBlock writes the side into blockleft. The block parameter is 1.0f for left and
        // -1.0f for right.
        if (mOppModel->ShouldIBlock(blockleft))
        {
            return MAP(ACTION_BLOCK, blockleft ? 1.0f : -1.0f);
        }
        return BlockWalk(blockPos, ballLocal);
    }
    return BlockWalk(blockPos, ballLocal);
}

const ActionPair Tactic::CFTactic()
{
    return GKTactic();
}

#else

const ActionPair Tactic::GKTactic()
{
    const V2 ball = Plane(mWM->GetBallPos(0));
    const V2 ballLocal = Plane(mWM->GetVisionObjectLocalPos(BALL));
    bool blockleft = false;
    const V2 blockPos = mOppModel->GetBlockPos();
    // Asking ShouldIBlock moves the block counter: only inside the defence region.
    if (mOppModel->PosDepthInDefenceRegion(2.5f, ball) < 0.0f &&
        mOppModel->ShouldIBlock(blockleft))
    {
        return MAP(ACTION_BLOCK, blockleft ? 1.0f : -1.0f);
    }
    // Otherwise, with mOffBuffer above mDefBuffer the keeper follows its position through Wait;
    // else it walks to block, facing the ball.
    if (mOppModel->mOffBuffer > mOppModel->mDefBuffer)
    {
        return Wait();
    }
    return BlockWalk(blockPos, ballLocal);
}

const ActionPair Tactic::CFTactic()
{
    const V2 ball = Plane(mWM->GetBallPos(0));
    const TPlayMode pm = mWM->mGameState.play_mode;
#if TESMAR_KICKIN
    if (pm == PM_PlayOn)
    {
        kickinready = false;
    }
#endif
    // The order of shot choices is: kick-off; then a kick-in once ShouldShoot finds the kick-in
    // spot reached, which also sets kickinready; then a positive depth in the 5.5 defence-region
    // test or goal posts at shooting range. Every other case dribbles.
    if (pm == PM_KickOff_Left || pm == PM_KickOff_Right)
    {
        return Shoot(V2(0.0f, 0.0f), V2(0.0f, 0.0f));
    }
#if TESMAR_KICKIN
    if ((pm == PM_KickIn_Left || pm == PM_KickIn_Right) && ShouldShoot())
    {
        return Shoot(V2(0.0f, 0.0f), V2(0.0f, 0.0f));
    }
#endif
    // Because of short-circuit evaluation, ShouldShoot runs here only when the depth test fails.
    if (mOppModel->PosDepthInDefenceRegion(5.5f, ball) > 0.0f || ShouldShoot())
    {
        return Shoot(V2(0.0f, 0.0f), V2(0.0f, 0.0f));
    }
    return Dribble();
}

#endif

// Registers the class with dazozoziz/Leaf as its base.
void Class_Tactic::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}
