/*
 * Plays a kick in two phases. SetParam has SetUpKickFoot pick the kicking foot, lean angle and
 * side factor, then restarts at MOVE_BACK_LEG. Each cycle, Execute advances the phase, commands
 * shared hip and arm targets, then the phase's leg posture, and KickArms last. With
 * TESMAR_KICK_TABLE set, leg targets and the done threshold come from gParams entries the
 * constructor writes; otherwise fixed numbers are used.
 */
#include "kick.h"

namespace
{

const float kMaxVel = 100.0f; // degrees
// The back-leg posture plays this many cycles: counter 0, 1 and 2, then SWING on the cycle that
// sees 3.
const int kBackLegCycles = 3;

} // namespace

Kick::Kick()
    : mPhase(MOVE_BACK_LEG), mLastPhase(MOVE_BACK_LEG), mKickFoot(PART_RFOOT),
      mLeanAngle(KICK_LEAN_ANGLE), mLRFactor(1), mPhaseCountrer(0)
{
#if TESMAR_KICK_TABLE
    // Each Kick constructed assigns these entries again.
    gParams["JLL_3_1"] = -119.08334f;
    gParams["JLL_4_1"] = 74.40239f;
    gParams["JLL_5_1"] = -5.8054042f;
    gParams["JRL_3_1"] = -24.989418f;
    gParams["JRL_4_1"] = -202.90266f;
    gParams["JRL_5_1"] = 103.47379f;
    gParams["JLL_3_2"] = -69.023804f;
    gParams["JLL_4_2"] = -56.691841f;
    gParams["JLL_5_2"] = -159.27451f;
    gParams["DoneC"] = -83.145958f;
#endif
}

Kick::~Kick() = default;

void Kick::SetParam(const boost::any& param)
{
    const int* foot =
        SetUpKickFoot(param, "Kick", KICK_LEAN_ANGLE, mKickFoot, mLeanAngle, mLRFactor);
    // On a rejected parameter, the previous run's phase, counter and done flag stay as they were.
    if (foot == nullptr)
    {
        return;
    }
    mIsDone = false;
    mPhase = MOVE_BACK_LEG;
    mPhaseCountrer = 0;
}

void Kick::Execute()
{
    mLastPhase = mPhase;
    if (mPhase == MOVE_BACK_LEG && mPhaseCountrer >= kBackLegCycles)
    {
        mPhase = SWING;
    }
    // The swing goes on in the cycle that reports done.
    if (mPhase == SWING && SwingIsThrough())
    {
        // Done leaves mPhase at SWING, so later cycles keep swinging.
        mIsDone = true;
    }
    // KickArms runs after the phase posture and sets the arm joints again, with 0 for joints 2 and
    // 4 instead of these values.
    CommonTargets();
    if (mPhase == MOVE_BACK_LEG)
    {
        MoveBackLeg();
    }
    else if (mPhase == SWING)
    {
        Swing();
    }
    // Incremented on a repeat and zeroed on a phase change.
    mPhaseCountrer = mPhase == mLastPhase ? mPhaseCountrer + 1 : 0;
}

bool Kick::SwingIsThrough() const
{
#if TESMAR_KICK_TABLE
    // The threshold is 0.5 - DoneC: with the constructor's -83.145958, JID_RLEG_3 must exceed
    // 83.645958.
    return mJAngle[JID_RLEG_3] + gParams.at("DoneC") > 0.5f;
#else
    // Done once JID_RLEG_3 exceeds 69.5.
    return static_cast<double>(mJAngle[JID_RLEG_3]) - 69.0 > 0.5;
#endif
}

