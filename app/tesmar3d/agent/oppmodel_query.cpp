// Opponent and teammate queries, computed on demand from the world model. Local means the own
// torso frame; field means field coordinates.
#include "oppmodel.h"

#include <tesmar3d/utils/geometry.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

typedef zoro::Vector2f V2;
typedef zoro::Vector3f V3;

// Players per side; every loop below runs over ids 1 to 11.
const int kTeam = 11;
// Starting best distance: a player 1000 m or more away can never become the nearest.
const float kFar = 1000.0f;
// Returned when no player beats kFar; GetObstructPos recognises it by its plane part (-30, -30).
const V3 kUnseen(-30.0f, -30.0f, -30.0f);

V2 Plane(const V3& v)
{
    return V2(v.x(), v.y());
}

// The ids in order 1 to 11 sorted by dist with an exchange sort: dist and id move together.
void ExchangeSort(float (&dist)[kTeam], int* id)
{
    // After pass p, slot p holds the smallest remaining distance; 11 entries take 55 comparisons.
    for (int p = 0; p < kTeam - 1; ++p)
    {
        for (int k = p + 1; k < kTeam; ++k)
        {
            if (dist[p] > dist[k])
            {
                std::swap(dist[p], dist[k]);
                std::swap(id[p], id[k]);
            }
        }
    }
}

// The first player of the strictly smallest distance below 1000 m (or the unseen marker), with
// id filled 1 to 11 and sorted by distance.
template <class TPosition>
V3 NearestOf(const V2& pos, int* id, TPosition position)
{
    // id needs room for 11 ints; it is written, never read.
    float dist[kTeam];
    V3 nearest = kUnseen;
    float best = kFar;
    for (int n = 1; n <= kTeam; ++n)
    {
        id[n - 1] = n;
        const V3 p = position(n);
        dist[n - 1] = (Plane(p) - pos).Length();
        // Strict < keeps the lower id on ties: players 3 and 5 both at 2 m give player 3.
        if (dist[n - 1] < best)
        {
            best = dist[n - 1];
            nearest = p;
        }
    }
    // Sorting runs after the nearest is chosen, so it only reorders id.
    ExchangeSort(dist, id);
    return nearest;
}

} // namespace

// Ball in the torso frame, projected onto the ground.
V2 OppModel::LocalBall() const
{
    return Plane(mWM->GetVisionObjectLocalPos(BALL));
}

void OppModel::GetOurGoal(VisionObject& goalleft, VisionObject& goalright) const
{
    // The right team's own goal is the pair of _R posts; the left team's is the pair of _L posts.
    const bool right = mWM->mGameState.team_index == TI_RIGHT;
    goalleft = right ? GOAL_1_R : GOAL_2_L;
    goalright = right ? GOAL_2_R : GOAL_1_L;
}

void OppModel::GetOppGoal(VisionObject& goal1, VisionObject& goal2) const
{
    const bool right = mWM->mGameState.team_index == TI_RIGHT;
    goal1 = right ? GOAL_2_L : GOAL_1_R;
    goal2 = right ? GOAL_1_L : GOAL_2_R;
}

void OppModel::GetOppTwoFlag(VisionObject& Flag1, VisionObject& Flag2) const
{
    const bool right = mWM->mGameState.team_index == TI_RIGHT;
    Flag1 = right ? FLAG_2_L : FLAG_1_R;
    Flag2 = right ? FLAG_1_L : FLAG_2_R;
}

