// The ball approach: walking to the kicking spot behind the ball, the dribble, and the choice of
// the kick and the kicking foot. Torso-frame positions unless a name says field.
#include "tactic.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/walkto.h>
#include <tesmar3d/utils/geometry.h>

#include <algorithm>
#include <cmath>

#if TESMAR_KICKIN
bool kickinready = false;
#endif

namespace
{

typedef zoro::Vector2f V2;

const float kRadToDeg = 57.2958f;
const float kShotBack = 0.184f;    // m behind the ball for a shot
const float kDribbleBack = 0.17f;  // ... for a dribble
const float kFootSide = 0.065f;    // m sideways, so that the foot meets the ball

V2 Plane(const zoro::Vector3f& v)
{
    return V2(v.x(), v.y());
}

float Sign(float v)
{
    return v > 0.0f ? 1.0f : -1.0f;
}

bool IsKickOff(TPlayMode pm)
{
    return pm == PM_KickOff_Left || pm == PM_KickOff_Right;
}

#if TESMAR_KICKIN
bool IsKickIn(TPlayMode pm)
{
    return pm == PM_KickIn_Left || pm == PM_KickIn_Right;
}
#endif

const ActionPair WalkToward(V2 target, V2 dir, eWalkToType type, V2 errBnd)
{
    const WalkToParam param = {target, 0.0f, dir, type, false, errBnd};
    return MAP(ACTION_WALK_TO, param);
}

#if TESMAR_KICKIN
// Field frame, not flipped: beside the ball, on its side of the field's centre line y = 0.
V2 KickInSpot(V2 ballField)
{
    const float side = ballField.y() < 0.0f ? -0.7f : 0.7f;
    return V2(ballField.x() - 0.7f, ballField.y() + side);
}
#endif

} // namespace

// The spot behind b from which a kick along D is played with the foot on the agent's side of
// the line through b along D.
zoro::Vector2f Tactic::KickingSpot(zoro::Vector2f b, zoro::Vector2f D, float back)
{
    if (D.x() == 0.0f && D.y() == 0.0f)
    {
        D = V2(0.0f, 1.0f);
    }
    const V2 Q = b + D;
    const float A = b.y() - Q.y();
    const float B = Q.x() - b.x();
    const float C = Q.y() * b.x() - Q.x() * b.y();
    // The foot of the perpendicular from the agent to the line A x + B y + C = 0.
    V2 F = V2(-A * C, -B * C) / (A * A + B * B);
    if (F.Length() == 0.0f)
    {
        F = V2(0.00001f, 0.00001f);
    }
    return b - back * D.Normalized() - kFootSide * F.Normalized();
}

// A ball too close ahead (or behind) is passed sideways and from further back.
void Tactic::ShiftCloseBallForShot(zoro::Vector2f& b)
{
    if (b.y() < 0.1f)
    {
        if (std::fabs(b.x()) < 0.1f)
        {
            b.x() -= 0.1f * Sign(b.x());
            b.y() -= 0.25f;
        }
        b.x() -= 0.35f * Sign(b.x());
    }
}

void Tactic::ShiftCloseBallForDribble(zoro::Vector2f& b)
{
    if (b.y() < 0.12f)
    {
        if (std::fabs(b.x()) < 0.1f)
        {
            b.x() -= 0.1f * Sign(b.x());
        }
        b.x() -= 0.25f * Sign(b.x());
        b.y() -= 0.4f;
    }
}

Tactic::eLR Tactic::KickingFoot(zoro::Vector2f b)
{
    return b.x() < 0.0f ? LEFT : RIGHT;
}

