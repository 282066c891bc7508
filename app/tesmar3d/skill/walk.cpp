/*
 * Drives the walking gait. Walking and Stop move mPhase through PREPARE, FIRST_STEP, NORMAL_STEP,
 * LAST_STEP and STOP. Execute samples the bound Trajectory planner at the running step's time,
 * solves both legs, writes leg joint speeds and then sets arm targets. The step methods of Execute
 * derive mPhaseCycle from CurrentCycle and mPhaseStartCycle, each phase start resets the start
 * cycle, and the done tests in Walking and Stop read the resulting count. SetStepSize and
 * SetTurnStepSize hand new step parameters to the planner through Plan and then regenerate the
 * gait.
 */
#include "walk.h"

#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/logserver.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Length of one cycle; mPhaseCycle times this gives the sample time of a step.
const double kCycleSeconds = 0.02;
// Degrees per radian; the solved joint angles come in radians.
const double kRadToDeg = 57.29577951308232;
// The planner's own time tolerance: a sample this close outside a window still counts as in.
const double kTimeTolerance = 1e-5;
const float kKneeTolerance = 1.5f; // degrees between a measured knee and the start pose's

// Gait timing and heights (s, m).
const float kTc = 0.11f;
// kTc and kHnor go to the planner as fixed entries of every Plan call.
const float kHnor = 0.23f;

// Example: with Tc 0.11 the normal-step window is 0.11..0.22 s, widened by 1e-5 at each end.
bool InWindow(double t, double lo, double hi)
{
    return t >= lo - kTimeTolerance && t <= hi + kTimeTolerance;
}

} // namespace

Walk::Walk()
    : mPhase(PREPARE), mPhaseTime(0.0), mPhaseCycle(0), mPhaseStartCycle(0),
      mLeftFirstMove(true), mTotalStep(0), mDsX(0.0f), mDsY(0.0f), mTurnAngleDeg(0.0f)
{
}

Walk::~Walk() = default;

int Walk::Cycles(float seconds)
{
    // In float: 0.11f / 0.02f is 5.5 and rounds to 6, where the double quotient falls below.
    return static_cast<int>(std::lroundf(seconds / 0.02f));
}

void Walk::OnLink()
{
    Action::OnLink();
    ResetGait();
    std::string rest;
    if (const boost::shared_ptr<dazozoziz::Node> parent = GetParent().lock())
    {
        rest = parent->GetName();
        // Drops as many leading characters as gTeamName is long, without checking that they match.
        // A parent name no longer than that leaves rest empty, and so does a missing parent.
        rest.erase(0, std::min(gTeamName.size(), rest.size()));
    }
    RegisterCachedPath(mTrajectory, gServerPath + gTeamName + rest + "/trajectory");
    // This failure is only logged; Walking logs it again on every call until a planner is bound.
    if (!Planner())
    {
        LogNoPlanner();
    }
}

void Walk::ResetGait()
{
    mPhase = PREPARE;
    mLeftFirstMove = true;
    mTotalStep = 0;
}

Trajectory* Walk::Planner() const
{
    // An expired binding counts as no planner.
    return mTrajectory.expired() ? nullptr : mTrajectory.get().get();
}

void Walk::LogNoPlanner()
{
    GetLog()->Priority(dazozoziz::LogServer::eError) << "(Walk) ERROR: Trajectory not found.\n";
}

void Walk::SetParam(const boost::any& /*param*/)
{
    ResetGait();
    // Phase counts restart from the current cycle, and the planner regenerates from the parameters
    // it last received.
    mPhaseCycle = 0;
    mPhaseStartCycle = static_cast<int>(mWM->CurrentCycle);
    GeneralTrajectory();
}

// Returns false without a planner (no log here) or when General fails (logged).
bool Walk::GeneralTrajectory()
{
    Trajectory* planner = Planner();
    if (!planner)
    {
        return false;
    }
    if (!planner->General())
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(Walk) ERROR: Trajectory general failed.\n";
        return false;
    }
    return true;
}

void Walk::Plan(float dsY, float dsX, float td, float tm, float xed, float xsd, float hmax,
                float turn)
{
    Trajectory* planner = Planner();
    if (!planner)
    {
        return;
    }
    // The planner's order puts dsY before dsX, then Tc, td, tm, xed, xsd, nominal height, hmax and
    // turn. Any entries past these ten are zero-initialized.
    const float params[Trajectory::kParamCount] = {dsY, dsX, kTc, td,    tm,
                                                   xed, xsd, kHnor, hmax, turn};
    planner->SetParams(params);
    GeneralTrajectory();
}