// True when the ball, moved three velocity units ahead, crosses our goal line widened past both
// posts; mBlockBuffer counts consecutive true calls and drops to 0 on a false one. blockleft is
// set on every call from how the velocity turns against the direction from the ball to me.
bool OppModel::ShouldIBlock(bool& blockleft)
{
    const V2 b = LocalBall();
    VisionObject goalleft = GOAL_2_L;
    VisionObject goalright = GOAL_1_L;
    GetOurGoal(goalleft, goalright);
    const V2 P1 = Plane(mWM->GetVisionObjectLocalPos(goalleft));
    const V2 P2 = Plane(mWM->GetVisionObjectLocalPos(goalright));
    const float d = (P2 - P1).Length();
    // Each end is pushed one unit beyond its post: posts (5,-1) and (5,1) give d = 2, E1 = (5,-2),
    // E2 = (5,2).
    const V2 E1 = P1 + (P1 - P2) / d;
    const V2 E2 = P2 + (P2 - P1) / d;
    const V3 rv = mWM->mBallState.rv;
    const V2 v = mWM->CastVecInWorldToLocal(V2(rv.x(), rv.y()));

    // TurnToClockWise reorders its arguments: it gets copies.
    V2 toMe = -b;
    V2 velocity = v;
    blockleft = !TurnToClockWise(toMe, velocity);

    bool crosses = false;
    // First test: seen from the ball, the velocity points between the widened ends.
    if (IsVecInBetween(E1 - b, E2 - b, v))
    {
        // Second test: seen from E2, the goal line lies between the ball now and the ball three
        // steps on, so the motion reaches the line.
        V2 w1 = b - E2;
        V2 w2 = b + 3.0f * v - E2;
        TurnToClockWise(w1, w2);
        crosses = IsVecInBetween(w1, w2, E1 - E2);
    }
    if (crosses)
    {
        ++mBlockBuffer;
        return true;
    }
    mBlockBuffer = 0;
    return false;
}

// Point between ball and goal: step from the ball toward each post by the nearer post's distance
// less 0.8, then average. Ball at the origin, posts (4,-1) and (4,1): r = 4.12, o = 3.32, result
// about (3.22, 0).
V2 OppModel::GetBlockPos()
{
    const V2 b = LocalBall();
    VisionObject goalleft = GOAL_2_L;
    VisionObject goalright = GOAL_1_L;
    GetOurGoal(goalleft, goalright);
    const V2 P1 = Plane(mWM->GetVisionObjectLocalPos(goalleft));
    const V2 P2 = Plane(mWM->GetVisionObjectLocalPos(goalright));
    const float r1 = (P1 - b).Length();
    const float r2 = (P2 - b).Length();
    // A ball on a post has no direction to that post.
    if (r1 == 0.0f || r2 == 0.0f)
    {
        return b;
    }
    // With a post under 0.8 away o turns negative and the point lies on the far side of the ball
    // from the goal.
    const float o = std::min(r1, r2) - 0.8f;
    const V2 A1 = b + (P1 - b) * o / r1;
    const V2 A2 = b + (P2 - b) * o / r2;
    return (A1 + A2) / 2.0f;
}

// Two candidates one unit from the block, along the block direction turned by plus and minus 150
// degrees, so both lie roughly back toward me; the one nearer Target wins, and on a tie minus.
V2 OppModel::GetAvoidPos(V2 Block, V2 Target) const
{
    // A block at the own position gives no way around.
    if (Block.Length() == 0.0f)
    {
        return Target;
    }
    const V2 plus = Block + RotZaxis(Block, 150.0f).Normalized();
    const V2 minus = Block + RotZaxis(Block, -150.0f).Normalized();
    return (plus - Target).Length() < (minus - Target).Length() ? plus : minus;
}

V2 OppModel::MakeWayForHero(V2 TargetLocal)
{
    const V2 B = LocalBall();
    const V2 H = Plane(mWM->GetTeammateLocalPos(static_cast<int>(mHeroID)));
    const V2 me(0.0f, 0.0f);
    // A path counts as clear when neither the ball nor the hero is within 1 of the straight line
    // to the target; otherwise the detour goes around the ball, even when only the hero was in the
    // way.
    if (!IsObjectInTheWay(B, me, TargetLocal, 1.0f) && !IsObjectInTheWay(H, me, TargetLocal, 1.0f))
    {
        return TargetLocal;
    }
    return GetAvoidPos(B, TargetLocal);
}