void Kick::CommonTargets()
{
    CalculateVel3(JID_LLEG_1, 0.0f, kMaxVel);
    CalculateVel3(JID_RLEG_1, 0.0f, kMaxVel);
    CalculateVel3(JID_LARM_1, -90.0f, kMaxVel);
    CalculateVel3(JID_RARM_1, -90.0f, kMaxVel);
    CalculateVel3(JID_LARM_2, 5.0f, kMaxVel);
    CalculateVel3(JID_RARM_2, -5.0f, kMaxVel);
    CalculateVel3(JID_LARM_3, -90.0f, kMaxVel);
    CalculateVel3(JID_RARM_3, 90.0f, kMaxVel);
    CalculateVel3(JID_LARM_4, -60.0f, kMaxVel);
    CalculateVel3(JID_RARM_4, 60.0f, kMaxVel);
}

void Kick::MoveBackLeg()
{
#if TESMAR_KICK_TABLE
    // Table entries are offsets: joints 3 and 5 add them to the crouch angles, and joint 4
    // subtracts DESCEND_KNEE_ANGLE from its entry.
    CalculateVel3(JID_LLEG_3, DESCEND_HIP_ANGLE + gParams.at("JLL_3_1"), kMaxVel);
    CalculateVel3(JID_LLEG_4, gParams.at("JLL_4_1") - DESCEND_KNEE_ANGLE, kMaxVel);
    CalculateVel3(JID_LLEG_5, DESCEND_ANKLE_ANGLE + gParams.at("JLL_5_1"), kMaxVel);
    // The kicking hip takes the support ankle's entry; "JRL_3_1" stays unread.
    CalculateVel3(JID_RLEG_3, gParams.at("JLL_5_1"), kMaxVel);
    CalculateVel3(JID_RLEG_4, gParams.at("JRL_4_1"), kMaxVel);
    CalculateVel3(JID_RLEG_5, gParams.at("JRL_5_1"), kMaxVel);
#else
    CalculateVel3(JID_LLEG_3, 31.5973f, kMaxVel);
    CalculateVel3(JID_LLEG_4, -34.3445f, kMaxVel);
    CalculateVel3(JID_LLEG_5, 23.6472f, kMaxVel);
    CalculateVel3(JID_RLEG_3, 25.0f, kMaxVel);
    CalculateVel3(JID_RLEG_4, -110.0f, kMaxVel);
    CalculateVel3(JID_RLEG_5, -45.0f, kMaxVel);
#endif
    KickArms();
}

void Kick::Swing()
{
#if TESMAR_KICK_TABLE
    CalculateVel3(JID_LLEG_3, DESCEND_HIP_ANGLE + gParams.at("JLL_3_2"), kMaxVel);
    CalculateVel3(JID_LLEG_4, gParams.at("JLL_4_2") - DESCEND_KNEE_ANGLE, kMaxVel);
    CalculateVel3(JID_LLEG_5, DESCEND_ANKLE_ANGLE + gParams.at("JLL_5_2"), kMaxVel);
    // No command for the kicking leg: its speeds stay 0.
#else
    CalculateVel3(JID_LLEG_3, -0.8027f, kMaxVel);
    CalculateVel3(JID_LLEG_4, -12.7445f, kMaxVel);
    CalculateVel3(JID_LLEG_5, -8.3528f, kMaxVel);
    // Kicking-leg velocities are written directly rather than toward a target, so they keep
    // pushing until SwingIsThrough reports done.
    mJVel[JID_RLEG_3] = 70.0f;
    mJVel[JID_RLEG_4] = 100.0f;
    mJVel[JID_RLEG_5] = 100.0f;
#endif
    KickArms();
}

void Kick::KickArms()
{
    CalculateVel3(JID_LARM_1, -90.0f, kMaxVel);
    CalculateVel3(JID_RARM_1, -90.0f, kMaxVel);
    CalculateVel3(JID_LARM_2, 0.0f, kMaxVel);
    CalculateVel3(JID_RARM_2, 0.0f, kMaxVel);
    CalculateVel3(JID_LARM_3, -90.0f, kMaxVel);
    CalculateVel3(JID_RARM_3, 90.0f, kMaxVel);
    CalculateVel3(JID_LARM_4, 0.0f, kMaxVel);
    CalculateVel3(JID_RARM_4, 0.0f, kMaxVel);
}
