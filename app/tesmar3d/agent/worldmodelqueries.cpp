// The read side of the world model: own-side view, frame conversions, ball, self, body parts,
// joints and teammates, and the few writers of body state.
#include "worldmodel.h"

#include <tesmar3d/utils/geometry.h>

#include <dazozoziz/logserver.h>
#include <zoro/gmath.h>

#include <cmath>
#include <iostream>
#include <ostream>

namespace
{

// Returned by the element overload of GetRobotPartMatrix for an out-of-range index or part, or for
// a part with no matrix.
const float kNotAvailable = -1000.0f;
const float kCycle = 0.02f; // s

// (speed m/s, coefficient), by falling speed.
const float gZCoeff[][2] = {{30.0f, 0.9887f}, {20.0f, 0.9855f}, {10.14f, 0.9763f}, {5.04f, 0.9563f},
                            {3.1f, 0.9323f},  {2.06f, 0.8981f}, {1.45f, 0.8552f},  {1.13f, 0.823f},
                            {1.01f, 0.802f},  {1.0f, 0.8f}};
const int gZCoeffRows = sizeof gZCoeff / sizeof gZCoeff[0];

zoro::Vector2f Planar(const zoro::Vector3f& v)
{
    return zoro::Vector2f(v.x(), v.y());
}

bool IsTeammate(int unum)
{
    return unum >= 1 && unum <= static_cast<int>(gTeamSize);
}

} // namespace

float GetCoeffZ(float vel)
{
    if (vel >= gZCoeff[0][0])
    {
        return gZCoeff[0][1];
    }
    if (!(vel > 1.0055f))
    {
        return 0.0f;
    }
    int row = 1;
    while (row < gZCoeffRows - 1 && gZCoeff[row][0] > vel)
    {
        ++row;
    }
    if (std::fabs(vel - gZCoeff[row][0]) < 0.01f)
    {
        return gZCoeff[row][1];
    }
    return (gZCoeff[row][1] + gZCoeff[row - 1][1]) / 2.0f;
}

// The right team's view mirrors x and y through the field centre and keeps the height. The left
// team or none passes through, and any other index yields the origin. Mirroring twice restores the
// input, so it converts both ways.
zoro::Vector3f WorldModel::FlipView(const zoro::Vector3f& pos) const
{
    switch (mGameState.team_index)
    {
    case TI_NONE:
    case TI_LEFT:
        return pos;
    case TI_RIGHT:
        return zoro::Vector3f(-pos.x(), -pos.y(), pos.z());
    default:
        return zoro::Vector3f(0.0f, 0.0f, 0.0f);
    }
}

zoro::Vector2f WorldModel::FlipView(const zoro::Vector2f& pos) const
{
    switch (mGameState.team_index)
    {
    case TI_NONE:
    case TI_LEFT:
        return pos;
    case TI_RIGHT:
        return zoro::Vector2f(-pos.x(), -pos.y());
    default:
        return zoro::Vector2f(0.0f, 0.0f);
    }
}

float WorldModel::FlipView(float angleDeg) const
{
    switch (mGameState.team_index)
    {
    case TI_NONE:
    case TI_LEFT:
        return angleDeg;
    case TI_RIGHT:
        return zoro::gNormalizeDeg(angleDeg + 180.0f);
    default:
        return 0.0f;
    }
}

// For a 30 m field this gives (15, 0) for the left team or none, and (-15, 0) for the right.
zoro::Vector2f WorldModel::GetOppGoal() const
{
    const float halfLength = mGameState.fieldlength / 2.0f;
    return zoro::Vector2f(mGameState.team_index == TI_RIGHT ? -halfLength : halfLength, 0.0f);
}

// Rotates by Rotation2D read as (sine, cosine), so (1, 0) maps (1, 0) to (0, 1).
// CastVecInLocalToWorld applies the transpose. These vector casts use Rotation2D, while the
// position casts use TorsoFrameMat.
zoro::Vector2f WorldModel::CastVecInWorldToLocal(const zoro::Vector2f& vec) const
{
    const float rx = Rotation2D.x();
    const float ry = Rotation2D.y();
    return zoro::Vector2f(vec.x() * ry - vec.y() * rx, vec.x() * rx + vec.y() * ry);
}

zoro::Vector2f WorldModel::CastVecInLocalToWorld(const zoro::Vector2f& vec) const
{
    const float rx = Rotation2D.x();
    const float ry = Rotation2D.y();
    return zoro::Vector2f(vec.x() * ry + vec.y() * rx, -vec.x() * rx + vec.y() * ry);
}

// Goes through the full 3D transform at z = 0, so the torso's height and tilt shape the planar
// result.
zoro::Vector2f WorldModel::CastPosInWorldToLocal(const zoro::Vector2f& pos) const
{
    return Planar(CastPosInWorldToLocal(zoro::Vector3f(pos.x(), pos.y(), 0.0f)));
}

