/*
 * Runs Kickoff one cycle at a time: Execute records the phase, lets ChangePhase advance STABLE,
 * STANDUP and LEAN on their cycle counts, sets the common arm and hip yaw targets and then the
 * phase's own targets. Once in MOVE_BACK_LEG the phase never changes again. From then on
 * MoveBackLeg counts rounds of 110 cycles and maps each count to one row of kStages, which
 * PlayStage sends to the leg and arm joints. The constructor starts in MOVE_BACK_LEG, so without a
 * SetParam the crouch, the rise and the lean are skipped.
 */
#include "kickoff.h"

#if TESMAR_PROFILE_KEEPER
#include <iostream>
#endif
#include <ostream>

namespace
{

// Speed limit of every CalculateVel3 target in this file.
const float kMaxVel = 100.0f; // degrees
// The lean's gentle integral rule: maxVel (degrees), gain and integral time (seconds).
const float kLeanMaxVel = 1.0f;
const float kLeanKp = 8.0f;
const float kLeanTi = 180.0f;
// The counter value that ends a round of the kicking motion.
const int kRoundEnd = 110;

// Targets of one stage of the kicking motion (degrees); the hip and ankle rolls follow the lean.
struct Stage
{
    // Targets of hip yaw (1), hip pitch (3), knee (4) and ankle pitch (5) of each leg, in the
    // joint order that Legs3 documents.
    float lleg1, rleg1, lleg3, rleg3, lleg4, rleg4, lleg5, rleg5;
    bool arms;  // false: the arms keep the common posture
    float arm1; // both shoulder pitches; the other arm joints go to 0
};

// Row k-1 holds stage k. Over a round StageOf plays row 0 for counts 1..19, row 1 for 20..29, row
// 2 for 30..44, row 3 for 45..49 and row 4 for 50..109. Only row 0 leaves the arms alone.
const Stage kStages[] = {
    {-35.0f, 0.0f, 13.9529f, 23.8621f, -30.0f, -85.6459f, 13.2308f, 46.7837f, false, 0.0f},
    {0.0f, 0.0f, 28.44f, 28.44f, -46.33f, -186.33f, 31.0f, 90.0f, true, -50.0f},
    {-50.0f, 0.0f, 0.0f, -40.0f, 0.0f, -150.0f, 0.0f, -50.0f, true, -50.0f},
    {0.0f, 0.0f, -10.0f, 90.0f, -30.0f, 0.0f, -10.0f, -10.0f, true, -120.0f},
    {0.0f, -40.0f, -30.0f, 90.0f, -60.0f, 0.0f, -30.0f, 40.0f, true, -150.0f},
};

} // namespace

// Starting in MOVE_BACK_LEG means an Execute before any SetParam goes straight into the kicking
// motion.
Kickoff::Kickoff()
    : mPhase(MOVE_BACK_LEG), mLastPhase(MOVE_BACK_LEG), mKickFoot(PART_RFOOT),
      mLeanAngle(KICK_LEAN_ANGLE), mLRFactor(1), mPhaseCountrer(0), mMoveBackLegCounter(0)
{
}

Kickoff::~Kickoff() = default;

void Kickoff::SetParam(const boost::any& param)
{
    const int* foot =
        SetUpKickFoot(param, "Kickoff", KICK_LEAN_ANGLE, mKickFoot, mLeanAngle, mLRFactor);
    // A null result means param held no int, and the phase and counters stay as they were.
    if (foot == nullptr)
    {
        return;
    }
    mIsDone = false;
    // Restarts at the crouch, with both counters at zero.
    mPhase = STABLE;
    mPhaseCountrer = 0;
    mMoveBackLegCounter = 0;
}

void Kickoff::Execute()
{
    // mLastPhase lets the last line see whether ChangePhase switched: after a switch the counter
    // restarts at 0, otherwise it grows by 1.
    mLastPhase = mPhase;
    ChangePhase();
    // The common targets come before the phase's own targets.
    CommonTargets();
    const float lean = mLeanAngle;
    switch (mPhase)
    {
    case STABLE:
        // A deep crouch: hip pitch 39, knee -68, ankle pitch 40, rolls 0.
        Legs3({0.0f, 0.0f, 39.0f, -68.0f, 40.0f, 0.0f});
        break;
    case STANDUP:
        Legs3({0.0f, 0.0f, 13.9529f, -27.1837f, 13.2308f, 0.0f});
        break;
    case LEAN:
        // Hip rolls go to -lean and ankle rolls to lean, moved by the gentle integral rule instead
        // of Legs3's.
        LegsX({0.0f, -lean, 13.9529f, -27.1837f, 13.2308f, lean});
        break;
    case MOVE_BACK_LEG:
        MoveBackLeg();
        break;
    // Phases without a case, such as TEST, get only the common targets.
    default:
        break;
    }
    mPhaseCountrer = mPhase == mLastPhase ? mPhaseCountrer + 1 : 0;
}

