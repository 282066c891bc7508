// Free directions around the ball and the agent: shooting gaps between the opponents, a side step
// around an opponent straight ahead, pass and clearing intervals, and where the opponent nearest
// the ball is dribbling. Local means the own torso frame; field means field coordinates.
#include "oppmodel.h"

#include <tesmar3d/utils/geometry.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace
{

typedef zoro::Vector2f V2;

// Opponents are numbered 1 to kTeam, so arrays filled per opponent hold at most kTeam entries.
const int kTeam = 11;

V2 Plane(const zoro::Vector3f& v)
{
    return V2(v.x(), v.y());
}

// A sector of directions running clockwise from start to end.
struct Interval
{
    V2 start;
    V2 end;

    bool Holds(const V2& v) const { return IsVecInBetween(start, end, v); }
};

// The cosine of the angle between a and b: 1 for no gap at all.
float Cosine(const V2& a, const V2& b)
{
    // A smaller value means a wider gap: 90 degrees gives 0 and 180 gives -1.
    return (a.x() * b.x() + a.y() * b.y()) / (a.Length() * b.Length());
}

VisionSense NotAvailable()
{
    VisionSense sense;
    sense.localPos = zoro::Vector3f(-1000.0f, -1000.0f, -1000.0f);
    sense.realPos = zoro::Vector3f(-1000.0f, -1000.0f, -1000.0f);
    return sense;
}

} // namespace

VisionSense OppModel::OpponentPointSense(int n, const char* point)
{
    const auto name = mWM->mVisionObjectMap.find("OPPONENT" + std::to_string(n) + point);
    if (name == mWM->mVisionObjectMap.end())
    {
        return NotAvailable();
    }
    // When the sense map has no record for that object, emplace stores the not-available record
    // there, so later lookups find it too.
    return mWM->mVisionSenseMap.emplace(name->second, NotAvailable()).first->second;
}

bool OppModel::IsOpponentPointSeen(int n, const char* point) const
{
    const auto name = mWM->mVisionObjectMap.find("OPPONENT" + std::to_string(n) + point);
    // The object index must fall inside vo_loc_num before it is read, and a point counts as seen
    // only when its count there is positive.
    const int count = static_cast<int>(sizeof(mWM->vo_loc_num) / sizeof(mWM->vo_loc_num[0]));
    return name != mWM->mVisionObjectMap.end() && name->second >= 0 && name->second < count &&
           mWM->vo_loc_num[name->second] > 0;
}

void OppModel::GetBestShootAngles(V2& dv1, V2& dv2)
{
    const V2 ball = LocalBall();
    V2 toObstacle[kTeam];
    int obstacle[kTeam];
    // m counts the opponents inside the sector as seen from the ball. With none, the whole sector
    // is free and dv1 and dv2 are left as given.
    int m = 0;
    for (int n = 1; n <= kTeam; ++n)
    {
        const V2 v = Plane(mWM->GetOpponentLocalPos(n)) - ball;
        if (IsVecInBetween(dv1, dv2, v))
        {
            toObstacle[m] = v;
            obstacle[m] = n;
            ++m;
        }
    }
    if (m == 0)
    {
        return;
    }
    // TurnToClockWise puts each pair of vectors in clockwise order. When it reports true the ids
    // are exchanged along with them, so obstacle ends up sorted clockwise from dv1.
    for (int p = 0; p < m - 1; ++p)
    {
        for (int k = p + 1; k < m; ++k)
        {
            if (TurnToClockWise(toObstacle[p], toObstacle[k]))
            {
                std::swap(obstacle[p], obstacle[k]);
            }
        }
    }

    // blocked[0] and blocked[m + 1] are empty intervals on the sector's edges, and each opponent's
    // feet from left to right lie between them. This lets a gap next to an edge win.
    Interval blocked[kTeam + 2];
    blocked[0] = Interval{dv1, dv1};
    for (int k = 1; k <= m; ++k)
    {
        V2 left = Plane(OpponentPointSense(obstacle[k - 1], "LF").localPos) - ball;
        V2 right = Plane(OpponentPointSense(obstacle[k - 1], "RF").localPos) - ball;
        TurnToClockWise(left, right);
        blocked[k] = Interval{left, right};
    }
    blocked[m + 1] = Interval{dv2, dv2};
    for (int k = 1; k <= m + 1; ++k)
    {
        Interval& previous = blocked[k - 1];
        Interval& current = blocked[k];
        // Neighbouring intervals that overlap are merged into the later one, and the earlier one
        // shrinks to a point at the merged start. The zero gap this leaves has cosine 1, so it
        // never wins.
        const bool overlap = current.Holds(previous.start) || current.Holds(previous.end) ||
                             previous.Holds(current.start) || previous.Holds(current.end);
        if (overlap)
        {
            const V2 start = previous.Holds(current.start) ? previous.start : current.start;
            const V2 end = current.Holds(previous.end) ? current.end : previous.end;
            current = Interval{start, end};
            previous = Interval{start, start};
        }
    }

    // Starting at 1 means only a gap wider than zero is chosen. For example, gaps of 20 and 40
    // degrees have cosines 0.94 and 0.77, so the 40 degree gap is returned. With no such gap, dv1
    // and dv2 stay unchanged.
    float widest = 1.0f;
    int gap = -1;
    for (int k = 0; k <= m; ++k)
    {
        const float cosine = Cosine(blocked[k].end, blocked[k + 1].start);
        if (cosine < widest)
        {
            widest = cosine;
            gap = k;
        }
    }
    if (gap >= 0)
    {
        dv1 = blocked[gap].end;
        dv2 = blocked[gap + 1].start;
    }
}