zoro::Vector3f WorldModel::CastPosInWorldToLocal(const zoro::Vector3f& pos) const
{
    return TorsoFrameMat.InverseRotate(pos - TorsoFrameMat.Pos());
}

zoro::Vector2f WorldModel::CastPosInLocalToWorld(const zoro::Vector2f& pos) const
{
    return Planar(CastPosInLocalToWorld(zoro::Vector3f(pos.x(), pos.y(), 0.0f)));
}

zoro::Vector3f WorldModel::CastPosInLocalToWorld(const zoro::Vector3f& pos) const
{
    return TorsoFrameMat.Rotate(pos) + TorsoFrameMat.Pos();
}

zoro::Vector2f WorldModel::CastAngleToVec(float ang) const
{
    const float radians = ang * 0.0174532f;
    return zoro::Vector2f(std::cos(radians), std::sin(radians));
}

zoro::Vector2f WorldModel::CastAngleInWorldToLocalVec(float ang) const
{
    return CastVecInWorldToLocal(CastAngleToVec(ang));
}

float WorldModel::CastVecToAngle(const zoro::Vector2f& vec) const
{
    return GetAng2Xaxis(vec);
}

float WorldModel::CastLocalVecToAngleInWorld(const zoro::Vector2f& vec) const
{
    return CastVecToAngle(CastVecInLocalToWorld(vec));
}

// Index 0 is the filtered state; higher indices read mBallPos newest first. After UpdateBallPos
// its index 0 is the current position, so index 1 is the previous cycle's. Past the history the
// result lies at z = -100.
zoro::Vector3f WorldModel::GetBallPos(unsigned int timeIndex) const
{
    if (timeIndex == 0)
    {
        return mBallState.rp;
    }
    if (mBallPos.size() > timeIndex)
    {
        return mBallPos[timeIndex];
    }
    return zoro::Vector3f(0.0f, 0.0f, -100.0f);
}

// Lays the constant-deceleration travel v^2 / (2|ra|) along rv, ignoring the direction of ra: rv =
// (2, 0) and |ra| = 1 give rp + (2, 0). A non-finite result falls back to rp.
zoro::Vector2f WorldModel::GetBallStopPos() const
{
    const zoro::Vector2f rp = Planar(mBallState.rp);
    const zoro::Vector2f rv = Planar(mBallState.rv);
    const float deceleration = Planar(mBallState.ra).Length();
    // A ball that does not slow down (the state after every reset) rests where it is.
    if (!(deceleration >= 1e-6f))
    {
        return rp;
    }
    const zoro::Vector2f stop = rp + rv * (rv.Length() / deceleration) * 0.5f;
    if (!std::isfinite(stop.x()) || !std::isfinite(stop.y()))
    {
        return rp;
    }
    return stop;
}

// mLastBallStopPos is taken at the start of Update, so this compares the predicted rest point
// across one update.
bool WorldModel::IsBallMoving() const
{
    return (GetBallStopPos() - mLastBallStopPos).Length() > 3.0f;
}

bool WorldModel::IsBallInPlayField() const
{
    const zoro::Vector2f stop = GetBallStopPos();
    return std::fabs(stop.x()) < mGameState.fieldlength / 2.0f + 1.0f &&
           std::fabs(stop.y()) < mGameState.fieldwidth / 2.0f + 1.0f;
}

// Leaves mBallState untouched, so GetBallPos(0) still returns the filtered position while indices
// from 1 on are gone.
void WorldModel::SetBallPos(const zoro::Vector3f& ballPos)
{
    mBallPos.assign(1, ballPos);
    mBallTracePos.clear();
}

