/*
 * Runs the get-up skill one cycle at a time. SetParam clears the run, and the next Execute reads
 * the body rotation once to pick the fall direction. Each cycle, NextPhase advances mPhase through
 * the front, back or generic sequence by comparing mPhaseCounter with per-phase limits, and Play
 * then sends that posture's joint targets. Execute, the Next functions and GetUpCM all write
 * mPhase, mPhaseCounter and mFallDir. A counter beyond MAX_PHASE_CYCLES sends any sequence back to
 * the generic one at LAY_DOWN.
 */
#include "getup.h"

#include <tesmar3d/agent/worldmodel.h>

GetUp::GetUp()
    : mPhase(NONE), mLastPhase(NONE), mPhaseCounter(0), mBegin(false), mFallDir(NO_FALL)
{
}

GetUp::~GetUp() = default;

// mFallDir is kept, but clearing mBegin makes the next Execute measure it again.
void GetUp::SetParam(const boost::any& /*param*/)
{
    mIsDone = false;
    mPhase = NONE;
    mPhaseCounter = 0;
    mBegin = false;
}

void GetUp::Execute()
{
    // Any posture held past 50 counted cycles restarts the generic sequence. Terminal postures
    // also reach this if Execute keeps running after done.
    if (mPhaseCounter > MAX_PHASE_CYCLES)
    {
        mPhase = LAY_DOWN;
        mFallDir = MISTAKE;
        mPhaseCounter = 0;
    }
    if (!mBegin)
    {
        // Measured once per run from body rotation components 0 and 1.
        mFallDir = IsFalling(mWM->GetRobotPartRotation(PART_BODY, 0),
                             mWM->GetRobotPartRotation(PART_BODY, 1));
        mBegin = true;
    }
    // Saved before NextPhase, which may move mPhase and zero the counter, so the update below sees
    // real transitions.
    mLastPhase = mPhase;
    const ePhase next = NextPhase();
    // Uses the counter before this cycle's increment: GETUP_CF with counter 26 sets done, and
    // GETUP_CM needs 21. Done does not stop the motion; the terminal posture keeps playing.
    if (((next == GETUP_CF || next == GETUP_CB) && mPhaseCounter > 25) ||
        (next == GETUP_CM && mPhaseCounter > 20))
    {
        mIsDone = true;
    }
    // Incremented on a repeat and zeroed on a change; the Next functions also zero it when they
    // move, so both paths agree.
    mPhaseCounter = next == mLastPhase ? mPhaseCounter + 1 : 0;
    Play(next);
}

GetUp::ePhase GetUp::NextPhase()
{
    switch (mFallDir)
    {
    case FALL_FRONT:
        return NextFront();
    case FALL_BACK:
        return NextBack();
    case MISTAKE:
        return NextGeneric();
    default:
        // Neither on the front nor on the back: legs toward 0 now, the generic sequence next.
        mPhase = NONE;
        mFallDir = MISTAKE;
        mPhaseCounter = 0;
        return NONE;
    }
}

GetUp::ePhase GetUp::NextFront()
{
    if (mPhase == NONE)
    {
        mPhase = GETUP_AF;
    }
    // Front sequence: GETUP_AF until the counter passes 40, GETUP_BF until it passes 15, then
    // GETUP_CF with no exit. Each switch zeroes the counter.
    if (mPhase == GETUP_AF && mPhaseCounter > 40)
    {
        mPhase = GETUP_BF;
        mPhaseCounter = 0;
    }
    else if (mPhase == GETUP_BF && mPhaseCounter > 15)
    {
        mPhase = GETUP_CF;
        mPhaseCounter = 0;
    }
    return mPhase;
}

GetUp::ePhase GetUp::NextBack()
{
    if (mPhase == NONE)
    {
        mPhase = SEAT;
    }
    // Back sequence: SEAT past 25, GETUP_AB past 15, GETUP_BB past 20, then GETUP_CB.
    if (mPhase == SEAT && mPhaseCounter > 25)
    {
        mPhase = GETUP_AB;
        mPhaseCounter = 0;
    }
    else if (mPhase == GETUP_AB && mPhaseCounter > 15)
    {
        mPhase = GETUP_BB;
        mPhaseCounter = 0;
    }
    else if (mPhase == GETUP_BB && mPhaseCounter > 20)
    {
        mPhase = GETUP_CB;
        mPhaseCounter = 0;
    }
    return mPhase;
}