const ActionPair Tactic::Shoot(zoro::Vector2f /*dir1*/, zoro::Vector2f /*dir2*/)
{
    // Shared by every caller and kept across cycles: once at the spot, the agent keeps kicking
    // until the spot drifts away.
    static bool kick_flag_distance = false;

    VisionObject flag1 = FLAG_1_R;
    VisionObject flag2 = FLAG_2_R;
    mOppModel->GetOppTwoFlag(flag1, flag2);
    const V2 F1 = Plane(mWM->GetVisionObjectLocalPos(flag1));
    const V2 F2 = Plane(mWM->GetVisionObjectLocalPos(flag2));
    const V2 ballLocal = Plane(mWM->GetVisionObjectLocalPos(BALL));
#if TESMAR_PROFILE_KEEPER
    const RobotRole role = mOppModel->GetMyRole();
#else
    const RobotRole role = NOROLE;
#endif
    V2 b = ballLocal;
    ShiftCloseBallForShot(b);

    const TPlayMode pm = mWM->mGameState.play_mode;
    VisionObject goal1 = GOAL_1_R;
    VisionObject goal2 = GOAL_2_R;
    mOppModel->GetOppGoal(goal1, goal2);
    V2 p1 = Plane(mWM->GetVisionObjectLocalPos(goal1));
    V2 p2 = Plane(mWM->GetVisionObjectLocalPos(goal2));
    const V2 N = V2(-(p1 - p2).y(), (p1 - p2).x()).Normalized();
    p1 += 0.3f * N;
    p2 += 0.3f * N;
    V2 P = (p1 + p2) / 2.0f;

    const V2 RC = P + 30.0f * (F1 - P).Normalized();
    const V2 RE = P + 30.0f * (F2 - P).Normalized();
    const V2 ahead(0.0f, 1.0f);
    if (IsKickOff(pm))
    {
        if (IsVecInBetween(RC, RE, ahead))
        {
            P = ahead;
        }
    }
    else if (pm == PM_CORNER_KICK_LEFT || pm == PM_CORNER_KICK_RIGHT)
    {
        P = P + N;
    }

    V2 D = P;
    V2 E(-0.25f, 0.25f);
    if (P.Length() > 8.5f && IsVecInBetween(RC, RE, ahead))
    {
        D = ahead;
        E = V2(-18.0f, 18.0f);
    }
    const V2 spot = KickingSpot(b, D, kShotBack);

    // The walk's arrival flag is from the previous cycle: the tactics run before the skill.
    if (mWM->ReachedDesiredPos && spot.Length() < 0.03f)
    {
        kick_flag_distance = true;
    }
    if (kick_flag_distance && spot.Length() > 0.05f)
    {
        kick_flag_distance = false;
    }
    if (!kick_flag_distance)
    {
        return WalkToward(spot, D, WALK_TO_KICK, E);
    }
    return MAP(ChooseKick(ballLocal, role), static_cast<int>(KickingFoot(b)) - 1);
}

#if TESMAR_PROFILE_KEEPER

const std::string& Tactic::ChooseKick(V2 ballLocal, RobotRole role)
{
    const bool fast = mOppModel->ShouldFastShoot();
    // The nearest-opponent query works in the torso frame, so it gets the torso-frame ball.
    int ids[11];
    const V2 opp = mWM->CastPosInLocalToWorld(Plane(mOppModel->GetOppNearPos(ballLocal, ids)));
    if (role == CF)
    {
        // Nobody guards the goal mouth: the long kick, else the kick-off kick.
        return std::fabs(opp.x()) > 12.0f && std::fabs(opp.y()) < 3.5f ? ACTION_KICK
                                                                        : ACTION_KICKOFF;
    }
    return fast ? ACTION_KICK : ACTION_SHOOT;
}

#else

const std::string& Tactic::ChooseKick(V2 /*ballLocal*/, RobotRole /*role*/)
{
#if TESMAR_KICKIN
    const TPlayMode pm = mWM->mGameState.play_mode;
#if TESMAR_HAS_KICKOFF
    if (IsKickOff(pm) || IsKickIn(pm))
    {
        return ACTION_KICKOFF;
    }
#else
    // Without the kick-off kick, a kick-in is always played with the shot.
    if (IsKickIn(pm))
    {
        return ACTION_SHOOT;
    }
#endif
#endif
    return mOppModel->ShouldFastShoot() ? ACTION_KICK : ACTION_SHOOT;
}

#endif