// A rest point within 0.45 m of the centre line and 2 m or more into the checked goal's side gives
// (0, y, -1); otherwise the point is (0, 0, -1). The first trace point inside the goal box then
// sets the point and its time, counting one kCycle per point. With no hit, the time is the trace
// length times kCycle and the point is the last trace point or (0, 0, -1). Team indices other than
// none, left or right never stop before the goal.
void WorldModel::CalBreakGoalPoint()
{
    const zoro::Vector3f noPoint(0.0f, 0.0f, -1.0f);
    mBreakGoalPoint = noPoint;
    const zoro::Vector2f stop = GetBallStopPos();
    float ownSideX = 0.0f;
    if (mGameState.team_index == TI_NONE || mGameState.team_index == TI_LEFT)
    {
        ownSideX = stop.x();
    }
    else if (mGameState.team_index == TI_RIGHT)
    {
        ownSideX = -stop.x();
    }
    const bool stopsBeforeGoal = std::fabs(stop.y()) <= 0.45f && ownSideX <= -2.0f;
    if (stopsBeforeGoal)
    {
        mBreakGoalPoint = zoro::Vector3f(0.0f, stop.y(), -1.0f);
    }
    mBreakGoalTimeLeft = -1.0f;
    if (mBallTracePos.empty())
    {
        return;
    }

    // The goal's inside, moved 0.3 m towards the field; every bound inclusive.
    const float halfLength = mGameState.fieldlength / 2.0f;
    // A 30 m field with 0.6 m goal depth gives x in [-15.3, -14.7] for the left team or none, and
    // [14.7, 15.3] for the right.
    float minX = -halfLength + 0.3f - mGameState.goaldepth;
    float maxX = -halfLength + 0.3f;
    if (mGameState.team_index == TI_RIGHT)
    {
        minX = halfLength - 0.3f;
        maxX = halfLength - 0.3f + mGameState.goaldepth;
    }
    const float halfGoal = mGameState.goalwidth / 2.0f;
    const zoro::Vector3f fallback = stopsBeforeGoal ? mBallTracePos.back() : noPoint;

    float time = 0.0f;
    for (const zoro::Vector3f& point : mBallTracePos)
    {
        if (point.x() >= minX && point.x() <= maxX && std::fabs(point.y()) <= halfGoal &&
            point.z() <= mGameState.goalheight)
        {
            mBreakGoalTimeLeft = time;
            mBreakGoalPoint = point;
            return;
        }
        time += kCycle;
    }
    mBreakGoalTimeLeft = time;
    mBreakGoalPoint = fallback;
}

// Reads entry unum - 1 of mPlayerStateMap; a number outside 1..gTeamSize reads entry 0, as MyState
// does.
zoro::Vector2f WorldModel::GetMyPos2f() const
{
    const int unum = mGameState.unum;
    const int index = IsTeammate(unum) ? unum - 1 : 0;
    return Planar(mPlayerStateMap[index].rp);
}

ObjectStates& WorldModel::MyState()
{
    const int unum = mGameState.unum;
    return mPlayerStateMap[IsTeammate(unum) ? unum - 1 : 0];
}

zoro::Vector2f WorldModel::GetZMPRelTorsoVec() const
{
    return mZMP - GetMyPos2f();
}

// Needs a sample at the current cycle and takes the nearest known one up to 10 cycles earlier.
// Samples 3 cycles apart that differ by 0.06 m in x give 0.06 / (3 × 0.02) = 1 m/s. Without such a
// pair the result is zero.
zoro::Vector3f WorldModel::GetBodyVel() const
{
    const int now = static_cast<int>(CurrentCycle);
    if (mBodyPosArray.IsDataKnown(now))
    {
        for (int span = 10; span >= 1; --span)
        {
            if (mBodyPosArray.IsDataKnown(now - span))
            {
                return (mBodyPosArray.Data(now) - mBodyPosArray.Data(now - span)) /
                       (static_cast<float>(span) * kCycle);
            }
        }
    }
    return zoro::Vector3f(0.0f, 0.0f, 0.0f);
}

bool WorldModel::IsBodySteady(float param) const
{
    return Planar(mGyroAngularVel).Length() < param;
}

bool WorldModel::IsBodySteadyForWalk(float param) const
{
    // The foot rotations about axis 0 are in degrees, and the gyro limit is fixed at 0.5.
    return std::fabs(GetRobotPartRotation(PART_LFOOT, 0)) < param &&
           std::fabs(GetRobotPartRotation(PART_RFOOT, 0)) < param &&
           Planar(mGyroAngularVel).Length() < 0.5f;
}

zoro::Vector3f WorldModel::GetRelatedGyroAngularVel() const
{
    // Update keeps mGyroAngularVel in the world frame; this turns it back into the torso's frame.
    return GetRobotPartMatrix(PART_BODY).InverseRotate(mGyroAngularVel);
}

// Each call shifts the window and enters the current sum of both feet's vertical forces, so two
// calls in one cycle count that force twice. Returns the window's sum, not its mean.
float WorldModel::GetStandForce()
{
    const int count = sizeof mForceStand / sizeof mForceStand[0];
    for (int i = count - 1; i > 0; --i)
    {
        mForceStand[i] = mForceStand[i - 1];
    }
    mForceStand[0] = mRFForce.z() + mLFForce.z();
    float sum = 0.0f;
    for (float force : mForceStand)
    {
        sum += force;
    }
    return sum;
}

zoro::Vector3f WorldModel::GetLFCenterWorld() const
{
    return GetRobotPartMatrix(PART_LFOOT).Transform(mLFCenter);
}

zoro::Vector3f WorldModel::GetRFCenterWorld() const
{
    return GetRobotPartMatrix(PART_RFOOT).Transform(mRFCenter);
}