void Walk::SetStepSize(float dsX, float dsY, float turnDeg)
{
    // Skips replanning while both step sizes are within 0.001 m and the turn within 10 degrees of
    // the stored values. dsX is compared before clamping, so a request more than 0.001 past the
    // limit differs from the stored clamp and replans on every call.
    if (std::fabs(mDsX - dsX) < 0.001f && std::fabs(mDsY - dsY) < 0.001f &&
        std::fabs(mTurnAngleDeg - turnDeg) < 10.0f)
    {
        return;
    }
    const TPlayMode mode = mWM->mGameState.play_mode;
    // Kickoff play modes halve the forward step limit to 0.08 m.
    const float limit = mode == PM_KickOff_Left || mode == PM_KickOff_Right ? 0.08f : 0.16f;
    mDsX = std::clamp(dsX, -limit, limit);
    mDsY = dsY;
    mTurnAngleDeg = turnDeg;
    const float size = std::fabs(mDsX);
    // Example: dsX 0.1 gives xed 0.072, xsd 0.03 and hmax 0.14. A backward step of -0.1 gets the
    // same xed and xsd, with hmax 0.09.
    Plan(mDsY, mDsX, 0.022f, 0.055f, 0.72f * size, 0.3f * size, mDsX < 0.0f ? 0.09f : 0.14f,
         mTurnAngleDeg);
}

void Walk::SetTurnStepSize(float turnDeg)
{
    // The request is compared with the stored turn before the clamp below is applied.
    if (std::fabs(mTurnAngleDeg - turnDeg) < 1.0f)
    {
        return;
    }
    // Nonzero turns end up 7..10 degrees in magnitude: 3 becomes 7, -12 becomes -10, and 0 stays
    // 0.
    float turn = std::clamp(turnDeg, -10.0f, 10.0f);
    if (turn > 0.0f && turn < 7.0f)
    {
        turn = 7.0f;
    }
    else if (turn < 0.0f && turn > -7.0f)
    {
        turn = -7.0f;
    }
    mTurnAngleDeg = turn;
    // A tiny nonzero forward step and no sideways step; these also become the stored sizes that
    // SetStepSize compares against.
    mDsX = 0.00001f;
    mDsY = 0.0f;
    Plan(0.0f, mDsX, 0.044f, 0.099f, 0.0f, 0.0f, 0.1f, mTurnAngleDeg);
}

void Walk::Walking()
{
    if (!Planner())
    {
        LogNoPlanner();
        return;
    }
    switch (mPhase)
    {
    case PREPARE:
        // PREPARE waits until both knees are within 1.5 degrees of the start pose.
        if (!IsPrepareDone())
        {
            break;
        }
        mPhase = FIRST_STEP;
        mPhaseCycle = 0;
        mPhaseStartCycle = static_cast<int>(mWM->CurrentCycle);
        // The fallthrough tests the first step's end in the same cycle; with mPhaseCycle at 0,
        // that passes only if n(Ts) is 0.
        [[fallthrough]];
    case FIRST_STEP:
        // The done tests read mPhaseCycle as the step methods of Execute last set it.
        if (IsFirstStepDone())
        {
            StartNormalStep();
        }
        break;
    case NORMAL_STEP:
        if (IsNormalStepDone())
        {
            StartNormalStep();
        }
        break;
    default:
        break;
    }
}

void Walk::Stop()
{
    switch (mPhase)
    {
    case PREPARE:
        // A walk that never stepped goes straight to STOP, and mIsDone is set on the next Stop
        // call.
        if (IsPrepareDone())
        {
            mPhase = STOP;
        }
        break;
    case FIRST_STEP:
        // A running step finishes before the last step starts.
        if (IsFirstStepDone())
        {
            StartLastStep();
        }
        break;
    case NORMAL_STEP:
        if (IsNormalStepDone())
        {
            StartLastStep();
        }
        break;
    case LAST_STEP:
        if (IsLastStepDone())
        {
            EnterStop();
        }
        break;
    case STOP:
        mIsDone = true;
        break;
    default:
        break;
    }
}

void Walk::StartNormalStep()
{
    mPhase = NORMAL_STEP;
    mPhaseStartCycle = static_cast<int>(mWM->CurrentCycle);
    // A normal step samples planner time from Tc to 2 Tc, so its count starts at n(Tc), which is 6
    // for Tc 0.11.
    mPhaseCycle = Cycles(Planner()->GetTc());
    // The first normal step makes mTotalStep 1; with mLeftFirstMove set, that gives a left hold.
    ++mTotalStep;
}

