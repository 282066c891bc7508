/*
 * Plans one biped step as splines through via-points plus a closed form for the hip's forward
 * motion, and answers pose queries from them. General fills the splines through PlanNormalStep,
 * PlanStartStep and PlanEndStep, using the parameters last set. Each Get...Matrix call first runs
 * a Cal... method, which writes the translations of the hip and ankle working poses along
 * StepDirection. It then runs CalWalkTrajectoryMatrix, which derives the torso and sole poses from
 * those working poses. All six matrices are shared member state, so every query overwrites the
 * previous query's poses.
 */
#include <tesmar3d/utils/trajectory.h>

#include <dazozoziz/logserver.h>

#include <cmath>
#include <ostream>

namespace
{

constexpr double kTimeTolerance = 1e-5;      // s; a time this close outside a window counts as in
constexpr float kTorsoAboveHip = 0.115f;     // m
constexpr float kFootSideOffset = 0.055f;    // m, sole centre beside the hip's line
constexpr float kTorsoPitchCos = 0.9848077f; // the torso leans forward by 10 degrees
constexpr float kTorsoPitchSin = 0.17364818f;
constexpr double kDegToRad = 0.017453292519943295;
constexpr float kRightAngle = 1.5707964f; // rad

} // namespace

// With k = 1 and Tc = 0.16, the normal-step window is [0.16, 0.48]; Ds = 0.1 is the length of
// mDs3D, and Lao = Ds / 2 and Ts = Te = Tc, as SetParams would set them.
Trajectory::Trajectory()
    : mDs3D(0.0f, 0.1f, 0.0f), k(1), Ds(0.1f), Tc(0.16f), Td(0.032f), Tm(0.08f), Qgs(0.0f),
      Qb(0.2f), Qf(0.2f), Qge(0.0f), Xed(0.05f), Xsd(0.05f), Hnor(0.23f), Lan(0.035f), Laf(0.08f),
      Lab(0.08f), Lao(0.05f), Hgs(0.015f), Hge(0.015f), Hmax(0.1f), Ts(0.16f), Te(0.16f),
      mTurnAngle(0.0f)
{
    // The Cal... methods write only translations, so the rotation parts set here are the ones the
    // working poses keep.
    mHoldAnkleMatrix.Identity();
    mMoveAnkleMatrix.Identity();
    mHipMatrix.Identity();
    mHoldFootMatrix.Identity();
    mMoveFootMatrix.Identity();
    mTorsoMatrix.Identity();
}

Trajectory::~Trajectory() = default;

// params must hold kParamCount values. Qb, Qf, Lan, Laf, Lab, Hgs and Hge keep their values. For a
// step vector (0.03, 0.04), Ds = 0.05 and the swing peak Lao = 0.025.
void Trajectory::SetParams(const float* params)
{
    mDs3D.x() = params[0];
    mDs3D.y() = params[1];
    Ds = std::sqrt(params[0] * params[0] + params[1] * params[1]);
    Tc = params[2];
    Td = params[3];
    Tm = params[4];
    Xed = params[5];
    Xsd = params[6];
    Hnor = params[7];
    Hmax = params[8];
    mTurnAngle = params[9];
    Lao = Ds / 2.0f;
    Ts = Tc;
    Te = Tc;
}

// Times and values pair up by position, and the count comes from times alone, so every call passes
// lists of equal length.
bool Trajectory::Plan(Spline& spline, std::initializer_list<float> times,
                      std::initializer_list<float> values)
{
    // Every spline of the planner has zero slope at both ends.
    spline.SetBreakPoints(times.begin(), values.begin(), static_cast<int>(times.size()), 0.0f,
                          0.0f);
    return spline.General();
}

bool Trajectory::General()
{
    // The && stops at the first failure, so the splines of the later steps keep their previous
    // plan.
    return PlanNormalStep() && PlanStartStep() && PlanEndStep();
}

