// The field-frame mode of WalkTo: the walk-state decision at each decision point and the steps of
// its states. Local vectors here put the forward component first (x along the heading, y to its
// right), unlike the torso frame.
#include "walkto.h"

#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/utils/geometry.h>

#include <zoro/gmath.h>

#include <algorithm>
#include <cmath>

namespace
{

const float BOUNDRY_X = 0.15f; // near distance of a point walk (m)
const float BOUNDRY_Y = 0.4f;  // base of the side step away from the ball line (m)

float Norm(float degrees)
{
    return zoro::gNormalizeDeg<float>(degrees);
}

// value limited to [-limit, limit].
void Limit(float& value, float limit)
{
    value = std::clamp(value, -limit, limit);
}

// These three groupings drive the slowdown and the counter reset at the end of UpdateWalkState.
bool IsMoving(WalkTo::eWalkState state)
{
    return state == WalkTo::FORWARD || state == WalkTo::BACKWARD || state == WalkTo::DRIBBLE;
}

bool IsPausing(WalkTo::eWalkState state)
{
    return state == WalkTo::MARKING || state == WalkTo::TURN || state == WalkTo::WAITING;
}

bool IsStraight(WalkTo::eWalkState state)
{
    return state == WalkTo::FORWARD || state == WalkTo::DRIBBLE;
}

// The decision's inputs, field frame.
struct Situation
{
    zoro::Vector2f me;
    zoro::Vector2f ball;
    float bodyAngle;
    float fBody;
    float fA;
    float fB;
    bool flip; // the own side plays from the right and the window straddles the flip
    float dirAng;
    float dirDelta;
    float targetDelta;
    zoro::Vector2f lb; // ball, body frame
    zoro::Vector2f sb; // ball, wanted-direction frame
};

} // namespace

