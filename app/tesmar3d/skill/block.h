#pragma once
// Block: the goalkeeper's save. One signed number chooses to stay crouched, to step out with the
// legs spread by an angle that grows with it, or to lay out; negative numbers block on the right,
// others on the left (mirrored). The motion plays in counted phases and reports done after more
// than 50 cycles in one phase.
#include <tesmar3d/skill/action.h>

class Block : public Action
{
public:
    enum ePhase : int
    {
        DESCEND_BODY = 0,
        LIFT_LEG = 1,
        STEP_OUT = 2,
        LAY_OUT = 3
    };
    enum eStatus
    {
        STAND = 0,
        STEP = 1,
        LAY = 2
    };

    Block();
    ~Block() override;

    // param must hold a float; anything else is logged and changes nothing.
    void SetParam(const boost::any& param) override;
    void Execute() override;
    bool IsBlockDone() const { return false; }
    void LiftLeg();
    void StepOut();
    void LayOut();

    ePhase mPhase;
    eStatus mStatus;
    RobotPart mLiftedFoot;
    float mSpreadAngle; // degrees, negative for the left side
    int mPhaseCounter;
    ePhase mLastPhase;

private:
    void ChangePhase();
    void PlayArms();
    void PlayLegs();
};

DECLARE_CLASS(Block);