void Walk::StartLastStep()
{
    mPhase = LAST_STEP;
    ++mTotalStep;
    mPhaseCycle = 0;
    mPhaseStartCycle = static_cast<int>(mWM->CurrentCycle);
    // The last step ends at once when n(Te + Td) is 0.
    if (IsLastStepDone())
    {
        EnterStop();
    }
}

void Walk::EnterStop()
{
    mPhase = STOP;
    mPhaseCycle = 0;
    mPhaseStartCycle = static_cast<int>(mWM->CurrentCycle);
    mIsDone = true;
}

bool Walk::IsPrepareDone()
{
    Trajectory* planner = Planner();
    // As a side effect this overwrites the three matrices and both IK solutions with the start
    // pose at time 0, with the left foot holding.
    if (!planner ||
        !planner->GetStartTrajectoryMatrix(0.0f, mTorsoMatrix, mHoldFootMatrix, mMoveFootMatrix,
                                           true) ||
        !CalIKJAngle(mTorsoMatrix, mHoldFootMatrix, true) ||
        !CalIKJAngle(mTorsoMatrix, mMoveFootMatrix, false))
    {
        return false;
    }
    // Index 3 is the solution for joint 4 of each leg, the same mapping ApplyJVel uses.
    const float left = static_cast<float>(mIKJAngleLeft[3] * kRadToDeg);
    const float right = static_cast<float>(mIKJAngleRight[3] * kRadToDeg);
    return std::fabs(mJAngle[JID_LLEG_4] - left) < kKneeTolerance &&
           std::fabs(mJAngle[JID_RLEG_4] - right) < kKneeTolerance;
}

bool Walk::IsFirstStepDone() const
{
    const Trajectory* planner = Planner();
    return planner && mPhaseCycle >= Cycles(planner->GetTs());
}

bool Walk::IsNormalStepDone() const
{
    const Trajectory* planner = Planner();
    // Example with Tc 0.11: n(Tc) is 6, so the step ends once the count reaches 11, five cycles
    // after its start, when the sample time 0.22 s equals 2 Tc.
    return planner && mPhaseCycle >= 2 * Cycles(planner->GetTc()) - 1;
}

bool Walk::IsLastStepDone() const
{
    const Trajectory* planner = Planner();
    return planner && mPhaseCycle >= Cycles(planner->GetTe() + planner->GetTd());
}

bool Walk::NormalStepLeftHold() const
{
    // With mLeftFirstMove set, the first step holds on the right foot, odd step counts hold on the
    // left and even counts on the right, so the holding foot alternates.
    const bool odd = mTotalStep % 2 != 0;
    return mLeftFirstMove ? odd : !odd;
}

void Walk::Prepare()
{
    Trajectory* planner = Planner();
    // Every PREPARE cycle drives the legs toward the same start pose that IsPrepareDone compares
    // against.
    if (planner && planner->GetStartTrajectoryMatrix(0.0f, mTorsoMatrix, mHoldFootMatrix,
                                                     mMoveFootMatrix, true))
    {
        ApplyTrajectory(true);
    }
}

void Walk::FirstStep()
{
    Trajectory* planner = Planner();
    if (!planner)
    {
        return;
    }
    // Counts from the phase start. Samples run from 0 to Ts; past Ts the legs get no new speeds.
    mPhaseCycle = static_cast<int>(mWM->CurrentCycle) - mPhaseStartCycle;
    mPhaseTime = mPhaseCycle * kCycleSeconds;
    // The foot that moves first is the one that is not holding.
    const bool lefthold = !mLeftFirstMove;
    if (mPhaseTime >= 0.0 && mPhaseTime <= planner->GetTs() &&
        planner->GetStartTrajectoryMatrix(static_cast<float>(mPhaseTime), mTorsoMatrix,
                                          mHoldFootMatrix, mMoveFootMatrix, lefthold))
    {
        ApplyTrajectory(lefthold);
    }
}

void Walk::NormalStep()
{
    Trajectory* planner = Planner();
    if (!planner)
    {
        return;
    }
    const float tc = planner->GetTc();
    // Offset by n(Tc), so the step's time runs from about Tc to 2 Tc.
    mPhaseCycle = Cycles(tc) + (static_cast<int>(mWM->CurrentCycle) - mPhaseStartCycle);
    mPhaseTime = mPhaseCycle * kCycleSeconds;
    const bool lefthold = NormalStepLeftHold();
    // The last sample, 11 cycles of 0.02 s, lies on 2 Tc only within rounding.
    if (InWindow(mPhaseTime, tc, 2.0 * tc) &&
        planner->GetTrajectoryMatrix(static_cast<float>(mPhaseTime), mTorsoMatrix,
                                     mHoldFootMatrix, mMoveFootMatrix, lefthold))
    {
        ApplyTrajectory(lefthold);
    }
}