void WalkTo::UpdateWalkState()
{
    if (!mUseWorldInf)
    {
        mWalkState = REVOLVE;
        return;
    }
    mDeltaAngle = 0.0f;
    mDeltaLocalY = 0.0f;
    // The counter is kept between 0 and the step count.
    mWalkingCounter = std::min(std::max(mWalkingCounter, 0.0f), static_cast<float>(mCurrentStep));

    Situation s;
    s.me = mWM->GetMyPos2f();
    const zoro::Vector3f ball = mWM->GetBallPos(0);
    s.ball = zoro::Vector2f(ball[0], ball[1]);
    // The body rotation's third component, shifted by 90 degrees and normalised, is the heading
    // compared with the wanted direction.
    s.bodyAngle = Norm(mWM->GetRobotPartRotation(PART_BODY, 2) + 90.0f);
    s.fBody = mWM->FlipView(s.bodyAngle);
    const float a = Norm(mTargetDirAng - mDirErrBnd[0]);
    const float b = Norm(mTargetDirAng + mDirErrBnd[1]);
    s.fA = mWM->FlipView(a);
    s.fB = mWM->FlipView(b);
    // For the right-side team, when the window ends fall on opposite sides of zero, the wanted
    // direction is turned by 180 degrees.
    s.flip = mWM->mGameState.team_index == TI_RIGHT && a * b < 0.0f;
    s.dirAng = s.flip ? Norm(mTargetDirAng + 180.0f) : mTargetDirAng;
    s.dirDelta = Norm(s.bodyAngle - s.dirAng);
    s.targetDelta = Norm(s.bodyAngle - GetVector2fAngleDeg(mTargetPoint - s.me));
    s.lb = CalculateLocalVec(s.ball - s.me);
    s.sb = CalculateLocalVecFn(s.ball - s.me, s.dirAng);
    mLocalVec = CalculateLocalVecFn(mTargetPoint - s.me, s.dirAng);

    const eWalkState previous = mWalkState;
    const bool turning = previous == TURN;
    // Without the ball, and not backing off, the robot turns by a fixed 100 degrees.
    if (!mBallFind && !backing)
    {
        mWalkState = TURN;
        mDeltaAngle = 100.0f;
        return;
    }
    // A point walk ends within 0.65 m, measured in the wanted-direction frame, when facing within
    // 15 degrees.
    if (mWalkToType == WALK_TO_POINT && mLocalVec.Length() < 0.65f &&
        std::fabs(s.dirDelta) < 15.0f)
    {
        mWalkState = WAITING;
        return;
    }

    const bool point = mWalkToType == WALK_TO_POINT;
    const float distance = point ? mLocalVec.Length() : s.sb.Length();
    eWalkState next = WAITING;
    // Far from the target the robot faces it, then walks. An error of 20 degrees starts a turn,
    // but a running turn continues until the error is under 10.
    if (distance > (point ? BOUNDRY_X : 0.35f) && !boundarySame)
    {
        mDeltaAngle = s.targetDelta;
        mDeltaLocalY = 0.0f;
        next = std::fabs(s.targetDelta) > (turning ? 10.0f : 20.0f) ? TURN : FORWARD;
    }
    else
    {
        // boundarySame latches the near branch. A point walk that came within 0.15 m stays here
        // until beyond 0.25 m (0.35 m and 0.45 m for ball walks), and the release takes effect at
        // the next decision.
        boundarySame = true;
        if (s.flip)
        {
            std::swap(s.fA, s.fB);
        }
        if (distance > (point ? 0.25f : 0.45f))
        {
            boundarySame = false;
        }
        mDeltaLocalY = mLocalVec[1];
        mDeltaAngle = s.dirDelta;
        // While backing, a ball beyond 0.07 m does not count as ahead. Backing is set when the
        // ball is within 0.09 m along the wanted direction and is cleared otherwise.
        const bool ballAhead = s.sb[0] >= 0.07f && !(s.sb[0] > 0.07f && backing);
        const float lby = s.lb[1];
        const float turnLimit = turning ? 8.0f : 15.0f;
        switch (mWalkToType)
        {
        case WALK_TO_POINT:
            next = std::fabs(s.dirDelta) > (turning ? 10.0f : 20.0f) ? TURN : WAITING;
            break;
        case WALK_TO_KICK:
        case WALK_TO_DRIBBLE:
            if (ballAhead && mWalkToType == WALK_TO_KICK)
            {
                // The nearer foot, 0.055 to the side, lines up with the ball.
                next = MARKING;
                mDeltaLocalY = lby >= 0.0f ? lby - 0.055f : lby + 0.055f;
            }
            else if (ballAhead)
            {
                const bool dribbling = previous == DRIBBLE;
                const float lateral = dribbling ? 0.055f : 0.045f;
                // Example: a window from -30 to 30 degrees is 60 wide. Starting a dribble needs a
                // body heading between -10 and 10 and the ball within 0.045 m sideways; continuing
                // needs a heading between -15 and 15 and the ball within 0.055 m.
                const float margin = (s.fA - s.fB) / (dribbling ? 4.0f : 3.0f);
                if (std::fabs(lby) < lateral && s.fB + margin < s.fBody &&
                    s.fBody < s.fA - margin)
                {
                    next = DRIBBLE;
                    mDeltaLocalY = lby >= 0.0f ? lby - 0.04f : lby + 0.04f;
                }
                else
                {
                    next = MARKING;
                    mDeltaLocalY = lby;
                }
            }
            else
            {
                // The ball is too close or behind: back off, or step away from its line.
                backing = s.sb[0] <= 0.09f;
                // A ball within 0.1 m sideways makes the robot wait. Farther out it turns, or,
                // when aligned, steps back 0.09 m.
                if (std::fabs(lby) <= 0.1f)
                {
                    next = WAITING;
                }
                else
                {
                    mDeltaLocalY = 0.0f;
                    next = TURN;
                    if (std::fabs(s.dirDelta) < turnLimit)
                    {
                        mDeltaAngle = 0.0f;
                        mLocalVec[0] = -0.09f;
                        next = MARKING;
                    }
                }
                // Inside 0.13 m sideways this replaces the choice above with a sideways offset of
                // 0.4 m less the ball's, so 0.35 m for 0.05 m. ExecuteMarking then limits it to
                // 0.02 m or 0.04 m.
                if (std::fabs(lby) < 0.13f)
                {
                    mDeltaLocalY = BOUNDRY_Y - std::fabs(lby);
                    next = std::fabs(s.dirDelta) > turnLimit ? TURN : MARKING;
                    if (next == MARKING && mWalkToType == WALK_TO_DRIBBLE)
                    {
                        mLocalVec[0] = 0.0f;
                    }
                }
            }
            break;
        default:
            next = WAITING;
            break;
        }
    }

    // Slow down before stopping or turning.
    if (IsMoving(previous) && mWalkingCounter >= 4.0f && IsPausing(next))
    {
        // Each held decision removes 3, and ApplyStopSignal adds 1 per unbraked decision. A
        // counter of 7 is therefore held twice (7 to 4, then 5 to 2) before the pause goes ahead.
        mWalkingCounter -= 3.0f;
        next = previous;
    }
    // Switching between forward and dribble keeps the counter, and with it the speed. Any other
    // change restarts the counter at the slowest step.
    if (next != previous && !(IsStraight(next) && IsStraight(previous)))
    {
        mWalkingCounter = 0.0f;
    }
    mWalkState = next;
}