bool Trajectory::PlanNormalStep()
{
    const float a = StepTime(0);
    const float b = StepTime(1);
    const float sb = std::sin(Qb);
    const float cb = std::cos(Qb);
    const float sf = std::sin(Qf);
    const float cf = std::cos(Qf);
    // Rotating the foot by Qb about its toe moves the ankle forward by Lan sin Qb + Laf (1 − cos
    // Qb); with the defaults this is about 0.0085 m.
    const float takeOffX = Lan * sb + Laf * (1.0f - cb);
    const float touchDownX = Lan * sf + Lab * (1.0f - cf);
    // With the defaults, a = 0.16 and b = 0.32. The foot tips about its toe until 0.192, peaks at
    // x = 0.15 and Hmax at 0.24, lands on its heel at 0.32 and is flat at x = 0.3 by 0.352. Over
    // one step it moves from StepLength(0) to StepLength(2), a distance of 2 Ds.
    return Plan(foot_theta, {a, a + Td, b, b + Td}, {Qgs, -Qb, Qf, -Qge}) &&
           Plan(foot_x, {a, a + Td, a + Tm, b, b + Td},
                {StepLength(0), StepLength(0) + takeOffX, StepLength(0) + Lao,
                 StepLength(2) - touchDownX, StepLength(2)}) &&
           Plan(foot_z, {a, a + Td, a + Tm, b, b + Td},
                {Hgs + Lan, Hgs + Laf * sb + Lan * cb, Hmax, Hge + Lab * sf + Lan * cf,
                 Hge + Lan}) &&
           Plan(hip_z, {a + 0.5f * Td, a + 0.5f * (Tc - Td), b + 0.5f * Td}, {Hnor, Hnor, Hnor});
}

bool Trajectory::PlanStartStep()
{
    const float sb = std::sin(Qb);
    const float cb = std::cos(Qb);
    const float sf = std::sin(Qf);
    const float cf = std::cos(Qf);
    // The start step swings the moving foot from beside the holding foot to Ds ahead, landing on
    // the heel as in a normal step, while the hip goes from 0 to Xed.
    return Plan(foot_start_x, {0.0f, Ts}, {0.0f, Ds - Lan * sf - Lab * (1.0f - cf)}) &&
           Plan(foot_start_z, {0.0f, Td, Ts},
                {Lan + Hgs, Hgs + Laf * sb + Lan * cb, Hge + Lab * sf + Lan * cf}) &&
           Plan(hip_start_x, {0.0f, Ts}, {0.0f, Xed}) &&
           Plan(hip_start_z, {0.0f, 0.5f * Td, Ts}, {Hnor, Hnor, Hnor});
}

bool Trajectory::PlanEndStep()
{
    const float sb = std::sin(Qb);
    const float cb = std::cos(Qb);
    // The end step lifts the foot off its toe and brings it to Ds, beside the holding ankle set in
    // CalEndTrajectoryMatrix; the hip ends over it.
    return Plan(foot_end_x, {0.0f, Te}, {Lan * sb + Laf * (1.0f - cb), Ds}) &&
           Plan(foot_end_z, {0.0f, Te}, {Hgs + Laf * sb + Lan * cb, Hge + Lan}) &&
           Plan(hip_end_x, {0.0f, Te}, {Ds - Xsd, Ds}) &&
           Plan(hip_end_z, {0.0f, 0.5f * Td, Te}, {Hnor, Hnor, Hnor});
}

float Trajectory::StepTime(int n) const
{
    // With k = 1 and Tc = 0.16: StepTime(0) = 0.16, StepTime(1) = 0.32, StepTime(2) = 0.48.
    return static_cast<float>(k + n) * Tc;
}

float Trajectory::StepLength(int n) const
{
    return static_cast<float>(k + n) * Ds;
}

bool Trajectory::InWindow(float t, float lo, float hi)
{
    // Written so that a time that is not a number lies in no window.
    return t >= lo - kTimeTolerance && t <= hi + kTimeTolerance;
}

void Trajectory::LogError(const char* text) const
{
    GetLog()->Error() << text << std::endl;
}

float Trajectory::HipXDoubleSupport(float t) const
{
    // p is the time left in double support and q the time spent in it. At q = 0 the cubic term
    // cancels and the hip lies Xed ahead of StepLength(0); at p = 0 it lies Ds − Xsd ahead.
    const float p = StepTime(0) + Td - t;
    const float q = t - StepTime(0);
    const float Td2 = Td * Td;
    return StepLength(0) +
           (Ds - Xed - Xsd) / ((Tc - Td) * Td2) * (p * p * p - q * q * q - Td2 * p + Td2 * q) +
           (Xed / Td) * p + ((Ds - Xsd) / Td) * q;
}

