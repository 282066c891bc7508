#include "shoot.h"

#include <tesmar3d/agent/worldmodel.h>

#include <cmath>

namespace
{

const float kMaxVel = 100.0f; // degrees
const int kBackLegCycles = 6;
const float kSwingEndHip = 89.0f;      // degrees
const float kSettledTolerance = 0.1f;  // degrees, knees and hip rolls before the back leg
const float kSettledSteady = 0.8f;     // degrees/s, gyro rate before the back leg
const float kBackHip = 56.0f;          // degrees, kicking hip when the leg is back
const float kLevelTolerance = 0.5f;    // degrees, hip rolls at the end, and the hip when back
const float kDoneSteady = 0.5f;        // degrees/s, gyro rate at the end

} // namespace

Shoot::Shoot()
    : mPhase(DESCEND_BODY), mLastPhase(DESCEND_BODY), mKickFoot(PART_RFOOT),
      mLeanAngle(KICK_LEAN_ANGLE), mSideKickFlag(false), mLRFactor(1), mPhaseCountrer(0)
{
}

Shoot::~Shoot() = default;

void Shoot::SetParam(const boost::any& param)
{
    const int* n =
        SetUpKickFoot(param, "Shoot", KICK_LEAN_ANGLE, mKickFoot, mLeanAngle, mLRFactor);
    if (n == nullptr)
    {
        return;
    }
    mIsDone = false;
    mPhase = DESCEND_BODY;
    mPhaseCountrer = 0;
    // Compared, not through abs: the most negative int has no magnitude.
    mSideKickFlag = *n == 2 || *n == -2;
}

void Shoot::Execute()
{
    mLastPhase = mPhase;
    ChangePhase();
    CommonTargets();
    switch (mPhase)
    {
    case MOVE_BACK_LEG:
        MoveBackLeg();
        break;
    case SWING:
        Swing();
        break;
    case GET_BACK:
        GetBack();
        break;
    case DESCEND_BODY:
    case DESCEND_BODY_SLOW:
        DescendBody(1.0f);
        break;
    default:
        break;
    }
    mPhaseCountrer = mPhase == mLastPhase ? mPhaseCountrer + 1 : 0;
}

void Shoot::ChangePhase()
{
    if (mPhase == DESCEND_BODY)
    {
        if (CrouchIsSettled())
        {
            mPhaseCountrer = 0;
            mPhase = MOVE_BACK_LEG;
        }
        return;
    }
    // From here each switch lets the next phase test its exit in the same cycle.
    if (mPhase == MOVE_BACK_LEG && BackLegIsHeld())
    {
        mPhaseCountrer = 0;
        mPhase = SWING;
    }
    if (mPhase == SWING && mJAngle[JID_RLEG_3] > kSwingEndHip)
    {
        mPhaseCountrer = 0;
        mPhase = GET_BACK;
    }
    if (mPhase == GET_BACK && LegIsBack())
    {
        mPhaseCountrer = 0;
        mPhase = DESCEND_BODY_SLOW;
    }
    if (mPhase == DESCEND_BODY_SLOW && StandsLevel())
    {
        // The crouch goes on in the cycle that reports done.
        mIsDone = true;
    }
}

bool Shoot::CrouchIsSettled() const
{
    return std::fabs(mJAngle[JID_LLEG_4] + DESCEND_KNEE_ANGLE) < kSettledTolerance &&
           std::fabs(mJAngle[JID_RLEG_4] + DESCEND_KNEE_ANGLE) < kSettledTolerance &&
           std::fabs(mJAngle[JID_LLEG_2]) < kSettledTolerance &&
           std::fabs(mJAngle[JID_RLEG_2]) < kSettledTolerance && mWM->IsBodySteady(kSettledSteady);
}

bool Shoot::BackLegIsHeld() const
{
    return mPhaseCountrer >= kBackLegCycles;
}

bool Shoot::LegIsBack() const
{
    return mLRFactor * mJAngle[JID_RLEG_2] < 0.0f &&
           std::fabs(mJAngle[JID_RLEG_3] - kBackHip) < kLevelTolerance;
}

bool Shoot::StandsLevel() const
{
    return std::fabs(mJAngle[JID_RLEG_2]) < kLevelTolerance &&
           std::fabs(mJAngle[JID_LLEG_2]) < kLevelTolerance && mWM->IsBodySteady(kDoneSteady);
}