void WalkTo::ExecuteTurn()
{
    SetTurnStepSize(-mDeltaAngle);
}

void WalkTo::ExecuteMarking()
{
    // Sideways steps widen from 0.02 m to 0.04 m only after two marking steps and for offsets of
    // at least 0.08 m. A forward part of -0.09 is cut to -0.04.
    Limit(mDeltaLocalY, mMarkCounter > 1 && std::fabs(mDeltaLocalY) >= 0.08f ? 0.04f : 0.02f);
    Limit(mLocalVec[0], std::fabs(mLocalVec[0]) > 0.08f ? 0.04f : 0.02f);
    Limit(mDeltaAngle, 5.0f);
    SetStepSize(mLocalVec[0], mDeltaLocalY, -mDeltaAngle);
    SuccedStep(mLocalVec[0], mDeltaLocalY, -mDeltaAngle);
    ++mMarkCounter;
}

void WalkTo::ExecuteForward()
{
    // The distance is taken before the PREPARE check, which returns without setting a step.
    const float dis = (mTargetPoint - mWM->GetMyPos2f()).Length();
    if (mPhase == PREPARE)
    {
        return;
    }
    Limit(mDeltaLocalY, 0.02f);
    Limit(mDeltaAngle, 3.0f);
    // Lets a dribble target take a new direction.
    mDirErrBnd = zoro::Vector2f(0.0f, 0.0f);
    ExecuteFastSpeed(dis, false);
}

void WalkTo::ExecuteDribble()
{
    const zoro::Vector3f ball = mWM->GetBallPos(0);
    const float dis = (zoro::Vector2f(ball[0], ball[1]) - mWM->GetMyPos2f()).Length();
    if (mPhase == PREPARE)
    {
        return;
    }
    Limit(mDeltaLocalY, 0.02f);
    Limit(mDeltaAngle, 3.0f);
    // The extra 1 m makes braking need a larger counter. At the top counter of 14 the brake reach
    // is 1.6 m, so braking starts once the ball is within 0.6 m.
    ExecuteFastSpeed(dis + 1.0f, false);
}

void WalkTo::ExecuteBackward()
{
    const float dis = (mTargetPoint - mWM->GetMyPos2f()).Length();
    if (mPhase == PREPARE)
    {
        return;
    }
    Limit(mDeltaLocalY, 0.01f);
    Limit(mDeltaAngle, 2.0f);
    ExecuteFastSpeed(dis, true);
}

void WalkTo::ExecuteFastSpeed(float dis, bool backward)
{
    // Forward speed tops out at 14 counts (0.17 m steps) and backward at 12 (0.15 m). At counter 0
    // the step is 0.03 m and the brake reach 0.06 m.
    mWalkingCounter = std::clamp(mWalkingCounter, 0.0f, backward ? 12.0f : 14.0f);
    const float step = 0.03f + 0.01f * mWalkingCounter;
    const float brake = (step + 0.03f) * (mWalkingCounter / 2.0f + 1.0f);
    // Braking follows the distance at each decision, so any distance beyond the brake reach clears
    // mBrakeFlag.
    mBrakeFlag = dis <= brake;
    const float forward = backward ? -step : step;
    SetStepSize(forward, mDeltaLocalY, -mDeltaAngle);
    SuccedStep(forward, mDeltaLocalY, -mDeltaAngle);
}
