#pragma once
// WalkTo: the agent's walking skill, node "walkto". It walks to a target and leaves the robot
// facing a wanted direction, choosing each step and handing it to the gait it derives from.
// Torso-frame mode (UseWorldInf false): target and facing in the torso frame (x right, y
// forward), each step scaled straight from them. Field-frame mode (UseWorldInf true): a field
// point and heading, and a walk-state decision per step (walktostate.cpp).
//
// The decision cycle calls SetParam when "walkto" starts, ResetTarget with the newest parameter
// while it is still wanted, and sets mStopSignal when another skill is wanted.
#include <tesmar3d/skill/walk.h>

#include <zoro/vector2.h>
#include <zoro/vector3.h>

enum eWalkToType
{
    WALK_TO_POINT = 0,
    WALK_TO_KICK = 1,
    WALK_TO_DRIBBLE = 2
};

// The skill parameter, copied into the type-erased value by its producers.
struct WalkToParam
{
    zoro::Vector2f TgtPnt; // torso frame (x right, y forward) or field point, metres
    float DirAng;          // field-frame mode: wanted final heading, degrees
    zoro::Vector2f DirVec; // torso-frame mode: wanted final facing direction
    eWalkToType type;
    bool UseWorldInf;
    // Torso frame: a facing heading strictly between x and y (degrees) counts as 0. Field frame:
    // DirAng - x and DirAng + y bound the heading window of a dribble.
    zoro::Vector2f ErrBnd;
};

class WalkTo : public Walk
{
public:
    enum eWalkState
    {
        WAITING = 0,
        MARKING = 1,
        FORWARD = 2,
        BACKWARD = 3,
        TURN = 4,
        REVOLVE = 5,
        DRIBBLE = 6
    };

    WalkTo();
    ~WalkTo() override;

    void Execute() override;
    // Starts a new walk; a value that is not a WalkToParam is logged and changes nothing.
    void SetParam(const boost::any& param) override;
    // Changes the target of the running walk without restarting it.
    void ResetTarget(const boost::any& param) override;

    // Moves mCurrentStepSize toward (x sideways, y forward, theta turn) at limited rates.
    void SuccedStep(float y, float x, float theta);
    void ExecuteRevolve();
    void ExecuteWaiting();
    // Field-frame decision and the steps of its states.
    void UpdateWalkState();
    void ExecuteMarking();
    void ExecuteForward();
    void ExecuteBackward();
    void ExecuteTurn();
    void ExecuteDribble();
    void ExecuteFastSpeed(float dis, bool backward);

    zoro::Vector2f mTargetPoint;
    float mTargetDirAng;
    zoro::Vector2f mTargetDirVec;
    zoro::Vector2f mDirErrBnd;
    bool mUseWorldInf;
    bool mBrakeFlag;
    bool backing;
    bool boundarySame;
    int mMarkCounter;
    float mDeltaAngle;
    float mDeltaLocalY;
    zoro::Vector2f mLocalVec;
    eWalkState mWalkState;
    eWalkToType mWalkToType;
    float mWalkingCounter;
    int mCurrentStep;
    bool mStopFlag;
    zoro::Vector3f mCurrentStepSize; // x sideways, y forward (m), z turn (degrees)

private:
    // The parameter, or null after logging a value of another type.
    const WalkToParam* ReadParam(const boost::any& param);
    bool IsDecisionTime() const;
    void Decide();
    void ApplyStopSignal();
};

DECLARE_CLASS(WalkTo);
