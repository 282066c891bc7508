#pragma once
// Trajectory: the gait planner. It plans one biped step as time functions of the moving foot, the
// holding foot and the hip (splines through via-points, and a closed form for the hip's forward
// motion), and turns them into the poses of the torso, the holding foot and the moving foot at any
// time of a start step (from standing, t in [0, Ts]), a normal step (window [k Tc, (k+2) Tc]) or
// an end step (back to standing, t in [0, Te]).
//
// Frame of the poses: x to the robot's right, y forward, z up; metres, seconds, radians for the
// foot angles, degrees for the turn. Use: SetParams (or the defaults), General, then any number of
// pose queries. Times outside a window are logged at eError and answered with 0 or false; the
// planner keeps its state.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <tesmar3d/utils/spline.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <initializer_list>

class Trajectory : public dazozoziz::Leaf
{
public:
    static constexpr int kParamCount = 10; // values taken by SetParams

    Trajectory();
    ~Trajectory() override;

    // params: sideways step, forward step (m), Tc, Td, Tm (s), Xed, Xsd, Hnor, Hmax (m), turn
    // (degrees). The plan changes only at the next General.
    void SetParams(const float* params);
    // Plans every spline from the current parameters; false at the first spline that fails (the
    // later ones keep their previous plan).
    bool General();

    // Hip and moving foot of a normal step at time t (s). der: 0 value, 1 and 2 derivatives
    // where a spline answers; GetHipX ignores it.
    float GetHipX(float t, int der) const;
    float GetHipZ(float t, int der) const;
    float GetHipTheta(float t, int der) const;
    float GetFootX(float t, int der) const;
    float GetFootZ(float t, int der) const;
    float GetFootTheta(float t, int der) const;

    // Fill the translations of the ankle and hip working poses for one kind of step.
    void CalTrajectoryMatrix(float t);
    void CalStartTrajectoryMatrix(float t);
    void CalEndTrajectoryMatrix(float t);
    // Torso and sole poses from the working poses; lefthold: the left foot is the holding foot.
    void CalWalkTrajectoryMatrix(bool lefthold);

    // The three result poses at t, copied out; false (and the matrices untouched) outside the
    // step's window. Only the normal step applies the turn.
    bool GetTrajectoryMatrix(float t, zoro::Matrix& torso, zoro::Matrix& holdfoot,
                             zoro::Matrix& movefoot, bool lefthold);
    bool GetStartTrajectoryMatrix(float t, zoro::Matrix& torso, zoro::Matrix& holdfoot,
                                  zoro::Matrix& movefoot, bool lefthold);
    bool GetEndTrajectoryMatrix(float t, zoro::Matrix& torso, zoro::Matrix& holdfoot,
                                zoro::Matrix& movefoot, bool lefthold);

    // Step timing that the walking skill follows (s).
    float GetTc() const { return Tc; }
    float GetTd() const { return Td; }
    float GetTs() const { return Ts; }
    float GetTe() const { return Te; }

    // The working poses of the last Cal... call.
    const zoro::Matrix& GetHipMatrix() const { return mHipMatrix; }
    const zoro::Matrix& GetHoldAnkleMatrix() const { return mHoldAnkleMatrix; }
    const zoro::Matrix& GetMoveAnkleMatrix() const { return mMoveAnkleMatrix; }

private:
    // Start (s) and forward position (m) of the step n steps after the planned one.
    float StepTime(int n) const;
    float StepLength(int n) const;
    // Whether t lies in [lo, hi], widened by the planner's time tolerance.
    static bool InWindow(float t, float lo, float hi);
    static bool Plan(Spline& spline, std::initializer_list<float> times,
                     std::initializer_list<float> values);
    bool PlanNormalStep();
    bool PlanStartStep();
    bool PlanEndStep();
    float HipXDoubleSupport(float t) const;
    float HipXSingleSupport(float t) const;
    float NormalHipZ(float t) const;
    void SetAnkleAndHip(float hx, float hz, float moveX, float moveZ, float holdX, float holdZ);
    // The unit step direction in the ground plane; forward for a step of length 0.
    zoro::Vector3f StepDirection() const;
    void LogError(const char* text) const;

    zoro::Vector3f mDs3D; // step vector: x sideways, y forward (m); z unused
    int k;                // index of the planned step
    float Ds;             // step length (m)
    float Tc;             // duration of one step (s)
    float Td;             // double-support phase at the start of each step (s)
    float Tm;             // from the step start to the swing foot's highest point (s)
    float Qgs;            // foot angle at the start of the step (rad)
    float Qb;             // foot angle at take-off, about the toe (rad)
    float Qf;             // foot angle at touch-down, about the heel (rad)
    float Qge;            // foot angle at the end of the step (rad)
    float Xed;            // hip ahead of the rear foot when the step starts (m)
    float Xsd;            // hip behind the front foot when the double support ends (m)
    float Hnor;           // hip height (m)
    float Lan;            // ankle height above the sole (m)
    float Laf;            // ankle to the front of the foot (m)
    float Lab;            // ankle to the back of the foot (m)
    float Lao;            // forward distance of the swing foot's highest point (m)
    float Hgs;            // ground height under the foot at the step start (m)
    float Hge;            // ground height under the foot at the step end (m)
    float Hmax;           // highest ankle height of the moving foot (m)
    float Ts;             // duration of the start step (s)
    float Te;             // duration of the end step (s)
    float mTurnAngle;     // turn of the step, half per foot (degrees)

    Spline foot_x, foot_z, foot_theta; // moving foot of a normal step
    Spline hip_z;                      // hip height of a normal step
    Spline foot_start_x, foot_start_z; // moving foot of the start step
    Spline hip_start_x, hip_start_z;   // hip of the start step
    Spline foot_end_x, foot_end_z;     // moving foot of the end step
    Spline hip_end_x, hip_end_z;       // hip of the end step

    // Working poses: only their translations are ever written.
    zoro::Matrix mHoldAnkleMatrix;
    zoro::Matrix mMoveAnkleMatrix;
    zoro::Matrix mHipMatrix;
    // Result poses.
    zoro::Matrix mHoldFootMatrix;
    zoro::Matrix mMoveFootMatrix;
    zoro::Matrix mTorsoMatrix;
};

DECLARE_CLASS(Trajectory);