const ActionPair Tactic::Dribble()
{
    VisionObject goal1 = GOAL_1_R;
    VisionObject goal2 = GOAL_2_R;
    mOppModel->GetOppGoal(goal1, goal2);
    const V2 p1 = Plane(mWM->GetVisionObjectLocalPos(goal1));
    const V2 p2 = Plane(mWM->GetVisionObjectLocalPos(goal2));
    VisionObject flag1 = FLAG_1_R;
    VisionObject flag2 = FLAG_2_R;
    mOppModel->GetOppTwoFlag(flag1, flag2);
    const V2 F1 = Plane(mWM->GetVisionObjectLocalPos(flag1));
    const V2 F2 = Plane(mWM->GetVisionObjectLocalPos(flag2));
    V2 b = Plane(mWM->GetVisionObjectLocalPos(BALL));
    const V2 P = (p1 + p2) / 2.0f;
    const V2 V = p2 - p1;
    const V2 ballField = Plane(mWM->GetBallPos(0));
    const V2 G1 = F1 - P;
    const V2 G2 = F2 - P;

    ShiftCloseBallForDribble(b);
    const V2 ownView = mWM->FlipView(ballField);
    const bool beforeGoalArea = ownView.x() < 10.5f;
    if (b.y() > 0.15f && (beforeGoalArea || std::fabs(ownView.y()) < 1.0f))
    {
        b.y() += std::fabs(b.x()) < 0.08f ? 0.5f : 0.1f;
    }

    // Posts seen more than 90 degrees apart: the agent is close to the goal, aim behind it.
    V2 T = P;
    if (V.Length() != 0.0f && p1.Dot(p2) < 0.0f)
    {
        T = P + 3.0f * V2(-V.y(), V.x()).Normalized();
    }

    V2 D = T;
    const float lengthT = T.Length();
    float theta = 0.0f;
    if (lengthT != 0.0f)
    {
        theta = std::asin(std::clamp(-T.x() / lengthT, -1.0f, 1.0f)) * kRadToDeg;
    }
    if (T.y() < 0.0f)
    {
        theta = 180.0f * Sign(theta) - theta;
    }
    const V2 ahead(0.0f, 1.0f);
    if (theta > -45.0f && theta < 45.0f && beforeGoalArea)
    {
        D = ahead;
    }
    if (std::fabs(ballField.y()) > 7.0f && beforeGoalArea)
    {
        const V2 RC = P + 7.0f * G1.Normalized();
        const V2 RE = P + 7.0f * G2.Normalized();
        if (IsVecInBetween(RC, RE, ahead))
        {
            D = ahead;
        }
    }
    if (b.y() < 0.06f)
    {
        D = ahead;
    }
    const V2 spot = KickingSpot(b, D, kDribbleBack);
    V2 E(-10.0f, 10.0f);

#if TESMAR_KICKIN
    if (!kickinready && IsKickIn(mWM->mGameState.play_mode))
    {
        V2 kp = KickInSpot(ballField);
        const V2 me = mWM->GetMyPos2f();
        const V2 B = ballField;
        // Quotients of zero denominators follow IEEE: an undefined one does not move the spot.
        const float k1 = (me.x() - B.x()) / (me.y() - B.y());
        const float k2 = (B.x() - kp.x()) / (B.y() - kp.y());
        if (k1 / k2 > 2.0f)
        {
            kp.x() += 0.7f;
        }
        const V2 L = mWM->CastPosInWorldToLocal(kp);
        if (L.Length() > 0.1f)
        {
            return WalkToward(L, T, WALK_TO_KICK, V2(-0.05f, 0.05f));
        }
        E = V2(-0.05f, 0.05f);
    }
#endif
    return WalkToward(spot, D, WALK_TO_DRIBBLE, E);
}

bool Tactic::ShouldShoot()
{
#if TESMAR_KICKIN
    if (IsKickIn(mWM->mGameState.play_mode))
    {
        const V2 kp = KickInSpot(Plane(mWM->GetBallPos(0)));
        if (mWM->CastPosInWorldToLocal(kp).Length() < 0.25f)
        {
            kickinready = true;
            return true;
        }
    }
#endif
    VisionObject goal1 = GOAL_1_R;
    VisionObject goal2 = GOAL_2_R;
    mOppModel->GetOppGoal(goal1, goal2);
    const float d1 = Plane(mWM->GetVisionObjectLocalPos(goal1)).Length();
    const float d2 = Plane(mWM->GetVisionObjectLocalPos(goal2)).Length();
    if (d1 < 2.0f || d2 < 2.0f)
    {
        return false;
    }
    return (d1 > 2.5f || d2 > 2.5f) && (d1 < 5.0f || d2 < 5.0f);
}

bool Tactic::ShouldShoot2()
{
    return true;
}

bool Tactic::ShouldDribble(float dirAngle)
{
    const V2 ballPos = mWM->GetBallStopPos();
    const float phi = mWM->FlipView(dirAngle) / kRadToDeg;
    const V2 lineEnd = ballPos + 2.0f * V2(std::cos(phi), std::sin(phi));
    const TTeamIndex side = mWM->mGameState.team_index;
    if ((side == TI_LEFT && ballPos.x() > 4.0f) || (side == TI_RIGHT && ballPos.x() < -4.0f))
    {
        return true;
    }
    for (int n = 1; n <= static_cast<int>(gTeamSize); ++n)
    {
        const zoro::Vector3f opp = mWM->GetOpponentPos(n);
        if (opp.z() < 0.0f)
        {
            continue;
        }
        if (IsObjectInTheWay(Plane(opp), ballPos, lineEnd, 0.22f))
        {
            return false;
        }
    }
    return true;
}

bool Tactic::IsGK()
{
    return OwnUnum() == 1;
}

const ActionPair Tactic::GoalKickTactic()
{
    return ActionPair(std::string(), boost::any());
}
