/*
 * Chooses each step of the WalkTo skill and hands it to the Walk gait. Execute runs once per
 * cycle. At a decision point, UpdateWalkState picks a state, that state's step routine runs, and
 * ApplyStopSignal turns a stop request into an immediate stop or a braking phase; only then does
 * the gait execute. In torso-frame mode every decision lands in ExecuteRevolve, which scales a
 * step toward the target within fixed per-step limits. SuccedStep moves mCurrentStepSize toward
 * each new request by a bounded amount per call, so steps change gradually.
 */
#include "walkto.h"

#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/utils/geometry.h>

#include <dazozoziz/logserver.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

const float kMaxForward = 0.16f;  // m per step
const float kMaxSideways = 0.06f; // m per step
const float kMaxTurn = 20.0f;     // degrees per step
const float kAimDeadBand = 5.0f;  // degrees
const float kNoTurn = 0.000001f;  // keeps the scaling's turn term defined

// A value moved toward target by at most rate.
float Approach(float value, float target, float rate)
{
    // With value 0.05, target 0.16 and rate 0.01 the result is 0.06. Within one rate of the target
    // it lands exactly on it, so repeated calls settle instead of oscillating.
    const float d = target - value;
    if (std::fabs(d) <= rate)
    {
        return target;
    }
    return d > 0.0f ? value + rate : value - rate;
}

// |candidate numerator / denominator|, infinite for a zero denominator.
float ScaleLimit(float numerator, float denominator)
{
    // A zero component sets no limit, so the minimum in ExecuteRevolve comes only from the
    // non-zero components.
    if (denominator == 0.0f)
    {
        return std::numeric_limits<float>::infinity();
    }
    return std::fabs(numerator / denominator);
}

// The distance a step shrinking by rate per step still covers: the terms from start while their
// size exceeds rate.
float BrakeDistance(float start, float rate)
{
    float sum = 0.0f;
    const float sign = start < 0.0f ? -1.0f : 1.0f;
    // A start of 0.05 with rate 0.01 sums roughly 0.05 + 0.04 + 0.03 + 0.02. A start no larger
    // than rate gives 0, and a negative start gives a negative sum.
    for (float size = std::fabs(start); size > rate; size -= rate)
    {
        sum += sign * size;
    }
    return sum;
}

} // namespace

WalkTo::WalkTo()
    : mTargetPoint(0.0f, 0.0f), mTargetDirAng(0.0f), mTargetDirVec(0.0f, 1.0f),
      mDirErrBnd(-10.0f, 10.0f), mUseWorldInf(false), mBrakeFlag(false), backing(false),
      boundarySame(false), mMarkCounter(0), mDeltaAngle(0.0f), mDeltaLocalY(0.0f),
      mLocalVec(0.0f, 0.0f), mWalkState(WAITING), mWalkToType(WALK_TO_POINT),
      mWalkingCounter(0.0f), mCurrentStep(0), mStopFlag(false),
      mCurrentStepSize(0.001f, 0.001f, 0.001f)
{
}

WalkTo::~WalkTo() = default;

const WalkToParam* WalkTo::ReadParam(const boost::any& param)
{
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so both
    // callers can return after the log.
    const WalkToParam* p = boost::any_cast<WalkToParam>(&param);
    if (!p)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError) << "ERROR:  (WalkTo) bad_any_cast!\n";
    }
    return p;
}

void WalkTo::SetParam(const boost::any& param)
{
    const WalkToParam* p = ReadParam(param);
    if (!p)
    {
        return;
    }
    mTargetPoint = p->TgtPnt;
    mUseWorldInf = p->UseWorldInf;
    mTargetDirAng = p->DirAng;
    mWalkToType = p->type;
    mTargetDirVec = p->DirVec;
    mDirErrBnd = p->ErrBnd;
    // Clearing the done and stop flags and the gait lets a finished or stopped walk start over.
    mIsDone = false;
    mStopSignal = false;
    ResetGait();
    mPhaseTime = 0.0;
    mStopFlag = false;
    mBrakeFlag = false;
    // A small backward step stays planned until the first decision sets one.
    SetStepSize(-0.02f, 0.0f, 0.0f);
    mWalkingCounter = 0.0f;
    mWalkState = WAITING;
    // With all three components at 0.001 the step length is about 0.0017, under the 0.01 that
    // ApplyStopSignal checks. A stop request before any real step therefore stops at once.
    mCurrentStepSize = zoro::Vector3f(0.001f, 0.001f, 0.001f);
}