// Lowest id of a teammate near the walker's path or within 0.3 of the target, the walker skipped;
// 0 when none. HeroCost treats any non-zero result as a blocked path.
int OppModel::IsMateBlockWalk(int walkerID, V2 target) const
{
    const V2 W = Plane(mWM->GetTeammateLocalPos(walkerID));
    for (int j = 1; j <= kTeam; ++j)
    {
        if (j == walkerID)
        {
            continue;
        }
        const V2 M = Plane(mWM->GetTeammateLocalPos(j));
        if (IsObjectInTheWay(M, W, target, 0.3f) || (M - target).Length() < 0.3f)
        {
            return j;
        }
    }
    return 0;
}

// Field frame: true when the mate lies within 45 degrees either side of the direction from the
// ball to the goal centre at half the field length, flipped for the own side.
bool OppModel::IsMateBlockBall(int mateID) const
{
    const V2 M = Plane(mWM->GetTeammatePos(mateID));
    const V2 G = mWM->FlipView(V2(mWM->mGameState.fieldlength / 2.0f, 0.0f));
    const V2 ball = Plane(mWM->GetBallPos(0));
    const V2 D = G - ball;
    return IsVecInBetween(RotZaxis(D, 45.0f), RotZaxis(D, -45.0f), M - ball);
}

// True when any opponent is within 1 of the torso on the ground.
bool OppModel::ShouldFastShoot() const
{
    for (int n = 1; n <= kTeam; ++n)
    {
        if (Plane(mWM->GetOpponentLocalPos(n)).Length() < 1.0f)
        {
            return true;
        }
    }
    return false;
}

// Local positions: pos must be given in the torso frame.
V3 OppModel::GetOppNearPos(V2 pos, int* id) const
{
    return NearestOf(pos, id, [this](int n) { return mWM->GetOpponentLocalPos(n); });
}

V3 OppModel::GetMateNearPos(V2 pos, int* id) const
{
    return NearestOf(pos, id, [this](int n) { return mWM->GetTeammateLocalPos(n); });
}

// id is in and out: when id[0] is 0 it is filled with 1 to 11, otherwise the given order is kept,
// such as one left sorted by an earlier call. Field positions are used, so p1 and p2 are in field
// coordinates.
V3 OppModel::GetMateNearLine(V2 p1, V2 p2, int* id) const
{
    if (id[0] == 0)
    {
        for (int n = 1; n <= kTeam; ++n)
        {
            id[n - 1] = n;
        }
    }
    float dist[kTeam];
    V3 nearest = kUnseen;
    float best = kFar;
    for (int k = 0; k < kTeam; ++k)
    {
        // Entries outside 1 to 11 count as a player at (-30, -30, 0).
        const bool listed = id[k] >= 1 && id[k] <= kTeam;
        const V3 p = listed ? mWM->GetTeammatePos(id[k]) : V3(-30.0f, -30.0f, 0.0f);
        // fabs keeps the magnitude whatever sign DistanceToLine gives.
        dist[k] = std::fabs(DistanceToLine(Plane(p), p1, p2));
        if (dist[k] < best)
        {
            best = dist[k];
            nearest = p;
        }
    }
    ExchangeSort(dist, id);
    return nearest;
}

V3 OppModel::GetOppNearBall()
{
    return GetOppNearPos(LocalBall(), NearBallOppID);
}

V3 OppModel::GetOppNearMe()
{
    return GetOppNearPos(V2(0.0f, 0.0f), NearMeOppID);
}

V3 OppModel::GetOppGoaliePos()
{
    // The goal is cast into the torso frame because GetOppNearPos works locally.
    return GetOppNearPos(mWM->CastPosInWorldToLocal(mWM->GetOppGoal()), NearGoalOppID);
}

// Only opponents 1 and 2 are compared: the left team gets the one with smaller x, the right team
// the one with larger x, and equal x gives opponent 2. With x values 1 and 3 on the left team,
// opponent 1.
V3 OppModel::GetOppForwardPos() const
{
    const V3 first = mWM->GetOpponentPos(1);
    const V3 second = mWM->GetOpponentPos(2);
    if (first.x() == second.x())
    {
        return second;
    }
    const bool firstSmaller = first.x() < second.x();
    const bool right = mWM->mGameState.team_index == TI_RIGHT;
    return firstSmaller != right ? first : second;
}