GetUp::ePhase GetUp::NextGeneric()
{
    if (mPhase == NONE)
    {
        mPhase = LAY_DOWN;
    }
    // Generic sequence: LAY_DOWN past 22, SEATM past 38, GETUP_AM past 43, GETUP_BM past 4, then
    // GETUP_CM. Every limit stays under MAX_PHASE_CYCLES.
    if (mPhase == LAY_DOWN && mPhaseCounter > 22)
    {
        mPhase = SEATM;
        mPhaseCounter = 0;
    }
    else if (mPhase == SEATM && mPhaseCounter > 38)
    {
        mPhase = GETUP_AM;
        mPhaseCounter = 0;
    }
    else if (mPhase == GETUP_AM && mPhaseCounter > 43)
    {
        mPhase = GETUP_BM;
        mPhaseCounter = 0;
    }
    else if (mPhase == GETUP_BM && mPhaseCounter > 4)
    {
        mPhase = GETUP_CM;
        mPhaseCounter = 0;
    }
    return mPhase;
}

void GetUp::Play(ePhase phase)
{
    switch (phase)
    {
    // Lying and front-first postures add HelpLay's arm motion for the measured fall. NONE and
    // unlisted phases fall to the default leg reset.
    case LAY_DOWN:
        LayDown();
        HelpLay(mFallDir);
        break;
    case GETUP_AF:
        GetUpAF();
        HelpLay(mFallDir);
        break;
    case GETUP_SIDE:
        HelpLay(mFallDir);
        break;
    case SEATM:
        SeatM();
        break;
    case GETUP_AM:
        GetUpAM();
        break;
    case GETUP_BM:
        GetUpBM();
        break;
    case GETUP_CM:
        GetUpCM();
        break;
    case GETUP_BF:
        GetUpBF();
        break;
    case GETUP_CF:
        GetUpCF();
        break;
    case SEAT:
        Seat();
        break;
    case GETUP_AB:
        GetUpAB();
        break;
    case GETUP_BB:
        GetUpBB();
        break;
    case GETUP_CB:
        GetUpCB();
        break;
    default:
        LayDown();
        break;
    }
}

// The id range is inclusive, so it depends on contiguous joint ids: JID_LLEG_1..JID_RLEG_6 covers
// both legs, and first > last drives nothing.
void GetUp::Drive(int first, int last, float target, float maxVel)
{
    for (int id = first; id <= last; ++id)
    {
        CalculateVel(id, target, maxVel);
    }
}

void GetUp::LayDown()
{
    Drive(JID_LLEG_1, JID_RLEG_6, 0.0f, 100.0f);
}

void GetUp::Seat()
{
    Drive(JID_LARM_1, JID_RARM_1, -90.0f, 100.0f);
    // One range from arm joint 2 through the last leg joint, all toward 0.
    Drive(JID_LARM_2, JID_RLEG_6, 0.0f, 100.0f);
}

void GetUp::GetUpAB()
{
    Drive(JID_LARM_1, JID_RARM_1, 0.0f, 100.0f);
    Drive(JID_LLEG_3, JID_RLEG_3, 90.0f, 100.0f);
}

void GetUp::GetUpBB()
{
    Drive(JID_LLEG_1, JID_RLEG_1, -85.0f, 100.0f);
    Drive(JID_LLEG_4, JID_RLEG_4, -120.0f, 100.0f);
    Drive(JID_LLEG_5, JID_RLEG_5, -15.0f, 100.0f);
    CalculateVel(JID_LLEG_6, 7.0f, 100.0f);
    CalculateVel(JID_RLEG_6, -7.0f, 100.0f);
}