float Trajectory::HipXSingleSupport(float t) const
{
    // At s = 0 this gives StepLength(0) + Ds − Xsd, the double-support end value. At r = 0 it
    // gives StepLength(0) + Ds + Xed, which is the next step's starting value, so the hip position
    // is continuous across steps.
    const float r = StepTime(1) - t;
    const float s = t - StepTime(0) - Td;
    const float single = Tc - Td;
    const float single2 = single * single;
    return StepLength(0) +
           (Ds - Xed - Xsd) / (Td * single2) * (s * s * s - r * r * r + single2 * r - single2 * s) +
           ((Ds - Xsd) / single) * r + ((Ds + Xed) / single) * s;
}

float Trajectory::GetHipX(float t, int /*der*/) const
{
    if (!InWindow(t, StepTime(0), StepTime(1)))
    {
        LogError("(Trajectory getHipX error)");
        return 0.0f;
    }
    // der is not read, so this always returns a position.
    return t < StepTime(0) + Td ? HipXDoubleSupport(t) : HipXSingleSupport(t);
}

float Trajectory::GetHipZ(float t, int der) const
{
    // The window is shifted by Td / 2 to match the first and last knots of hip_z.
    if (!InWindow(t, StepTime(0) + 0.5f * Td, StepTime(1) + 0.5f * Td))
    {
        LogError("(Trajectory getHipZ error)");
        return 0.0f;
    }
    return hip_z.GetYGivenX(t, der);
}

float Trajectory::GetHipTheta(float /*t*/, int der) const
{
    if (der < 0)
    {
        LogError("(Trajectory getHipTheta der error)");
        return 0.0f;
    }
    // The hip keeps a constant yaw of π/2, so every derivative is 0.
    return der == 0 ? kRightAngle : 0.0f;
}

float Trajectory::GetFootX(float t, int der) const
{
    if (!InWindow(t, StepTime(0), StepTime(2)))
    {
        LogError("(Trajectory) getFootX error");
        return 0.0f;
    }
    // After touch-down, which completes at StepTime(1) + Td, the foot rests at the last knot value
    // of foot_x.
    if (t < StepTime(1) + Td)
    {
        return foot_x.GetYGivenX(t, der);
    }
    if (der < 0)
    {
        LogError("(Trajectory getFootX der error)");
        return 0.0f;
    }
    return der == 0 ? StepLength(2) : 0.0f;
}

float Trajectory::GetFootZ(float t, int der) const
{
    if (!InWindow(t, StepTime(0), StepTime(2)))
    {
        LogError("(Trajectory) getFootZ error");
        return 0.0f;
    }
    if (t < StepTime(1) + Td)
    {
        return foot_z.GetYGivenX(t, der);
    }
    if (der < 0)
    {
        LogError("(Trajectory getFootZ der error)");
        return 0.0f;
    }
    return der == 0 ? Hge + Lan : 0.0f;
}

float Trajectory::GetFootTheta(float t, int der) const
{
    // Unlike GetFootX and GetFootZ, a time outside the window returns 0 without a log entry.
    if (!InWindow(t, StepTime(0), StepTime(2)))
    {
        return 0.0f;
    }
    if (t < StepTime(1) + Td)
    {
        return foot_theta.GetYGivenX(t, der);
    }
    if (der < 0)
    {
        LogError("(Trajectory getFootTheta der error)");
        return 0.0f;
    }
    return der == 0 ? -Qge : 0.0f;
}

zoro::Vector3f Trajectory::StepDirection() const
{
    // A step of length 0 is a step on the spot: any direction gives the same poses, and this one
    // keeps them finite.
    if (Ds == 0.0f)
    {
        return zoro::Vector3f(0.0f, 1.0f, 0.0f);
    }
    // For mDs3D = (0.03, 0.04), Ds = 0.05 and the direction is (0.6, 0.8, 0).
    return zoro::Vector3f(mDs3D.x() / Ds, mDs3D.y() / Ds, 0.0f);
}