void WalkTo::ResetTarget(const boost::any& param)
{
    const WalkToParam* p = ReadParam(param);
    if (!p)
    {
        return;
    }
    mTargetPoint = p->TgtPnt;
    mTargetDirVec = p->DirVec;
    mUseWorldInf = p->UseWorldInf;
    mWalkToType = p->type;
    // A dribble keeps its direction until the forward step clears the bounds.
    const bool dribbling = mUseWorldInf && mWalkToType == WALK_TO_DRIBBLE;
    // Every other walk takes the new heading and bounds. So does a dribble whose bounds product is
    // near zero, because ExecuteForward sets both bounds to 0. The check uses the mode and type
    // just read.
    if (!dribbling || std::fabs(mDirErrBnd[0] * mDirErrBnd[1]) < 0.0001f)
    {
        mTargetDirAng = p->DirAng;
        mDirErrBnd = p->ErrBnd;
    }
}

void WalkTo::Execute()
{
    // A stop decided in an earlier cycle skips deciding. ApplyStopSignal can raise mStopFlag
    // within this cycle, which is why the flag is tested again after deciding.
    if (mStopFlag)
    {
        Stop();
    }
    else
    {
        if (IsDecisionTime())
        {
            Decide();
            ApplyStopSignal();
        }
        if (mStopFlag)
        {
            Stop();
        }
        else
        {
            Walking();
        }
    }
    mWM->GetMyLastStepSize(mCurrentStepSize);
    Walk::Execute();
    TurnNeck(false, BALL);
}

bool WalkTo::IsDecisionTime() const
{
    if (mPhase == PREPARE)
    {
        return true;
    }
    // Decide sets mCurrentStep to mTotalStep, so at most one decision happens per step.
    if ((mPhase != NORMAL_STEP && mPhase != MARK_TIME_STEP) || mTotalStep == mCurrentStep)
    {
        return false;
    }
    const Trajectory* planner = Planner();
    if (!planner)
    {
        return false;
    }
    // mPhaseTime is still the previous cycle's.
    const double share = mTotalStep % 2 != 0 ? 1.21 : 1.61;
    return mPhaseTime > share * planner->GetTc();
}

void WalkTo::Decide()
{
    mCurrentStep = mTotalStep;
    UpdateWalkState();
    switch (mWalkState)
    {
    case WAITING:
        ExecuteWaiting();
        break;
    case MARKING:
        ExecuteMarking();
        break;
    case FORWARD:
        ExecuteForward();
        break;
    case BACKWARD:
        ExecuteBackward();
        break;
    case TURN:
        ExecuteTurn();
        break;
    case REVOLVE:
        ExecuteRevolve();
        break;
    case DRIBBLE:
        ExecuteDribble();
        break;
    }
}

void WalkTo::ApplyStopSignal()
{
    // A walk that has not yet counted a step, or barely moves, stops at once; otherwise it brakes.
    if (mStopSignal)
    {
        if (mWalkingCounter == 0.0f || mCurrentStepSize.Length() < 0.01f)
        {
            mStopFlag = true;
        }
        else
        {
            mBrakeFlag = true;
        }
    }
    // Braking can come from a stop request or from ExecuteFastSpeed near the target. It counts the
    // walk down and pulls each component one rate-step toward almost zero, and mBrakeFlag stays
    // set until SetParam or ExecuteFastSpeed clears it.
    if (mBrakeFlag)
    {
        mWalkingCounter -= 1.0f;
        SuccedStep(0.000001f, 0.000001f, 0.0000001f);
    }
    else if (mUseWorldInf)
    {
        mWalkingCounter += 1.0f;
    }
}