void GetUp::GetUpCB()
{
    Drive(JID_LARM_1, JID_RARM_1, -70.0f, 100.0f);
    Drive(JID_LLEG_1, JID_RLEG_2, 0.0f, 100.0f);
    Drive(JID_LLEG_3, JID_RLEG_3, DESCEND_HIP_ANGLE, 100.0f);
    Drive(JID_LLEG_4, JID_RLEG_4, -DESCEND_KNEE_ANGLE, 100.0f);
    Drive(JID_LLEG_5, JID_RLEG_5, DESCEND_ANKLE_ANGLE, 100.0f);
    Drive(JID_LLEG_6, JID_RLEG_6, 0.0f, 100.0f);
}

void GetUp::GetUpAF()
{
    Drive(JID_LARM_1, JID_RARM_4, 0.0f, 100.0f);
    LegsA(100.0f);
}

void GetUp::GetUpBF()
{
    Drive(JID_LARM_1, JID_RARM_4, 0.0f, 100.0f);
    LegsB(100.0f);
}

void GetUp::GetUpCF()
{
    TurnNeck(false, BALL);
    Drive(JID_LARM_1, JID_RARM_1, -10.0f, 100.0f);
    Drive(JID_LARM_2, JID_RARM_4, 0.0f, 100.0f);
    // Per-joint speed limits. GetUpCM reuses these targets at exactly half of each speed, for
    // example 14.892 here and 7.446 there.
    Drive(JID_LLEG_1, JID_RLEG_1, 0.0f, 14.892f);
    Drive(JID_LLEG_2, JID_RLEG_2, 0.0f, 11.272f);
    Drive(JID_LLEG_3, JID_RLEG_3, DESCEND_HIP_ANGLE, 18.785078f);
    Drive(JID_LLEG_4, JID_RLEG_4, -DESCEND_KNEE_ANGLE, 10.678202f);
    Drive(JID_LLEG_5, JID_RLEG_5, DESCEND_ANKLE_ANGLE, 3.80112f);
    Drive(JID_LLEG_6, JID_RLEG_6, 0.0f, 16.788f);
}

void GetUp::SeatM()
{
    Drive(JID_LARM_1, JID_RARM_1, 90.0f, 16.0f);
    Drive(JID_LARM_2, JID_RARM_4, 0.0f, 17.0f);
    Drive(JID_LLEG_1, JID_RLEG_1, -90.0f, 17.0f);
    CalculateVel(JID_LLEG_2, 45.0f, 17.0f);
    CalculateVel(JID_RLEG_2, -45.0f, 17.0f);
    Drive(JID_LLEG_3, JID_RLEG_3, 60.0f, 100.0f);
    Drive(JID_LLEG_4, JID_RLEG_6, 0.0f, 17.0f);
}

void GetUp::GetUpAM()
{
    Drive(JID_LARM_1, JID_RARM_1, -20.0f, 10.0f);
    Drive(JID_LARM_2, JID_RARM_4, 0.0f, 100.0f);
    LegsA(100.0f);
}

void GetUp::GetUpBM()
{
    Drive(JID_LARM_1, JID_RARM_4, 0.0f, 8.0f);
    LegsB(8.0f);
}

void GetUp::GetUpCM()
{
    TurnNeck(false, BALL);
    // Checked before any joint command. On failure nothing is driven this cycle, and the state set
    // here overrides Execute's counter update, since Play runs last.
    if (mWM->GetStandForce() < 5.0f)
    {
        // The feet carry too little to rise from here: lie down and start over.
        mFallDir = MISTAKE;
        mPhase = LAY_DOWN;
        mPhaseCounter = 0;
        return;
    }
    Drive(JID_LARM_1, JID_RARM_1, -30.0f, 100.0f);
    Drive(JID_LARM_2, JID_RARM_4, 0.0f, 100.0f);
    Drive(JID_LLEG_1, JID_RLEG_1, 0.0f, 7.446f);
    Drive(JID_LLEG_2, JID_RLEG_2, 0.0f, 5.636f);
    Drive(JID_LLEG_3, JID_RLEG_3, DESCEND_HIP_ANGLE, 9.392539f);
    Drive(JID_LLEG_4, JID_RLEG_4, -DESCEND_KNEE_ANGLE, 5.339101f);
    Drive(JID_LLEG_5, JID_RLEG_5, DESCEND_ANKLE_ANGLE, 1.90056f);
    Drive(JID_LLEG_6, JID_RLEG_6, 0.0f, 8.394f);
}