// Returns 2 or -2. Two lanes 1.3 either side of the ball's stop point run 3 along dirAngle; -2
// when the opponent blocks only the +y lane.
int OppModel::GetBestPassDirect(float dirAngle) const
{
    const V2 s = mWM->GetBallStopPos();
    const V2 leftStart = s + V2(0.0f, 1.3f);
    const V2 rightStart = s - V2(0.0f, 1.3f);
    const V2 run = 3.0f * mWM->CastAngleToVec(mWM->FlipView(dirAngle));
    int result = 2;
    for (int n = 1; n <= kTeam; ++n)
    {
        const V3 o = mWM->GetOpponentPos(n);
        if (o.z() < 0.0f)
        {
            continue;
        }
        const V2 O = Plane(o);
        if (IsObjectInTheWay(O, leftStart, leftStart + run, 0.4f) &&
            !IsObjectInTheWay(O, rightStart, rightStart + run, 0.4f))
        {
            result = -2;
        }
        // The loop ends after the first opponent with non-negative z, whatever the test gave.
        break;
    }
    // Near the touchlines the side decides instead: y above 2.7 gives -2, below -2.7 gives 2.
    if (s.y() > 2.7f)
    {
        result = -2;
    }
    else if (s.y() < -2.7f)
    {
        result = 2;
    }
    return result;
}

bool OppModel::GetBestShootDirect() const
{
    return false;
}

// Tangent points of the two lines through the torso that touch a 0.7 circle around the nearest
// opponent. Slopes solve (k*ox - oy)^2 = 0.49(k^2 + 1); foot projects o onto y = kx. Example: o =
// (2,0) gives k = ±0.374 and points (1.755, ±0.656). The one nearer the ball is written to Tpoint
// and returned.
V2 OppModel::GetBestAvoidOppBlockDirect(V2& Tpoint)
{
    const V2 o = Plane(GetOppNearMe());
    const float root = 0.7f * std::sqrt(o.x() * o.x() + o.y() * o.y() - 0.49f);
    // 0.0001 keeps the denominator off zero when o.x() is exactly ±0.7.
    const float denominator = o.x() * o.x() - 0.49f + 0.0001f;
    const float kPlus = (o.x() * o.y() + root) / denominator;
    const float kMinus = (o.x() * o.y() - root) / denominator;
    const auto foot = [&o](float k) {
        const float x = (k * o.y() + o.x()) / (k * k + 1.0f);
        return V2(x, k * x);
    };
    const V2 plus = foot(kPlus);
    const V2 minus = foot(kMinus);
    const V2 ball = LocalBall();
    Tpoint = (minus - ball).Length() < (plus - ball).Length() ? minus : plus;
    return Tpoint;
}

float OppModel::GetThreatVal(V2 pos, V2 oppPos, V2 TargetDir) const
{
    const float d = (oppPos - pos).Length();
    float theta = std::acos(Dot(pos, oppPos, TargetDir) / ((TargetDir - pos).Length() * d));
    theta = theta * 57.2958f;
    theta = theta * 0.0174532f;
    // Equals 28 / ((1 - 0.7 cos theta) * d): theta 0 at d = 2 gives 46.7, theta 180 degrees at d =
    // 2 gives 8.2.
    return 40.0f / ((1.0f - 0.7f * std::cos(theta)) * d / 0.7f);
}

float OppModel::SumThreatVal(V2 pos, V2 TargetDir) const
{
    float sum = 0.0f;
    for (int n = 1; n <= kTeam; ++n)
    {
        const V2 opp = Plane(mWM->GetOpponentPos(n));
        // Only opponents within 5 of pos add threat.
        if ((opp - pos).Length() < 5.0f)
        {
            sum += GetThreatVal(pos, opp, TargetDir);
        }
    }
    return sum;
}