void Kickoff::ChangePhase()
{
    // All three tests read the counter of the phase the cycle started in.
    const int c = mPhaseCountrer;
    // The counter restarts at 0 after each switch, so STABLE plays 11 cycles (counts 0..10),
    // STANDUP 12 and LEAN 26. At a switch c is 11 or 12, which fails the next test, so only one
    // switch happens per cycle.
    if (mPhase == STABLE && c > 10)
    {
        mPhase = STANDUP;
    }
    if (mPhase == STANDUP && c > 11)
    {
        mPhase = LEAN;
    }
    if (mPhase == LEAN && c > 25)
    {
        mPhase = MOVE_BACK_LEG;
    }
}

// Hip yaws go to 0 and the arms to a fixed posture every cycle, whatever the phase.
void Kickoff::CommonTargets()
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

// Joint ids of a leg are taken two apart, so posture[i] goes to joint i+1 of both legs, with the
// same value for both.
void Kickoff::Legs3(const float (&posture)[6])
{
    for (int i = 0; i < 6; ++i)
    {
        CalculateVel3(JID_LLEG_1 + 2 * i, posture[i], kMaxVel);
        CalculateVel3(JID_RLEG_1 + 2 * i, posture[i], kMaxVel);
    }
}

// The same joint walk as Legs3, but through CalculateVelX with the lean's limit, gain and integral
// time.
void Kickoff::LegsX(const float (&posture)[6])
{
    for (int i = 0; i < 6; ++i)
    {
        CalculateVelX(JID_LLEG_1 + 2 * i, posture[i], kLeanMaxVel, kLeanKp, kLeanTi);
        CalculateVelX(JID_RLEG_1 + 2 * i, posture[i], kLeanMaxVel, kLeanKp, kLeanTi);
    }
}

void Kickoff::MoveBackLeg()
{
    // The counter is incremented before the test, so stages play for counts 1..109 and one round
    // lasts 110 cycles.
    ++mMoveBackLegCounter;
    if (mMoveBackLegCounter >= kRoundEnd)
    {
        // A cycle without a stage; the next one starts the motion again.
        mMoveBackLegCounter = 0;
        return;
    }
    // Example: count 47 falls in 45..49, which is stage 4, row 3 of kStages.
    const int stage = StageOf(mMoveBackLegCounter);
#if TESMAR_PROFILE_KEEPER
    std::cout << "phase" << stage << " called" << std::endl;
#endif
    PlayStage(stage);
}

// The bounds 20, 30, 45 and 50 split counts 1..109 into stages of 19, 10, 15, 5 and 60 cycles.
int Kickoff::StageOf(int n)
{
    if (n < 20)
    {
        return 1;
    }
    if (n < 30)
    {
        return 2;
    }
    if (n < 45)
    {
        return 3;
    }
    return n < 50 ? 4 : 5;
}

void Kickoff::PlayStage(int stage)
{
    // stage must be 1..5, since it indexes kStages with no check.
    const Stage& s = kStages[stage - 1];
    // Hip rolls take -lean and ankle rolls take lean, as in LEAN but under the faster Vel3 rule.
    // For the left foot lean is negative, which mirrors the rolls.
    const float lean = mLeanAngle;
    CalculateVel3(JID_LLEG_1, s.lleg1, kMaxVel);
    CalculateVel3(JID_RLEG_1, s.rleg1, kMaxVel);
    CalculateVel3(JID_LLEG_2, -lean, kMaxVel);
    CalculateVel3(JID_RLEG_2, -lean, kMaxVel);
    CalculateVel3(JID_LLEG_3, s.lleg3, kMaxVel);
    CalculateVel3(JID_RLEG_3, s.rleg3, kMaxVel);
    CalculateVel3(JID_LLEG_4, s.lleg4, kMaxVel);
    CalculateVel3(JID_RLEG_4, s.rleg4, kMaxVel);
    CalculateVel3(JID_LLEG_5, s.lleg5, kMaxVel);
    CalculateVel3(JID_RLEG_5, s.rleg5, kMaxVel);
    CalculateVel3(JID_LLEG_6, lean, kMaxVel);
    CalculateVel3(JID_RLEG_6, lean, kMaxVel);
    if (!s.arms)
    {
        return;
    }
    CalculateVel3(JID_LARM_1, s.arm1, kMaxVel);
    CalculateVel3(JID_RARM_1, s.arm1, kMaxVel);
    // Every id from JID_LARM_2 through JID_RARM_4 is set, so these ids are taken as contiguous;
    // the shoulder pitches keep s.arm1.
    for (int id = JID_LARM_2; id <= JID_RARM_4; ++id)
    {
        CalculateVel3(id, 0.0f, kMaxVel);
    }
}