void OppModel::GetBestDribbleAngles(V2& vec1, V2& vec2)
{
    int nearest = 0;
    float nearestY = 0.0f;
    for (int n = 1; n <= kTeam; ++n)
    {
        const V2 o = Plane(mWM->GetOpponentLocalPos(n));
        // Only an opponent in a corridor 0.15 m either side of the x = 0 axis and more than 0.15 m
        // along y is in the way. Of these, the one with the smallest y is kept.
        if (std::fabs(o.x()) < 0.15f && o.y() > 0.15f && (nearest == 0 || o.y() < nearestY))
        {
            nearest = n;
            nearestY = o.y();
        }
    }
    // With no opponent in the corridor, or the nearest 3.5 m or more away, vec1 and vec2 are left
    // as given.
    if (nearest == 0 || nearestY >= 3.5f)
    {
        mwalkspeed = 0.16f;
        return;
    }
    const V2 left = Plane(OpponentPointSense(nearest, "LF").localPos);
    const V2 right = Plane(OpponentPointSense(nearest, "RF").localPos);
    // vec1 is the foot nearer the corridor axis, and vec2 is a point 0.3 m on its other side at
    // the opponent's distance. With the opponent at y = 1.2 and feet at x = 0.12 and -0.02, vec1
    // is the foot at -0.02 and vec2 is (0.3, 1.2).
    vec1 = std::fabs(left.x()) > std::fabs(right.x()) ? right : left;
    vec2 = V2(vec1.x() > 0.0f ? -0.3f : 0.3f, nearestY);
}

bool OppModel::LessThreatenedMateDir(float MyThr, float nearest, float farthest, float halfWidth,
                                     V2& dir1, V2& dir2) const
{
    const V2 Goal = V(V2(10.5f, 0.0f));
    const V2 mypos = mWM->GetMyPos2f();
    const float myX = V(mypos).x();
    const int own = OwnUnum();
    std::map<float, V2> receivers;
    for (int j = 1; j <= kTeam; ++j)
    {
        const V2 MatePos = Plane(mWM->GetTeammatePos(j));
        const float distance = (MatePos - mypos).Length();
        // A receiver is another player at least 2.4 m further toward the opponent side than the
        // agent, within the distance range, whose pass line IsOppBlockPass does not report as
        // blocked.
        const bool receiver = j != own && V(MatePos).x() - myX > 2.4f && distance >= nearest &&
                              distance <= farthest && !IsOppBlockPass(mypos, MatePos);
        if (!receiver)
        {
            continue;
        }
        const float ReThr = SumThreatVal(MatePos, Goal);
        // A receiver must be clearly freer than the agent: with MyThr 45, only mates whose threat
        // is below 30 are kept.
        if (MyThr > 1.5f * ReThr)
        {
            // The map is keyed by threat, so begin() is the least threatened receiver. A mate with
            // the same threat as an earlier one replaces it.
            receivers[ReThr] = Plane(mWM->GetTeammateLocalPos(j));
        }
    }
    if (receivers.empty())
    {
        return false;
    }
    dir1 = receivers.begin()->second - V2(halfWidth, 0.0f);
    dir2 = receivers.begin()->second + V2(halfWidth, 0.0f);
    TurnToClockWise(dir1, dir2);
    return true;
}