// Starts at 1. A teammate within radius adds 10/distance, the own player subtracts 8/distance, and
// a teammate within 0.3 of my path to pos adds 10. A mate 0.5 away adds 20. unum 0 counts as
// player 1.
float OppModel::SumCollideVal(V2 pos, float radius) const
{
    const int own = mWM->mGameState.unum == 0 ? 1 : mWM->mGameState.unum;
    const V2 me = mWM->GetMyPos2f();
    float value = 1.0f;
    for (int j = 1; j <= kTeam; ++j)
    {
        const V2 M = Plane(mWM->GetTeammatePos(j));
        const float distance = (M - pos).Length();
        if (distance < radius)
        {
            value += j == own ? -8.0f / distance : 10.0f / distance;
        }
        if (IsObjectInTheWay(M, me, pos, 0.3f))
        {
            value += 10.0f;
        }
    }
    return value;
}

bool OppModel::IsOppBlockShoot(float shootAngle, int unum, float dis) const
{
    const V3 o = mWM->GetOpponentPos(unum);
    const V2 ball = Plane(mWM->GetBallPos(0));
    const V2 O = Plane(o);
    // Opponents with negative z or farther than dis from the ball never block.
    if (o.z() < 0.0f || (ball - O).Length() > dis)
    {
        return false;
    }
    const float rad = shootAngle * 0.0174532f;
    const V2 end = ball + dis * V2(std::cos(rad), std::sin(rad));
    return IsObjectInTheWay(O, ball, end, 2.0f);
}

bool OppModel::IsOppBlockPass(V2 Pos1, V2 Pos2) const
{
    const V2 me = mWM->GetMyPos2f();
    for (int n = 1; n <= kTeam; ++n)
    {
        const V2 O = Plane(mWM->GetOpponentPos(n));
        // Both conditions must hold: near the pass line and within 0.5 of me.
        if (IsObjectInTheWay(O, Pos1, Pos2, 0.3f) && (O - me).Length() < 0.5f)
        {
            return true;
        }
    }
    return false;
}

bool OppModel::IsOppFormationStayLeft() const
{
    float sum = 0.0f;
    for (int n = 1; n <= kTeam; ++n)
    {
        sum += mWM->GetOpponentPos(n).y();
    }
    // Sums every opponent's field y, seen or not.
    return sum >= -0.1f;
}

// mShouldPass is cleared on each call; the answer is only returned. Passing needs my threat toward
// the flipped point (10.5, 0) at 30 or more, and a mate 2 to 7 away, not behind me in flipped x,
// on an unblocked line, with under half my threat: mine 40 against a mate's 15 passes (30 < 40).
bool OppModel::ShouldPass()
{
    mShouldPass = false;
    const V2 T = mWM->FlipView(V2(10.5f, 0.0f));
    const V2 me = mWM->GetMyPos2f();
    const int own = mWM->mGameState.unum;
    const float MyThr = SumThreatVal(me, T);
    if (MyThr < 30.0f)
    {
        return false;
    }
    const float myX = mWM->FlipView(me).x();
    for (int j = 1; j <= kTeam; ++j)
    {
        if (j == own)
        {
            continue;
        }
        const V2 M = Plane(mWM->GetTeammatePos(j));
        const float distance = (M - me).Length();
        const bool receiver = distance >= 2.0f && distance <= 7.0f &&
                              mWM->FlipView(M).x() >= myX && !IsOppBlockPass(me, M);
        if (receiver && 2.0f * SumThreatVal(M, T) < MyThr)
        {
            return true;
        }
    }
    return false;
}

bool OppModel::AreEnemyAttacking()
{
    if (mWM->mGameState.play_mode != PM_PlayOn)
    {
        return false;
    }
    const V2 b = LocalBall();
    // The sorted id lists are filled and discarded.
    int opponents[kTeam];
    int mates[kTeam];
    const float opp = (Plane(GetOppNearPos(b, opponents)) - b).Length();
    const float mate = (Plane(GetMateNearPos(b, mates)) - b).Length();
    // Attacking means an opponent within 0.8 of the ball while no mate is within 0.8.
    return opp < 0.8f && mate > 0.8f;
}

