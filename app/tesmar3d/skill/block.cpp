/*
 * Plays the goalkeeper save. SetParam turns one signed float into a status, a spread angle and a
 * side, then restarts the run. Execute runs once per cycle in a fixed order: head toward the ball,
 * phase transition, arm posture, leg posture for the phase, then the count of same-phase cycles
 * that ends the run.
 */
#include "block.h"

#include <dazozoziz/logserver.h>

#include <cmath>
#include <ostream>

namespace
{

// No phase uses it: the first cycle of the first block counts from 0.
const Block::ePhase kNoPhase = static_cast<Block::ePhase>(-1);
// Done once the counter passes 50, that is after 51 increments without a phase change.
const int kDoneCycles = 50;

} // namespace

Block::Block()
    : mPhase(DESCEND_BODY), mStatus(STAND), mLiftedFoot(PART_RFOOT), mSpreadAngle(45.0f),
      mPhaseCounter(0), mLastPhase(kNoPhase)
{
}

Block::~Block() = default;

void Block::SetParam(const boost::any& param)
{
    // The pointer form of any_cast gives null instead of throwing when param holds no float.
    const float* y = boost::any_cast<float>(&param);
    if (y == nullptr)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError) << "ERROR:  (Block) bad_any_cast!"
                                                         << std::endl;
        return;
    }
    const float a = std::fabs(*y);
    // Worked step: |y| = 0.2 gives reach (0.145 + 0.04) * 2 = 0.37, and asin(0.37) ≈ 21.7 degrees.
    // Across the step band 0.055..0.35, the angle runs from about 4.6 to about 42.1 degrees.
    if (a < 0.055f)
    {
        mStatus = STAND;
        mSpreadAngle = 0.0f;
    }
    else if (static_cast<double>(a) > 0.35)
    {
        mStatus = LAY;
        mSpreadAngle = 50.0f;
    }
    else
    {
        mStatus = STEP;
        const double reach = (static_cast<double>(a - 0.055f) + 0.04) * 0.5 * 4.0;
        const float e = static_cast<float>(std::asin(reach) * 57.29577951308232);
        mSpreadAngle = e > 45.0f ? 50.0f : e;
    }
    // Negative y lifts the right foot unmirrored. Zero or positive y lifts the left foot,
    // mirrored, with the spread sign flipped, so 0.2 gives -21.7.
    if (*y < 0.0f)
    {
        mUseMirror = false;
        mLiftedFoot = PART_RFOOT;
    }
    else
    {
        mUseMirror = true;
        mLiftedFoot = PART_LFOOT;
        mSpreadAngle = -mSpreadAngle;
    }
    mPhaseCounter = 0;
    mIsDone = false;
    mPhase = DESCEND_BODY;
}

void Block::Execute()
{
    TurnNeck(false, BALL);
    // ChangePhase runs before the postures, so a new phase's posture plays in the same cycle the
    // phase is entered.
    ChangePhase();
    PlayArms();
    PlayLegs();
    // The counter compares against the phase of the previous Execute, and any change resets it. A
    // STAND run never leaves DESCEND_BODY, so it finishes this way after 51 cycles.
    if (mPhase == mLastPhase)
    {
        ++mPhaseCounter;
        if (mPhaseCounter > kDoneCycles)
        {
            mIsDone = true;
        }
    }
    else
    {
        mPhaseCounter = 0;
    }
    mLastPhase = mPhase;
}

void Block::ChangePhase()
{
    switch (mPhase)
    {
    case DESCEND_BODY:
        // Only the first cycles of the crouch may turn into a step.
        if (mPhaseCounter <= 2 && mStatus != STAND)
        {
            mPhase = LIFT_LEG;
        }
        break;
    case LIFT_LEG:
        // LIFT_LEG lasts five cycles: entered with counter 0, it counts 1 to 4 and switches in the
        // cycle that sees 4. STEP_OUT and LAY_OUT have no exit.
        if (mPhaseCounter > 3)
        {
            mPhase = mStatus == STEP ? STEP_OUT : LAY_OUT;
        }
        break;
    default:
        break;
    }
}