bool OppModel::GetPassShootDir(V2& dir1, V2& dir2)
{
    mShouldPass = false;
    const float MyThr = SumThreatVal(mWM->GetMyPos2f(), V(V2(10.5f, 0.0f)));
    // Below an own threat of 30 no pass is proposed, and dir1 and dir2 are left untouched.
    if (MyThr < 30.0f)
    {
        return false;
    }
    return LessThreatenedMateDir(MyThr, 3.0f, 6.5f, 0.6f, dir1, dir2);
}

void OppModel::GetDefenceShootDir(V2& dir1, V2& dir2)
{
    const float MyThr = SumThreatVal(mWM->GetMyPos2f(), V(V2(10.5f, 0.0f)));
    if (LessThreatenedMateDir(MyThr, 2.0f, 7.0f, 0.4f, dir1, dir2))
    {
        return;
    }
    // Without a receiver, the interval is taken around the local direction of the own side's angle
    // 0, which points toward the opponent half.
    const V2 oppHalf = mWM->CastAngleInWorldToLocalVec(mWM->FlipView(0.0f));
    dir1 = oppHalf - V2(0.4f, 0.0f);
    dir2 = oppHalf + V2(0.4f, 0.0f);
    TurnToClockWise(dir1, dir2);
}

V2 OppModel::GetOppDribblingDir()
{
    const V2 opponent = Plane(GetOppNearBall());
    const int n = NearBallOppID[0];
    const V2 ball = LocalBall();
    // Unless both lower arms are seen, the opponent's facing is unknown, so the direction from the
    // opponent to the ball is returned.
    if (!IsOpponentPointSeen(n, "LLA") || !IsOpponentPointSeen(n, "RLA"))
    {
        return ball - opponent;
    }
    const V2 l2r = Plane(OpponentPointSense(n, "LLA").localPos) -
                   Plane(OpponentPointSense(n, "RLA").localPos);
    VisionObject goalleft = GOAL_2_L;
    VisionObject goalright = GOAL_1_L;
    GetOurGoal(goalleft, goalright);
    const V2 Goal = Plane(mWM->GetVisionObjectLocalPos(goalleft)) +
                    Plane(mWM->GetVisionObjectLocalPos(goalright));
    // The sum of both posts is halved to give the own goal midpoint, and the perpendicular to the
    // arm line is turned toward it. With l2r = (0, 1) the perpendicular is (-1, 0). It is kept
    // when the midpoint lies at negative x from the ball and becomes (1, 0) when it lies at
    // positive x.
    const V2 perpendicular(-l2r.y(), l2r.x());
    const V2 toGoal = 0.5f * Goal - ball;
    if (perpendicular.x() * toGoal.x() + perpendicular.y() * toGoal.y() < 0.0f)
    {
        return V2(l2r.y(), -l2r.x());
    }
    return perpendicular;
}

V2 OppModel::GetBreakGoalPoint()
{
    const V2 B = Plane(mWM->GetBallPos(0));
    const V2 dir = mWM->CastVecInLocalToWorld(GetOppDribblingDir());
    // Only a dribble direction with no x component returns the origin.
    if (dir.x() == 0.0f)
    {
        return V2(0.0f, 0.0f);
    }
    // The dribble line from B is taken at B's own x, which is B itself.
    const float half = mWM->mGameState.goalwidth / 2.0f;
    // The ball's y is clamped to the goal mouth, and the point is then passed to
    // CastVecInWorldToLocal. With a goal width of 2.1 m and the ball at (3, 2), the point is (3,
    // 1.05).
    const V2 point(B.x(), std::max(std::min(B.y(), half), -half));
    return mWM->CastVecInWorldToLocal(point);
}
