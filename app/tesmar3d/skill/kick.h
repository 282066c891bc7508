#pragma once
// Kick: the quick kick. Three cycles draw the kicking leg back, then the swing plays until the
// kicking hip has passed a threshold and the skill reports done. The int parameter names the foot:
// negative kicks with the left foot (mirrored), anything else with the right. It ignores the stop
// signal and falls; the decision cycle releases a kick that cannot finish.
//
// Where the targets come from depends on the build: TESMAR_KICK_TABLE 1 reads them from the
// name-keyed table gParams, 0 uses fixed numbers. Angles in degrees.
#include <tesmar3d/skill/action.h>

#if TESMAR_KICK_TABLE
#include <map>
#include <string>
#endif

class Kick : public Action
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

    Kick();
    ~Kick() override;

    // param must hold an int; anything else is logged and changes nothing.
    void SetParam(const boost::any& param) override;
    void Execute() override;

    TPhase mPhase;
    TPhase mLastPhase;
    RobotPart mKickFoot; // PART_RFOOT or PART_LFOOT
    float mLeanAngle;    // degrees, negative for the left foot; no phase reads it
    int mLRFactor;       // 1 right foot, -1 left foot; no phase reads it
    int mPhaseCountrer;  // cycles spent in mPhase
#if TESMAR_KICK_TABLE
    std::map<std::string, float> gParams; // degrees
#endif

private:
    // The kicking hip has passed the angle that ends the swing.
    bool SwingIsThrough() const;
    void CommonTargets();
    void MoveBackLeg();
    void Swing();
    // The arm posture of both phases.
    void KickArms();
};

DECLARE_CLASS(Kick);
