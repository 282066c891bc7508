#pragma once
// Kickoff: the long kick. The robot settles in a deep crouch, rises, leans its hips and ankles
// sideways and then repeats a five-stage kicking motion timed by a stage counter. The int
// parameter names the foot: negative kicks with the left foot (mirrored). The skill never reports
// done and ignores the stop signal: the decision cycle releases it.
//
// Built only when TESMAR_HAS_KICKOFF is 1. With TESMAR_PROFILE_KEEPER 1 every stage cycle also
// writes "phase<N> called" to standard output. Angles in degrees.
#include <tesmar3d/skill/action.h>

class Kickoff : public Action
{
public:
    enum TPhase
    {
        LEAN = 0,
        STABLE = 1,
        STANDUP = 2,
        TEST = 3,
        LEANFORPASS = 4,
        LEANFORTURN = 5,
        MOVE_BACK_LEG = 6,
        MOVE_FRONT_LEG = 7,
        SWING = 8,
        TURN = 9,
        CHANGESTAND = 10,
        SIDE_KICK = 11,
        GET_BACK = 12,
        DESCEND_BODY = 13,
        DESCEND_BODY_SLOW = 14
    };

    static constexpr float KICK_LEAN_ANGLE = 12.0f;

    Kickoff();
    ~Kickoff() override;

    // param must hold an int; anything else is logged and changes nothing.
    void SetParam(const boost::any& param) override;
    void Execute() override;

    TPhase mPhase;
    TPhase mLastPhase;
    RobotPart mKickFoot;     // PART_RFOOT or PART_LFOOT
    float mLeanAngle;        // degrees, roll target of hips and ankles; negative for the left foot
    int mLRFactor;           // 1 right foot, -1 left foot; the motion does not read it
    int mPhaseCountrer;      // cycles spent in mPhase
    int mMoveBackLegCounter; // cycles of the kicking motion, 1..109, 0 between two rounds

private:
    void ChangePhase();
    void CommonTargets();
    // Both legs alike toward one posture (hip yaw, hip roll, hip pitch, knee, ankle pitch, roll).
    void Legs3(const float (&posture)[6]);
    void LegsX(const float (&posture)[6]);
    void MoveBackLeg();
    // The stage (1..5) of counter value n; 0 when no stage runs.
    static int StageOf(int n);
    void PlayStage(int stage);
};

DECLARE_CLASS(Kickoff);