void Trajectory::SetAnkleAndHip(float hx, float hz, float moveX, float moveZ, float holdX,
                                float holdZ)
{
    // Distances along the step line are laid onto the step direction; heights are used as given.
    const zoro::Vector3f u = StepDirection();
    mHipMatrix.Pos().Set(hx * u.x(), hx * u.y(), hz);
    mMoveAnkleMatrix.Pos().Set(moveX * u.x(), moveX * u.y(), moveZ);
    mHoldAnkleMatrix.Pos().Set(holdX * u.x(), holdX * u.y(), holdZ);
}

float Trajectory::NormalHipZ(float t) const
{
    // hip_z covers one step from the middle of its double support: earlier and later times are
    // read one step later or earlier.
    if (t < StepTime(0) + 0.5f * Td)
    {
        // With the defaults, t = 0.17 reads hip_z at 0.33, and t = 0.40 reads it at 0.24.
        return GetHipZ(t + Tc, 0);
    }
    if (t < StepTime(1) + 0.5f * Td)
    {
        return GetHipZ(t, 0);
    }
    return GetHipZ(t - Tc, 0);
}

void Trajectory::CalTrajectoryMatrix(float t)
{
    if (!InWindow(t, StepTime(0), StepTime(2)))
    {
        // Execution carries on after the log; each getter below checks the time again and answers
        // 0 outside its own window.
        LogError("Trajectory calTrajectoryMatrix error");
    }
    // The hip's motion repeats each step, shifted Ds forward: t = 0.40 reads GetHipX(0.24) + Ds.
    const float hx = t < StepTime(1) ? GetHipX(t, 0) : GetHipX(t - Tc, 0) + Ds;
    const float hz = NormalHipZ(t);
    // The first step of the window swings the moving foot, the second the holding foot.
    float moveX = StepLength(2);
    float moveZ = Hge + Lan;
    if (t < StepTime(1) + Td)
    {
        moveX = GetFootX(t, 0);
        moveZ = GetFootZ(t, 0);
    }
    float holdX = 0.0f;
    float holdZ = 0.0f;
    // The holding foot follows the moving foot's curve shifted by one step. With the defaults, at
    // t = 0.20 it is at GetFootX(0.36) − 0.1 = 0.2. At t = 0.40 it reads GetFootX(0.24) + 0.1 =
    // 0.25, on its way to 0.4.
    if (t < StepTime(1) || t < StepTime(0) + Td)
    {
        holdX = GetFootX(t + Tc, 0) - Ds;
        holdZ = GetFootZ(t + Tc, 0);
    }
    else
    {
        holdX = GetFootX(t - Tc, 0) + Ds;
        holdZ = GetFootZ(t - Tc, 0);
    }
    SetAnkleAndHip(hx, hz, moveX, moveZ, holdX, holdZ);
}

void Trajectory::CalStartTrajectoryMatrix(float t)
{
    if (!InWindow(t, 0.0f, Ts))
    {
        LogError("Trajectory calStartTrajectoryMatrix error");
        // Returning here leaves the working poses as the previous query left them.
        return;
    }
    const zoro::Vector3f u = StepDirection();
    const float hx = hip_start_x.GetYGivenX(t, 0);
    const float fx = foot_start_x.GetYGivenX(t, 0);
    mHipMatrix.Pos().Set(hx * u.x(), hx * u.y(), hip_start_z.GetYGivenX(t, 0));
    // The holding ankle stands at the origin for the whole start step.
    mHoldAnkleMatrix.Pos().Set(0.0f, 0.0f, Hge + Lan);
    mMoveAnkleMatrix.Pos().Set(fx * u.x(), fx * u.y(), foot_start_z.GetYGivenX(t, 0));
}