bool OppModel::GetDribbleShoot() const
{
    for (int n = 1; n <= kTeam; ++n)
    {
        if (mWM->GetOpponentPos(n).y() > 0.6f)
        {
            return true;
        }
    }
    return false;
}

V2 OppModel::GetObstructPos()
{
    V2 A = Plane(GetOppNearBall());
    // No opponent seen: the ball stands in for the opponent.
    if (A == V2(-30.0f, -30.0f))
    {
        A = LocalBall();
    }
    VisionObject goalleft = GOAL_2_L;
    VisionObject goalright = GOAL_1_L;
    GetOurGoal(goalleft, goalright);
    const V2 P1 = Plane(mWM->GetVisionObjectLocalPos(goalleft));
    const V2 P2 = Plane(mWM->GetVisionObjectLocalPos(goalright));
    const float r1 = (P1 - A).Length();
    const float r2 = (P2 - A).Length();
    // Player 7 stands 6 off the nearer post, the others 4.
    const float margin = mWM->mGameState.unum == 7 ? 6.0f : 4.0f;
    // The clamp at 0 keeps the point from passing A away from the goal; at 0 the result is A
    // itself.
    const float dis = std::clamp(std::min(r1, r2) - margin, 0.0f, 1000.0f);
    return ((A + (P1 - A) * dis / r1) + (A + (P2 - A) * dis / r2)) / 2.0f;
}

bool OppModel::InPenaltyArea(V2 Pos) const
{
    const V2 G = mWM->FlipView(V2(-mWM->mGameState.fieldlength / 2.0f, 0.0f));
    // Own goal centre flipped for the side; the box spans 1.8 in x from it and 3.9 either side in
    // y.
    return Pos.x() <= G.x() + 1.8f && std::fabs(Pos.y()) <= 3.9f;
}

// Id of the first map entry holding role; 0 when no entry holds it.
int OppModel::GetRoleID(RobotRole role) const
{
    for (const auto& entry : mRoleMap)
    {
        if (entry.second == role)
        {
            return entry.first;
        }
    }
    return 0;
}

bool OppModel::IsOppBlockWalk(V2 Pos1, V2 Pos2)
{
    const V2 ball = LocalBall();
    for (int n = 1; n <= kTeam; ++n)
    {
        const V2 O = Plane(mWM->GetOpponentLocalPos(n));
        // Opponents farther than 1 from the ball count; one at the ball does not block.
        if (IsObjectInTheWay(O, Pos1, Pos2, 0.3f) && (O - ball).Length() > 1.0f)
        {
            return true;
        }
    }
    return false;
}

bool OppModel::IsPlayerBlockWalk(int walkerID, V2 target) const
{
    const V2 W = Plane(mWM->GetPlayerLocalPos(walkerID));
    // Ids 1 to 22 through GetPlayerLocalPos.
    for (int j = 1; j <= 2 * kTeam; ++j)
    {
        if (j == walkerID)
        {
            continue;
        }
        const V2 M = Plane(mWM->GetPlayerLocalPos(j));
        if (IsObjectInTheWay(M, W, target, 0.3f) || (M - target).Length() < 0.3f)
        {
            return true;
        }
    }
    return false;
}

bool OppModel::IsHeroOnBall() const
{
    return true;
}

bool OppModel::IsObjectInCorn(V2 pos, V2 dir, V2 object, float marginAngle, bool& left) const
{
    const V2 D = dir - pos;
    const V2 J = object - pos;
    // left is true when J lies in the half turn from D through D rotated 179.9 degrees; the result
    // is whether J lies within marginAngle of D either way.
    left = IsVecInBetween(D, RotZaxis(D, 179.9f), J);
    return IsVecInBetween(RotZaxis(D, marginAngle), RotZaxis(D, -marginAngle), J);
}