void Block::PlayArms()
{
    CalculateVel(JID_LARM_1, -90.0f, 100.0f);
    CalculateVel(JID_RARM_1, -90.0f, 100.0f);
    CalculateVel(JID_LARM_2, 5.0f, 100.0f);
    CalculateVel(JID_RARM_2, -5.0f, 100.0f);
    CalculateVel(JID_LARM_3, -90.0f, 100.0f);
    CalculateVel(JID_RARM_3, 90.0f, 100.0f);
    CalculateVel(JID_LARM_4, -60.0f, 100.0f);
    CalculateVel(JID_RARM_4, 60.0f, 100.0f);
}

void Block::PlayLegs()
{
    switch (mPhase)
    {
    case LIFT_LEG:
        LiftLeg();
        break;
    case STEP_OUT:
        StepOut();
        break;
    case LAY_OUT:
        LayOut();
        break;
    default:
        DescendBody(1.0f);
        break;
    }
}

void Block::LiftLeg()
{
    CalculateVel(JID_LLEG_1, 0.0f, 100.0f);
    CalculateVel(JID_RLEG_1, 0.0f, 100.0f);
    CalculateVel(JID_LLEG_2, 0.0f, 100.0f);
    CalculateVel(JID_RLEG_2, 0.0f, 100.0f);
    CalculateVel(JID_LLEG_3, DESCEND_HIP_ANGLE, 100.0f);
    // Right leg joints 3 to 5 pass their target's magnitude as max velocity, while the left leg
    // takes the crouch posture.
    CalculateVel(JID_RLEG_3, 56.0302f, 56.0302f);
    CalculateVel(JID_LLEG_4, -DESCEND_KNEE_ANGLE, 100.0f);
    CalculateVel(JID_RLEG_4, -103.83f, 103.83f);
    CalculateVel(JID_LLEG_5, DESCEND_ANKLE_ANGLE, 100.0f);
    CalculateVel(JID_RLEG_5, 57.8003f, 57.8003f);
    CalculateVel(JID_RLEG_6, 0.0f, 100.0f);
    CalculateVel(JID_LLEG_6, 0.0f, 100.0f);
}

void Block::StepOut()
{
    const float s = mSpreadAngle;
    CalculateVel(JID_LLEG_1, 0.0f, 100.0f);
    CalculateVel(JID_RLEG_1, 0.0f, 100.0f);
    // Joints 2 and 6 of both legs take the spread with opposite signs, so a negative spread
    // mirrors the stance. Joints 3 to 5 straighten to 0 at their own speeds.
    CalculateVel(JID_LLEG_2, s, 100.0f);
    CalculateVel(JID_RLEG_2, -s, 100.0f);
    CalculateVel(JID_LLEG_3, 0.0f, 14.798651f);
    CalculateVel(JID_RLEG_3, 0.0f, 14.798651f);
    CalculateVel(JID_LLEG_4, 0.0f, 32.62225f);
    CalculateVel(JID_RLEG_4, 0.0f, 32.62225f);
    CalculateVel(JID_LLEG_5, 0.0f, 17.8236f);
    CalculateVel(JID_RLEG_5, 0.0f, 17.8236f);
    CalculateVel(JID_LLEG_6, -s, 100.0f);
    CalculateVel(JID_RLEG_6, s, 100.0f);
}

void Block::LayOut()
{
    const float s = mSpreadAngle;
    // Arm joint 1 velocities are written directly at 100 rather than driven toward a target.
    mJVel[JID_LARM_1] = 100.0f;
    mJVel[JID_RARM_1] = 100.0f;
    CalculateVel(JID_LLEG_1, -90.0f, 100.0f);
    CalculateVel(JID_RLEG_1, -90.0f, 100.0f);
    CalculateVel(JID_LLEG_2, s, 100.0f);
    CalculateVel(JID_RLEG_2, -s, 100.0f);
    CalculateVel(JID_LLEG_3, 50.0f, 100.0f);
    CalculateVel(JID_RLEG_3, 50.0f, 100.0f);
    CalculateVel(JID_LLEG_4, 0.0f, 100.0f);
    CalculateVel(JID_RLEG_4, 0.0f, 100.0f);
    CalculateVel(JID_LLEG_5, 0.0f, 100.0f);
    CalculateVel(JID_RLEG_5, -40.0f, 100.0f);
    CalculateVel(JID_RLEG_6, 0.0f, 100.0f);
    CalculateVel(JID_LLEG_6, 0.0f, 100.0f);
}
