#pragma once
// Walk: the walking gait. A phase machine (prepare, first step, normal steps, last step, stop)
// samples the gait planner's torso and foot poses at the time of the running step, solves both
// legs and drives the leg joints toward the solutions; the arms hold a posture and the shoulders
// swing during normal steps. Only the walk to a target (WalkTo) advances the phases, through
// Walking (the walk goes on) and Stop (the walk ends); no plain Walk node is ever created.
//
// Time base: the world model's CurrentCycle, one cycle being 0.02 s. n(T) is the planner
// duration T in whole cycles, halves away from zero.
#include <tesmar3d/skill/action.h>
#include <tesmar3d/utils/trajectory.h>

#include <zoro/matrix.h>

class Walk : public Action
{
public:
    enum TPhase
    {
        PREPARE = 0,
        FIRST_STEP = 1,
        NORMAL_STEP = 2,
        MARK_TIME_STEP = 3, // never entered
        LAST_STEP = 4,
        STOP = 5
    };

    Walk();
    ~Walk() override;

    // The skill base's binding, then a reset and the planner's binding.
    void OnLink() override;
    void Execute() override;
    // Restarts the walk; the value is not read.
    void SetParam(const boost::any& param) override;

    // Forward and sideways step (m, sideways positive to the right), turn per step (degrees,
    // counter-clockwise positive); replans.
    void SetStepSize(float dsX, float dsY, float turnDeg);
    // A turn on the spot; replans.
    void SetTurnStepSize(float turnDeg);
    // Phase advance of a walk that goes on, and of a walk that ends.
    void Walking();
    void Stop();
    bool GeneralTrajectory();

    void Prepare();
    void FirstStep();
    void NormalStep();
    void LastStep();
    bool IsPrepareDone();
    bool IsFirstStepDone() const;
    bool IsNormalStepDone() const;
    bool IsLastStepDone() const;
    void ApplyTrajectory(bool lefthold);
    void ApplyJVel(bool left);
    void SwingArms();

    Leaf::CachedPath<Trajectory> mTrajectory;
    TPhase mPhase;
    double mPhaseTime;  // s within the current step
    int mPhaseCycle;    // cycles within the phase, from n(Tc) in normal steps
    int mPhaseStartCycle;
    bool mLeftFirstMove; // the left foot moves in the first step
    int mTotalStep;      // steps started after the first one
    zoro::Matrix mTorsoMatrix;
    zoro::Matrix mHoldFootMatrix;
    zoro::Matrix mMoveFootMatrix;
    float mDsX; // clamped
    float mDsY;
    float mTurnAngleDeg;

protected:
    // The reset shared by OnLink, SetParam and the walk to a target: PREPARE, no steps, the left
    // foot to move first.
    void ResetGait();
    // The planner, or null when none is bound.
    Trajectory* Planner() const;
    // n(T) in cycles.
    static int Cycles(float seconds);

private:
    void StartNormalStep();
    void StartLastStep();
    void EnterStop();
    // lefthold of the normal and last steps.
    bool NormalStepLeftHold() const;
    void HoldArms();
    void LogNoPlanner();
    void Plan(float dsY, float dsX, float td, float tm, float xed, float xsd, float hmax,
              float turn);
};

DECLARE_CLASS(Walk);