void Trajectory::CalEndTrajectoryMatrix(float t)
{
    if (!InWindow(t, 0.0f, Te))
    {
        LogError("Trajectory calEndTrajectoryMatrix error");
        return;
    }
    const zoro::Vector3f u = StepDirection();
    const float hx = hip_end_x.GetYGivenX(t, 0);
    const float fx = foot_end_x.GetYGivenX(t, 0);
    mHipMatrix.Pos().Set(hx * u.x(), hx * u.y(), hip_end_z.GetYGivenX(t, 0));
    // The holding ankle stands one step ahead, at Ds, where the moving foot ends.
    mHoldAnkleMatrix.Pos().Set(Ds * u.x(), Ds * u.y(), Hge + Lan);
    mMoveAnkleMatrix.Pos().Set(fx * u.x(), fx * u.y(), foot_end_z.GetYGivenX(t, 0));
}

void Trajectory::CalWalkTrajectoryMatrix(bool lefthold)
{
    mTorsoMatrix = mHipMatrix;
    // Entry (2, 3) is the z translation, so the torso sits above the hip.
    mTorsoMatrix(2, 3) += kTorsoAboveHip;
    // Turn the torso about its x axis by -10 degrees: mix columns 1 and 2.
    for (int r = 0; r < 4; ++r)
    {
        const float c1 = mTorsoMatrix(r, 1);
        const float c2 = mTorsoMatrix(r, 2);
        mTorsoMatrix(r, 1) = kTorsoPitchCos * c1 - kTorsoPitchSin * c2;
        mTorsoMatrix(r, 2) = kTorsoPitchSin * c1 + kTorsoPitchCos * c2;
    }
    // The left foot lies on the -x side of the hip's line.
    const float offset = lefthold ? kFootSideOffset : -kFootSideOffset;
    mHoldFootMatrix = mHoldAnkleMatrix;
    mHoldFootMatrix(0, 3) -= offset;
    // Lan is subtracted so that the poses describe the soles, which lie Lan below the ankles.
    mHoldFootMatrix(2, 3) -= Lan;
    mMoveFootMatrix = mMoveAnkleMatrix;
    mMoveFootMatrix(0, 3) += offset;
    mMoveFootMatrix(2, 3) -= Lan;
}

bool Trajectory::GetTrajectoryMatrix(float t, zoro::Matrix& torso, zoro::Matrix& holdfoot,
                                     zoro::Matrix& movefoot, bool lefthold)
{
    if (!InWindow(t, StepTime(0), StepTime(2)))
    {
        LogError("Trajectory getTrajectoryMatrix error");
        return false;
    }
    // The order matters: CalWalkTrajectoryMatrix reads the working poses that CalTrajectoryMatrix
    // writes.
    CalTrajectoryMatrix(t);
    CalWalkTrajectoryMatrix(lefthold);
    torso = mTorsoMatrix;
    movefoot = mMoveFootMatrix;
    holdfoot = mHoldFootMatrix;
    // The turn is split between the feet: a 20° turn rotates the moving foot by −10° and the
    // holding foot by +10° about z. These rotations act on the caller's copies, not on the stored
    // results.
    const float turn = static_cast<float>(mTurnAngle * kDegToRad);
    movefoot.RotateZ(-turn / 2.0f);
    holdfoot.RotateZ(turn / 2.0f);
    return true;
}

bool Trajectory::GetStartTrajectoryMatrix(float t, zoro::Matrix& torso, zoro::Matrix& holdfoot,
                                          zoro::Matrix& movefoot, bool lefthold)
{
    if (!InWindow(t, 0.0f, Ts))
    {
        LogError("Trajectory getStartTrajectoryMatrix error");
        return false;
    }
    CalStartTrajectoryMatrix(t);
    CalWalkTrajectoryMatrix(lefthold);
    torso = mTorsoMatrix;
    movefoot = mMoveFootMatrix;
    holdfoot = mHoldFootMatrix;
    return true;
}

bool Trajectory::GetEndTrajectoryMatrix(float t, zoro::Matrix& torso, zoro::Matrix& holdfoot,
                                        zoro::Matrix& movefoot, bool lefthold)
{
    if (!InWindow(t, 0.0f, Te))
    {
        LogError("Trajectory getEndTrajectoryMatrix error");
        return false;
    }
    CalEndTrajectoryMatrix(t);
    CalWalkTrajectoryMatrix(lefthold);
    torso = mTorsoMatrix;
    movefoot = mMoveFootMatrix;
    holdfoot = mHoldFootMatrix;
    return true;
}