// Stores the step and sets SuccedGetingStepSize only if it changed by at least 1e-6 m. An
// unchanged step clears the flag, which stops dead reckoning of unseen landmarks.
void WorldModel::GetMyLastStepSize(const zoro::Vector3f& laststepsize)
{
    if ((laststepsize - mLastStepSize).Length() < 0.000001f)
    {
        SuccedGetingStepSize = false;
        return;
    }
    mLastStepSize = laststepsize;
    SuccedGetingStepSize = true;
}

void WorldModel::UpdateWalkState(const float (&state)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        mWalkState[i] = state[i];
    }
}

// A part without a matrix yields the identity, so its position is the origin and its rotations are
// 0.
zoro::Matrix WorldModel::GetRobotPartMatrix(RobotPart part) const
{
    const TRobotPartMatrixMap::const_iterator found = mRobotPartMatrixMap.find(part);
    if (found == mRobotPartMatrixMap.end())
    {
        zoro::Matrix identity;
        identity.Identity();
        return identity;
    }
    return found->second;
}

float WorldModel::GetRobotPartMatrix(RobotPart part, int ax, int bx) const
{
    if (bx < 0 || bx > 3 || ax < 0 || ax > 3 || part < PART_HEAD || part > PART_RFOOT)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(WorldModel) getRobotPartMatrix error!\n";
        return kNotAvailable;
    }
    const TRobotPartMatrixMap::const_iterator found = mRobotPartMatrixMap.find(part);
    if (found == mRobotPartMatrixMap.end())
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(WorldModel) unknown robot part!" << std::endl;
        return kNotAvailable;
    }
    return found->second(ax, bx);
}

zoro::Vector3f WorldModel::GetRobotPartPos(RobotPart part) const
{
    return GetRobotPartMatrix(part).Pos();
}

// Returns degrees about axis 0, 1 or 2; any other axis prints to stderr and returns 0.
float WorldModel::GetRobotPartRotation(RobotPart part, int axis) const
{
    const zoro::Matrix matrix = GetRobotPartMatrix(part);
    float radians = 0.0f;
    switch (axis)
    {
    case 0:
        radians = GetMatrixRotateXRad(matrix);
        break;
    case 1:
        radians = GetMatrixRotateYRad(matrix);
        break;
    case 2:
        radians = GetMatrixRotateZRad(matrix);
        break;
    default:
        std::cerr << "(GetRobotPartRotation axis error)\n";
        return 0.0f;
    }
    return static_cast<float>(radians * 57.29577951308232);
}

HingeJointSense WorldModel::GetHingeJointSense(JointID id)
{
    return mHingeJointSenseMap[id];
}

// JSVector is newest first, so index 1 is the previous cycle's map; with one entry the current map
// is returned.
HingeJointSense WorldModel::GetLastHingeJointSense(JointID id)
{
    if (JSVector.empty())
    {
        return HingeJointSense();
    }
    return JSVector[JSVector.size() > 1 ? 1 : 0][id];
}

// n = 0 is the newest map; a negative n or one past the history returns the oldest kept.
HingeJointSense WorldModel::GetPreviousHingeJointSense(JointID id, int n)
{
    if (JSVector.empty())
    {
        return HingeJointSense();
    }
    if (n < 0 || static_cast<std::size_t>(n) >= JSVector.size())
    {
        return JSVector.back()[id];
    }
    return JSVector[n][id];
}

UniversalJointSense WorldModel::GetUniversalJointSense(JointID id)
{
    return mUniversalJointSenseMap[id];
}

zoro::Vector3f WorldModel::GetVisionObjectLocalPos(VisionObject vo)
{
    return mVisionSenseMap[vo].localPos;
}

bool WorldModel::CanPlayerSeeBall(int unum) const
{
    return IsTeammate(unum) && mHearInfoMap[unum - 1].seeBall;
}

bool WorldModel::IsPlayerFallDown(int unum) const
{
    return IsTeammate(unum) && mHearInfoMap[unum - 1].isFall;
}

// Zero for an invalid number, a fallen player or one not seeing the ball. Otherwise it is 1 minus
// (GetSimCycle() - timeStamp) / 40, unclamped, so an age of 10 gives 0.75 and 60 gives -0.5.
float WorldModel::GetRoleMappingConfidence(int i) const
{
    if (!IsTeammate(i))
    {
        return 0.0f;
    }
    const sHearInfo& heard = mHearInfoMap[i - 1];
    if (heard.isFall || !heard.seeBall)
    {
        return 0.0f;
    }
    // In double: the cycle saturates for absurd times, the difference must not overflow.
    const double age = static_cast<double>(GetSimCycle()) - static_cast<double>(heard.timeStamp);
    return static_cast<float>(1.0 - age / 40.0);
}