void Walk::LastStep()
{
    Trajectory* planner = Planner();
    if (!planner)
    {
        return;
    }
    mPhaseCycle = static_cast<int>(mWM->CurrentCycle) - mPhaseStartCycle;
    mPhaseTime = mPhaseCycle * kCycleSeconds;
    const double td = planner->GetTd();
    const bool lefthold = NormalStepLeftHold();
    bool posed = false;
    if (mPhaseTime <= td)
    {
        // The double support of a normal step brings the weight over the holding foot.
        posed = planner->GetTrajectoryMatrix(static_cast<float>(mPhaseTime + planner->GetTc()),
                                             mTorsoMatrix, mHoldFootMatrix, mMoveFootMatrix,
                                             lefthold);
    }
    else if (mPhaseTime - td >= 0.0 && mPhaseTime - td <= planner->GetTe())
    {
        // Past Td the end trajectory runs from 0 to Te; cycles after that pose nothing.
        posed = planner->GetEndTrajectoryMatrix(static_cast<float>(mPhaseTime - td),
                                                mTorsoMatrix, mHoldFootMatrix, mMoveFootMatrix,
                                                lefthold);
    }
    if (posed)
    {
        ApplyTrajectory(lefthold);
    }
}

void Walk::Execute()
{
    switch (mPhase)
    {
    case PREPARE:
        Prepare();
        break;
    case FIRST_STEP:
        FirstStep();
        break;
    case NORMAL_STEP:
        NormalStep();
        break;
    case LAST_STEP:
        LastStep();
        break;
    default:
        break;
    }
    // The arm posture is set every cycle. In normal steps SwingArms then sets the shoulder pitches
    // again, using the mPhaseCycle the step method has just updated.
    HoldArms();
    if (mPhase == NORMAL_STEP)
    {
        SwingArms();
    }
}

void Walk::HoldArms()
{
    CalculateVel2(JID_LARM_1, -70.0f, 20.0f);
    CalculateVel2(JID_RARM_1, -70.0f, 20.0f);
    CalculateVel2(JID_LARM_2, 5.0f, 5.0f);
    CalculateVel2(JID_RARM_2, -5.0f, 5.0f);
    CalculateVel2(JID_LARM_3, -100.0f, 50.0f);
    CalculateVel2(JID_RARM_3, 100.0f, 50.0f);
    CalculateVel2(JID_LARM_4, 0.0f, 50.0f);
    CalculateVel2(JID_RARM_4, 0.0f, 50.0f);
}

void Walk::SwingArms()
{
    const Trajectory* planner = Planner();
    if (!planner)
    {
        return;
    }
    const float tc = planner->GetTc();
    // With Tc 0.11, s runs over a normal step from about -54.5 at count 6 to 0 at count 11.
    const float s = static_cast<float>(((mPhaseCycle * kCycleSeconds - tc) / tc) * 60.0 - 60.0);
    const bool even = mTotalStep % 2 == 0;
    // On even steps the left shoulder target moves from about -15.5 to -70 and the right from
    // about -124.5 to -70; odd steps swap the sides.
    CalculateVel2(JID_LARM_1, even ? -70.0f - s : s - 70.0f, 80.0f);
    CalculateVel2(JID_RARM_1, even ? s - 70.0f : -70.0f - s, 80.0f);
}

void Walk::ApplyTrajectory(bool lefthold)
{
    // A leg without a solution keeps speed 0 this cycle; the other leg still moves.
    if (CalIKJAngle(mTorsoMatrix, mHoldFootMatrix, lefthold))
    {
        ApplyJVel(lefthold);
    }
    if (CalIKJAngle(mTorsoMatrix, mMoveFootMatrix, !lefthold))
    {
        ApplyJVel(!lefthold);
    }
}

void Walk::ApplyJVel(bool left)
{
    // The solved angles of the chosen side, in radians, are turned into degree targets below.
    const float* angles = left ? mIKJAngleLeft : mIKJAngleRight;
    const int first = left ? JID_LLEG_1 : JID_RLEG_1;
    for (int i = 0; i < 6; ++i)
    {
        // A side's leg joint ids are taken two apart.
        const int j = first + 2 * i;
        // The speed from CalculateVelFn2 is written straight into mJVel.
        mJVel[j] = CalculateVelFn2(j, mJAngle[j], static_cast<float>(angles[i] * kRadToDeg),
                                   100.0f);
    }
}