// Joints 2 and 6 take mirrored signs between the legs; the rest use one value for both.
void GetUp::LegsA(float maxVel)
{
    Drive(JID_LLEG_1, JID_RLEG_1, A_LEG_1, maxVel);
    CalculateVel(JID_LLEG_2, A_LEG_2, maxVel);
    CalculateVel(JID_RLEG_2, -A_LEG_2, maxVel);
    Drive(JID_LLEG_3, JID_RLEG_3, 98.5f, maxVel);
    Drive(JID_LLEG_4, JID_RLEG_4, -113.0f, maxVel);
    Drive(JID_LLEG_5, JID_RLEG_5, A_LEG_5, maxVel);
    CalculateVel(JID_LLEG_6, -A_LEG_6, maxVel);
    CalculateVel(JID_RLEG_6, A_LEG_6, maxVel);
}

void GetUp::LegsB(float maxVel)
{
    Drive(JID_LLEG_1, JID_RLEG_1, B_LEG_1, maxVel);
    CalculateVel(JID_LLEG_2, B_LEG_2, maxVel);
    CalculateVel(JID_RLEG_2, -B_LEG_2, maxVel);
    Drive(JID_LLEG_3, JID_RLEG_3, B_LEG_3, maxVel);
    Drive(JID_LLEG_4, JID_RLEG_4, B_LEG_4, maxVel);
    Drive(JID_LLEG_5, JID_RLEG_5, B_LEG_5, maxVel);
    CalculateVel(JID_LLEG_6, -B_LEG_6, maxVel);
    CalculateVel(JID_RLEG_6, B_LEG_6, maxVel);
}

void GetUp::HelpLay(eFallDir fd)
{
    switch (fd)
    {
    case FALL_FRONT:
        // Front fall: the arms spread during counter 1..19 of the phase; otherwise arm joint 1
        // goes to -15 and the rest to 0.
        if (mPhaseCounter >= 1 && mPhaseCounter <= 19)
        {
            Drive(JID_LARM_1, JID_RARM_1, 0.0f, 100.0f);
            CalculateVel(JID_LARM_2, 95.0f, 100.0f);
            CalculateVel(JID_RARM_2, -95.0f, 100.0f);
            Drive(JID_LARM_3, JID_RARM_3, 0.0f, 100.0f);
            CalculateVel(JID_LARM_4, -75.0f, 100.0f);
            CalculateVel(JID_RARM_4, 75.0f, 100.0f);
        }
        else
        {
            Drive(JID_LARM_1, JID_RARM_1, -15.0f, 100.0f);
            Drive(JID_LARM_2, JID_RARM_4, 0.0f, 100.0f);
        }
        break;
    case FALL_LEFT:
        CalculateVel(JID_LARM_2, 95.0f, 100.0f);
        CalculateVel(JID_RARM_2, -90.0f, 100.0f);
        CalculateVel(JID_RARM_1, -90.0f, 100.0f);
        CalculateVel(JID_LARM_1, -90.0f, 100.0f);
        CalculateVel(JID_RLEG_3, -20.0f, 100.0f);
        CalculateVel(JID_RLEG_4, -30.0f, 100.0f);
        break;
    case FALL_RIGHT:
        CalculateVel(JID_RARM_2, -95.0f, 100.0f);
        CalculateVel(JID_LARM_2, 90.0f, 100.0f);
        CalculateVel(JID_LARM_1, -90.0f, 100.0f);
        CalculateVel(JID_RARM_1, -90.0f, 100.0f);
        CalculateVel(JID_LLEG_3, -20.0f, 100.0f);
        CalculateVel(JID_LLEG_4, -30.0f, 100.0f);
        break;
    default:
        // Any other fall direction, MISTAKE included, holds arm joint 1 at -70 and the rest at 0.
        Drive(JID_LARM_1, JID_RARM_1, -70.0f, 100.0f);
        Drive(JID_LARM_2, JID_RARM_4, 0.0f, 100.0f);
        break;
    }
}
