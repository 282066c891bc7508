#pragma once
// Shoot: the strong kick. The robot crouches until it stands still, draws the kicking leg back,
// drives it at fixed speeds until its hip has passed 89 degrees, brings it back and crouches again;
// it is done once the hip rolls are level and the body is steady. The int parameter names the
// foot: negative kicks with the left foot (mirrored); 2 or -2 is a side kick, whose kicking leg
// holds still on the way back while it is rolled outward. It ignores the stop signal.
// Angles in degrees.
#include <tesmar3d/skill/action.h>

class Shoot : public Action
{
public:
    enum TPhase
    {
        LEAN = 0,
        LEANFORPASS = 1,
        LEANFORTURN = 2,
        MOVE_BACK_LEG = 3,
        MOVE_FRONT_LEG = 4,
        SWING = 5,
        TURN = 6,
        CHANGESTAND = 7,
        SIDE_KICK = 8,
        GET_BACK = 9,
        DESCEND_BODY = 10,
        DESCEND_BODY_SLOW = 11
    };

    static constexpr float KICK_LEAN_ANGLE = 13.0f;

    Shoot();
    ~Shoot() override;

    // param must hold an int; anything else is logged and changes nothing.
    void SetParam(const boost::any& param) override;
    void Execute() override;

    TPhase mPhase;
    TPhase mLastPhase;
    RobotPart mKickFoot; // PART_RFOOT or PART_LFOOT
    float mLeanAngle;    // degrees, roll target of hips and ankles; negative for the left foot
    bool mSideKickFlag;
    int mLRFactor;      // 1 right foot, -1 left foot
    int mPhaseCountrer; // cycles spent in mPhase

private:
    void ChangePhase();
    bool CrouchIsSettled() const;
    bool BackLegIsHeld() const;
    bool LegIsBack() const;
    bool StandsLevel() const;
    void CommonTargets();
    void MoveBackLeg();
    void Swing();
    void GetBack();
    // Lean targets of a phase the motion never enters.
    void Lean();
    // Both hip rolls to -lean and both ankle rolls to lean.
    void Rolls();
    void KickArms();
};

DECLARE_CLASS(Shoot);