void WalkTo::SuccedStep(float y, float x, float theta)
{
    // A NaN in any input leaves all three components unchanged.
    if (std::isnan(y) || std::isnan(x) || std::isnan(theta))
    {
        return;
    }
    // The argument order is (y, x, theta), but [0] stores sideways and [1] stores forward. The
    // components move by at most 0.01 m, 0.02 m and 3 degrees per call.
    mCurrentStepSize[0] = Approach(mCurrentStepSize[0], x, 0.01f);
    mCurrentStepSize[1] = Approach(mCurrentStepSize[1], y, 0.02f);
    mCurrentStepSize[2] = Approach(mCurrentStepSize[2], theta, 3.0f);
}

void WalkTo::ExecuteWaiting()
{
    // Execute sees mStopFlag right after this and calls Stop in the same cycle.
    mStopFlag = true;
}

void WalkTo::ExecuteRevolve()
{
    const zoro::Vector2f& t = mTargetPoint;
    float dirHeading = GetAng2Yaxis(mTargetDirVec);
    // A facing error strictly inside the bounds counts as already aligned.
    if (mDirErrBnd[0] < dirHeading && dirHeading < mDirErrBnd[1])
    {
        dirHeading = 0.0f;
    }
    const float d = t.Length();
    float aim = dirHeading;
    float gain = 1.0f;
    // A point or dribble target more than 1 m away is aimed at directly and turned toward harder.
    // At 1.5 m the gain is 2 for a point walk and 2.5 for a dribble.
    if (mWalkToType == WALK_TO_POINT && d > 1.0f)
    {
        aim = GetAng2Yaxis(t);
        gain = 4.0f * (d - 1.0f);
    }
    else if (mWalkToType == WALK_TO_DRIBBLE && d > 1.0f)
    {
        aim = GetAng2Yaxis(t);
        gain = 5.0f * (d - 1.0f);
    }

    float x = t[0];
    const float y = t[1];
    float turn = kNoTurn;
    // A dribble target almost straight ahead drops its sideways part and keeps turn at kNoTurn
    // whatever the aim.
    if (mWalkToType == WALK_TO_DRIBBLE && std::fabs(t[0]) < 0.01f)
    {
        x = 0.0f;
    }
    else if (std::fabs(aim) > kAimDeadBand)
    {
        // The dead band is subtracted, not only tested: an aim of 12 degrees asks for 7, and one
        // of 3 degrees asks for none.
        turn = aim > 0.0f ? aim - kAimDeadBand : aim + kAimDeadBand;
    }

    // The largest step in the direction of (turn, x, y) within the three limits.
    const float v = std::sqrt(turn * turn + x * x + y * y);
    // Example: x 0.1, y 1.0 and no turn give v near 1.005 and s near 0.161 from the forward limit,
    // so the step is 0.16 forward and 0.016 sideways. Turn is never zero, so v is never zero.
    const float s = std::min({ScaleLimit(kMaxForward * v, y), ScaleLimit(kMaxSideways * v, x),
                              ScaleLimit(kMaxTurn * v, turn)});
    float fy = y * s / v;
    float fx = x * s / v;
    float ft = turn * s / v;

    if (mWalkToType != WALK_TO_POINT && mWalkToType != WALK_TO_DRIBBLE)
    {
        // For other walk types, the distance the current step needs to shrink at SuccedStep's
        // rates, plus 0.06 m, decides whether to switch to short clamped steps with the unscaled
        // turn. A forward step of 0.06 brakes over roughly 0.1 m.
        const float bx = BrakeDistance(mCurrentStepSize[0], 0.01f);
        const float by = BrakeDistance(mCurrentStepSize[1], 0.02f);
        const float remaining = std::sqrt(x * x + y * y);
        if (std::sqrt(bx * bx + by * by) + 0.06f > remaining)
        {
            fy = std::clamp(y, -0.03f, 0.03f);
            fx = std::clamp(x, -0.02f, 0.02f);
            ft = turn;
        }
        // Reached means under 0.08 m away and a turn under 5 degrees after the dead band, that is,
        // an aim under 10 degrees.
        mWM->IfReachedDesiredPos(std::fabs(turn) < 5.0f && remaining < 0.08f);
    }

    // The gain applies after the limits, so the requested turn can exceed kMaxTurn. SuccedStep
    // still changes it by at most 3 degrees per call.
    SuccedStep(fy, fx, gain * ft);
    SetStepSize(mCurrentStepSize[1], mCurrentStepSize[0], mCurrentStepSize[2]);
}
