#pragma once
// Action: the base of every motion skill. Each cycle the decision cycle calls StartCycle (joint
// angles from the world model, all speeds cleared), the skill's Execute (speeds through the rules
// below) and EndCycle (the 22-element joint speed command text). A mirrored skill is written for
// one side: its leg angles and leg speeds are exchanged left for right, arms and head never.
//
// Angles in degrees, speeds in radians per second. Arrays indexed by JointID; element 0 unused.
// Sources: action.cpp holds the cycle, the speed rules and the command text; actionlink.cpp the
// binding, the kinematics arrays and the head control; action_c.cpp the script function.
#include <tesmar3d/agent/common.h>

#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <zoro/matrix.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class WorldModel;
class OppModel;
class Kinematics;

enum eFallDir
{
    NO_FALL = 0,
    FALL_FRONT = 1,
    FALL_BACK = 2,
    FALL_LEFT = 3,
    FALL_RIGHT = 4,
    MISTAKE = 5
};

// The crouch shared with the kicking skills (degrees).
const float DESCEND_HIP_ANGLE = 39.5973f;
const float DESCEND_KNEE_ANGLE = 65.2445f;
const float DESCEND_ANKLE_ANGLE = 35.6472f;

// The plane vector vec in the frame turned by bodyRotation degrees (see CalculateLocalVec).
zoro::Vector2f CalculateLocalVecFn(const zoro::Vector2f& vec, float bodyRotation);
// FALL_FRONT for rx < -10, FALL_BACK for rx > 10, else NO_FALL; ry is not used.
eFallDir IsFalling(float rx, float ry);

class Action : public dazozoziz::Leaf
{
public:
    Action();
    ~Action() override;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    virtual void StartCycle();
    virtual void Execute() = 0;
    virtual std::string EndCycle();
    virtual void SetParam(const boost::any& param) = 0;
    // -1000 for an id outside 1..22.
    virtual float GetJointAngle(int id) const;
    virtual bool IsDone() { return mIsDone; }
    virtual void ResetTarget(const boost::any& param);

    // Binds the world model, the opponent model and the kinematics of the own agent; a missing one
    // ends the program.
    void OnLink() override;
    void OnUnlink() override;

    // Kinematics arrays: element i is leg joint i + 1, radians.
    bool CalIKJAngle(const zoro::Matrix& body, const zoro::Matrix& target, bool left);
    float GetIKJAngle(int id, bool isLeft) const;
    bool CalIKJVel(const zoro::Vector3f& vt, const zoro::Vector3f& wt, bool left);
    float GetIKJVel(int id, bool left) const;
    void ApplyIKJVel(bool left);

    // Head: follow vo while it is seen, hold or sweep to find landmarks and the ball.
    void TurnNeck(bool flag_only, VisionObject vo);

    boost::shared_ptr<WorldModel> mWM;
    boost::shared_ptr<OppModel> mOppModel;
    boost::shared_ptr<Kinematics> mIK;
    float mJAngle[JOINT_NUM + 1];
    float mJVel[JOINT_NUM + 1];
    float mSimTime;
    bool mUseMirror;
    bool mIsDone;
    bool mStopSignal; // set by the decision cycle, read by the walk to a target
    // Compared with the tenths digit of the time, never assigned: a landmark sample every call.
    int mLastTime;
    std::vector<int> flagsee; // landmark samples, newest first, at most 10, each 0..3
    float mLastHj1Vel;        // pan speed of the last scanning cycle
    bool mBallFind;
    int mFindCounter; // scan reversals without a sighting
    float mIKJAngleLeft[6];
    float mIKJAngleRight[6];
    float mIKJVelLeft[6];
    float mIKJVelRight[6];

protected:
    void UpdateJAngles();
    // Rule P: 10/s on the error in radians, the error limited to maxVel degrees.
    float CalculateVelFn(float curAngle, float angle, float maxVel);
    float CalculateVel(int id, float angle, float maxVel);
    float CaclulateVelS(int id, float theta, float phi, float maxVel);
    // Rule PI over the present error and the last four samples of the joint.
    float CalculateVelFn2(int id, float curAngle, float angle, float maxVel);
    float CalculateVel2(int id, float angle, float maxVel);
    float CalculateVelFn3(int id, float curAngle, float angle, float maxVel);
    float CalculateVel3(int id, float angle, float maxVel);
#if TESMAR_HAS_KICKOFF
    float CalculateVelFnX(int id, float curAngle, float angle, float maxVel, float Kp, float Ti);
    float CalculateVelX(int id, float angle, float maxVel, float Kp, float Ti);
#endif
    void DescendBody(float decay);
    void SwapJAngleLR();
    void SwapJVelLR();
    std::string FormatLegCmd() const;
    std::string FormatArmCmd() const;
    std::string FormatHeadCmd() const;
    zoro::Vector2f CalculateLocalVec(const zoro::Vector2f& vec) const;
    // The kicking skills' parameter: an int whose sign picks the foot, negative for the left one,
    // whose motion is the right one's mirrored. Sets the foot, the roll lean (leanAngle, negated
    // for the left foot) and the side sign, and answers the int. Anything else is logged as
    // "ERROR:  (<skill>) bad_any_cast!", changes nothing and answers nullptr.
    const int* SetUpKickFoot(const boost::any& param, const char* skill, float leanAngle,
                             RobotPart& foot, float& lean, int& lrFactor);

private:
    float RulePI(int id, float curAngle, float angle, float maxVel, float A, float B);
    // The joint whose history belongs to the angle the skill sees under id.
    JointID HistoryJoint(int id) const;
    void TrackHead(float theta, float phi);
    void ScanHead(int loc);
    // seen: the landmarks in view.
    void TakeLandmarkSample(int seen);
};

DECLARE_ABSTRACTCLASS(Action);