void Shoot::CommonTargets()
{
    CalculateVel(JID_LLEG_1, 0.0f, kMaxVel);
    CalculateVel(JID_RLEG_1, 0.0f, kMaxVel);
    CalculateVel(JID_LARM_1, -90.0f, kMaxVel);
    CalculateVel(JID_RARM_1, -90.0f, kMaxVel);
    CalculateVel(JID_LARM_2, 5.0f, kMaxVel);
    CalculateVel(JID_RARM_2, -5.0f, kMaxVel);
    CalculateVel(JID_LARM_3, -90.0f, kMaxVel);
    CalculateVel(JID_RARM_3, 90.0f, kMaxVel);
    CalculateVel(JID_LARM_4, -60.0f, kMaxVel);
    CalculateVel(JID_RARM_4, 60.0f, kMaxVel);
}

void Shoot::MoveBackLeg()
{
    Rolls();
    CalculateVel(JID_LLEG_3, 6.5973f, kMaxVel);
    CalculateVel(JID_RLEG_3, 65.0f, kMaxVel);
    CalculateVel(JID_LLEG_4, -30.2445f, kMaxVel);
    CalculateVel(JID_RLEG_4, -110.0f, kMaxVel);
    CalculateVel(JID_LLEG_5, 27.6472f, kMaxVel);
    CalculateVel(JID_RLEG_5, -45.0f, kMaxVel);
    KickArms();
}

void Shoot::Swing()
{
    Rolls();
    CalculateVel(JID_LLEG_3, -5.4027f, kMaxVel);
    CalculateVel(JID_LLEG_5, 23.6472f, kMaxVel);
    // The support knee holds; the kicking leg is driven at fixed speeds (radians/s).
    mJVel[JID_RLEG_3] = 70.0f;
    mJVel[JID_RLEG_4] = 100.0f;
    mJVel[JID_RLEG_5] = 100.0f;
    KickArms();
}

void Shoot::GetBack()
{
    // A side kick keeps its kicking leg where it is while that leg is rolled outward.
    const float k = mSideKickFlag && mLRFactor * mJAngle[JID_RLEG_2] > 0.0f ? 0.0f : 1.0f;
    CalculateVel(JID_LLEG_1, 0.0f, kMaxVel);
    CalculateVel(JID_RLEG_1, 0.0f, kMaxVel);
    Rolls();
    CalculateVel(JID_LLEG_3, DESCEND_HIP_ANGLE, kMaxVel);
    CalculateVel(JID_RLEG_3, 56.0302f, 56.0302f * k);
    CalculateVel(JID_LLEG_4, -DESCEND_KNEE_ANGLE, kMaxVel);
    CalculateVel(JID_RLEG_4, -103.83f, 103.83f * k);
    CalculateVel(JID_LLEG_5, DESCEND_ANKLE_ANGLE, kMaxVel);
    CalculateVel(JID_RLEG_5, 57.8003f, 57.8003f * k);
}

void Shoot::Lean()
{
    Rolls();
    CalculateVel(JID_LLEG_3, DESCEND_HIP_ANGLE, kMaxVel);
    CalculateVel(JID_RLEG_3, DESCEND_HIP_ANGLE, kMaxVel);
    CalculateVel(JID_LLEG_4, -DESCEND_KNEE_ANGLE, kMaxVel);
    CalculateVel(JID_RLEG_4, -DESCEND_KNEE_ANGLE, kMaxVel);
    CalculateVel(JID_LLEG_5, DESCEND_ANKLE_ANGLE, kMaxVel);
    CalculateVel(JID_RLEG_5, DESCEND_ANKLE_ANGLE, kMaxVel);
}

void Shoot::Rolls()
{
    CalculateVel(JID_LLEG_2, -mLeanAngle, kMaxVel);
    CalculateVel(JID_RLEG_2, -mLeanAngle, kMaxVel);
    CalculateVel(JID_LLEG_6, mLeanAngle, kMaxVel);
    CalculateVel(JID_RLEG_6, mLeanAngle, kMaxVel);
}

void Shoot::KickArms()
{
    CalculateVel(JID_LARM_1, -90.0f, kMaxVel);
    CalculateVel(JID_RARM_1, -90.0f, kMaxVel);
    CalculateVel(JID_LARM_2, 0.0f, kMaxVel);
    CalculateVel(JID_RARM_2, 0.0f, kMaxVel);
    CalculateVel(JID_LARM_3, -90.0f, kMaxVel);
    CalculateVel(JID_RARM_3, 90.0f, kMaxVel);
    CalculateVel(JID_LARM_4, 0.0f, kMaxVel);
    CalculateVel(JID_RARM_4, 0.0f, kMaxVel);
}
