/*
 * Models both legs as a link table: 0 is blank, 1 is the torso, 2 to 7 the left leg and 8 to 13
 * the right, each link naming its mother, first child and next sister. ForwardKinematics and
 * ForwardVelocity walk this tree from the torso, deriving each link from its mother, so the
 * torso's pose must be set first. IK_leg solves a leg in closed form, writes the angles into the
 * table, then refines them with the Jacobian loop in InverseKinematics. The constructor builds the
 * table, runs forward kinematics on the all-zero pose and derives the leg constants from the
 * resulting positions.
 */
#include <tesmar3d/utils/kinematics.h>

#include <dazozoziz/logserver.h>
#include <tesmar3d/utils/rotation.h>
#include <zoro/gmath.h>

#include <cmath>
#include <cstdio>
#include <ostream>

namespace
{

// Body dimensions (m), torso frame, left side where a side matters: each offset runs from the
// mother body's centre to the body's centre.
const zoro::Vector3f FootRelAnkle(0.0f, 0.03f, -0.035f);
const zoro::Vector3f AnkleRelShank(0.0f, -0.01f, -0.055f);
const zoro::Vector3f ShankRelThigh(0.0f, 0.005f, -0.125f);
const zoro::Vector3f ThighRelHip2(0.0f, 0.01f, -0.04f);
const zoro::Vector3f Hip1Axis(-0.7071f, 0.0f, 0.7071f);     // right leg; the left one negates z
const zoro::Vector3f Hip1RelTorso(0.055f, -0.01f, -0.115f); // right leg; the left one negates x
const zoro::Vector3f Hip2RelHip1(0.0f, 0.0f, 0.0f);
const zoro::Vector3f ShankCentreToJoint(0.0f, -0.01f, 0.045f);
const zoro::Vector3f TorsoInit(0.0f, 0.0f, 0.385f);

const zoro::Vector3f kZero(0.0f, 0.0f, 0.0f);
const zoro::Vector3f kAxisX(1.0f, 0.0f, 0.0f);
const zoro::Vector3f kAxisY(0.0f, 1.0f, 0.0f);

// A mother, child or sister of 0 points at the blank link 0.
constexpr int kTorso = 1;
constexpr int kLeftHip = 2;
constexpr int kRightHip = 8;
// This is the maximum number of refinement passes; the loop leaves earlier once the error norm
// drops below kRefineTolerance.
constexpr int kMaxRefinements = 30;
constexpr float kRefineTolerance = 0.001f; // norm of the six-value pose error
constexpr float kRefineGain = 0.5f;        // share of the solver's step taken per iteration
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr double kRadToDeg = 57.29577951308232;

// One correction into [-pi/2, pi/2] for an angle that atan2 gave in [-pi, pi].
float FoldHalfTurn(float angle)
{
    // For example, 2.0 rad becomes 2.0 - pi ≈ -1.14.
    if (angle > kHalfPi)
        return angle - kPi;
    if (angle < -kHalfPi)
        return angle + kPi;
    return angle;
}

bool AllFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

// The rotation block of m in an otherwise identity matrix, so that 4x4 products of these are
// exactly the 3x3 products.
zoro::Matrix RotationOf(const zoro::Matrix& m)
{
    zoro::Matrix r;
    r.Identity();
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            r(row, col) = m(row, col);
    }
    return r;
}

zoro::Matrix TransposedRotationOf(const zoro::Matrix& m)
{
    zoro::Matrix r = RotationOf(m);
    r.InvertRotationMatrix();
    return r;
}

zoro::Matrix RotX(float angle)
{
    zoro::Matrix r;
    r.RotationX(angle);
    return r;
}

zoro::Matrix RotY(float angle)
{
    zoro::Matrix r;
    r.RotationY(angle);
    return r;
}

} // namespace

// NAO_A and NAO_B start at 0 and are overwritten by DeriveLegConstants, which needs the positions
// that ForwardKinematics(kTorso) has just computed.
Kinematics::Kinematics() : NAO_A(0.0f), NAO_B(0.0f)
{
    SetupLinks();
    ForwardKinematics(kTorso);
    DeriveLegConstants();
}

Kinematics::~Kinematics() = default;

void Kinematics::SetLink(int j, const char* name, int mother, int child, int sister,
                         const zoro::Vector3f& a, const zoro::Vector3f& c2a,
                         const zoro::Vector3f& b)
{
    // Every link starts with q and dq at 0, an identity R and zero p, v and w; only the structural
    // fields differ between links.
    Link& link = uLINK[j];
    link.name = name;
    link.mother = mother;
    link.child = child;
    link.sister = sister;
    link.a = a;
    link.c2a = c2a;
    link.b = b;
    link.q = 0.0f;
    link.dq = 0.0f;
    link.p = kZero;
    link.R.Identity();
    link.v = kZero;
    link.w = kZero;
}

void Kinematics::SetupLeg(int first, const char* side, float sideSign, float hipAxisZ, int sister)
{
    const std::string prefix(side);
    // Worked values: the thigh's b is (0, 0.01, -0.04) + (0, -0.01, 0.04) = 0, so the thigh sits
    // at hip 2. The shank's b comes to (0, 0.005, -0.12), the ankle's to (0, 0, -0.1), and the
    // foot's to 0.
    const zoro::Vector3f thighC2a = -ThighRelHip2;
    const zoro::Vector3f footC2a = -FootRelAnkle;
    // Each b is the body's offset from the mother body plus the own c2a minus the mother's.
    SetLink(first, (prefix + "HIP_1").c_str(), kTorso, first + 1, sister,
            zoro::Vector3f(Hip1Axis.x(), Hip1Axis.y(), hipAxisZ), kZero,
            zoro::Vector3f(sideSign * Hip1RelTorso.x(), Hip1RelTorso.y(), Hip1RelTorso.z()));
    SetLink(first + 1, (prefix + "HIP_2").c_str(), first, first + 2, 0, kAxisY, kZero, Hip2RelHip1);
    SetLink(first + 2, (prefix + "THIGH").c_str(), first + 1, first + 3, 0, kAxisX, thighC2a,
            ThighRelHip2 + thighC2a);
    SetLink(first + 3, (prefix + "SHANK").c_str(), first + 2, first + 4, 0, kAxisX,
            ShankCentreToJoint, ShankRelThigh + ShankCentreToJoint - thighC2a);
    SetLink(first + 4, (prefix + "ANKLE").c_str(), first + 3, first + 5, 0, kAxisX, kZero,
            AnkleRelShank - ShankCentreToJoint);
    SetLink(first + 5, (prefix + "FOOT").c_str(), first + 4, 0, 0, kAxisY, footC2a,
            FootRelAnkle + footC2a);
}

void Kinematics::SetupLinks()
{
    SetLink(0, "", 0, 0, 0, kZero, kZero, kZero);
    SetLink(kTorso, "TORSO", 0, kLeftHip, 0, kZero, kZero, kZero);
    uLINK[kTorso].p = TorsoInit;
    // The left leg negates the hip offset's x and hip 1's axis z. Its hip 1 has the right hip as
    // sister, so a walk from the torso reaches both legs.
    SetupLeg(kLeftHip, "L", -1.0f, -Hip1Axis.z(), kRightHip);
    SetupLeg(kRightHip, "R", 1.0f, Hip1Axis.z(), 0);
}

void Kinematics::DeriveLegConstants()
{
    const Link& thigh = uLINK[kLeftHip + 2];
    const Link& shank = uLINK[kLeftHip + 3];
    const Link& ankle = uLINK[kLeftHip + 4];
    // With all angles 0, NAO_A is the length of the shank's b, about 0.120, and NAO_B that of the
    // ankle's, 0.1. NAO_E is the foot's c2a, (0, -0.03, 0.035).
    NAO_A = (shank.p - thigh.p).Length();
    NAO_B = (ankle.p - shank.p).Length();
    NAO_Dl = thigh.p - uLINK[kTorso].p;
    NAO_Dr = uLINK[kRightHip + 2].p - uLINK[kTorso].p;
    NAO_E = uLINK[kLeftHip + 5].c2a;
}

void Kinematics::ForwardKinematics(int j)
{
    if (!InRange(j))
        return;
    Link& link = uLINK[j];
    // The torso is the root and keeps the pose the caller gave it.
    if (j != kTorso)
    {
        const Link& mother = uLINK[link.mother];
        // The link's position is the mother's position plus b turned by the mother's R, and its R
        // is the mother's R times the rotation about a by q. The child is visited before the
        // sister, so every mother is finished before its children.
        link.p = mother.R.Rotate(link.b) + mother.p;
        link.R = mother.R * Rodrigues(link.a, link.q);
    }
    ForwardKinematics(link.child);
    ForwardKinematics(link.sister);
}

void Kinematics::ForwardVelocity(int j)
{
    if (!InRange(j))
        return;
    Link& link = uLINK[j];
    if (j != kTorso)
    {
        const Link& mother = uLINK[link.mother];
        // The link's v is the mother's v plus the mother's w crossed with the turned offset; its w
        // adds a times dq, turned into world axes by the mother's R.
        link.v = mother.v + mother.w.Cross(mother.R.Rotate(link.b));
        link.w = mother.w + mother.R.Rotate(link.a * link.dq);
    }
    ForwardVelocity(link.child);
    ForwardVelocity(link.sister);
}

Kinematics::TIndex Kinematics::FindRoute(int to)
{
    TIndex route;
    // The torso's mother is 0, so asking for the torso gives the empty route that callers treat as
    // failure.
    if (!InRange(to) || uLINK[to].mother == 0)
    {
        GetLog()->Error() << "(Kinematics) FindRoute: link " << to << " has no mother; no route"
                          << std::endl;
        return route;
    }
    // Walk up to the torso, then write the route top-down.
    int chain[kLinkCount];
    int length = 0;
    // For example, to = 7 climbs 7, 6, 5, 4, 3, 2 and yields the route 2, 3, 4, 5, 6, 7.
    for (int j = to; j != kTorso; j = uLINK[j].mother)
        chain[length++] = j;
    while (length > 0)
        route.push_back(chain[--length]);
    return route;
}

void Kinematics::CalcJacobian(TJacobian J, const TIndex& idx) const
{
    if (idx.empty())
        return;
    // Column k uses the world axis of link k: rows 0 to 2 hold axis × (end - link position) and
    // rows 3 to 5 the axis itself. The end is the route's last link.
    const zoro::Vector3f& target = uLINK[idx[idx.size() - 1]].p;
    for (int k = 0; k < idx.size(); ++k)
    {
        const Link& link = uLINK[idx[k]];
        const zoro::Vector3f axis = link.R.Rotate(link.a);
        const zoro::Vector3f linear = axis.Cross(target - link.p);
        for (int r = 0; r < 3; ++r)
        {
            J[r][k] = linear[r];
            J[r + 3][k] = axis[r];
        }
    }
}

void Kinematics::CalcVWerr(float err[6], const zoro::Matrix& ref, const zoro::Matrix& now)
{
    // Gives the position error in world coordinates and the orientation error of now relative to
    // ref, converted by RotToOmega and turned into world axes by now.
    const zoro::Vector3f perr = ref.Pos() - now.Pos();
    const zoro::Vector3f werr = now.Rotate(RotToOmega(TransposedRotationOf(now) * RotationOf(ref)));
    for (int r = 0; r < 3; ++r)
    {
        err[r] = perr[r];
        err[r + 3] = werr[r];
    }
}

bool Kinematics::Solve(float* X, const float A[][kSvdMaxSize], const float* B, int row, int column)
{
    return svd(X, A, B, row, column);
}

bool Kinematics::InverseKinematics(int to, const zoro::Matrix& target)
{
    const TIndex idx = FindRoute(to);
    if (idx.empty())
        return false;
    TJacobian J;
    float dq[kSvdMaxSize];
    float err[6];
    for (int iteration = 0; iteration < kMaxRefinements; ++iteration)
    {
        CalcJacobian(J, idx);
        zoro::Matrix now = uLINK[to].R;
        now.Pos() = uLINK[to].p;
        CalcVWerr(err, target, now);
        float square = 0.0f;
        for (float e : err)
            square += e * e;
        if (std::sqrt(square) < kRefineTolerance)
            break;
        // A failure here returns false with the angle changes from earlier passes still in the
        // table.
        if (!svd(dq, J, err, 6, idx.size()))
            return false;
        for (int k = 0; k < idx.size(); ++k)
        {
            float& q = uLINK[idx[k]].q;
            // Only half of the solved step is applied, then the angle is wrapped by gNormalizeRad.
            q = zoro::gNormalizeRad(q + kRefineGain * dq[k]);
        }
        ForwardKinematics(kTorso);
    }
    // Running out of passes still returns true, with the last refined angles in place.
    return true;
}

void Kinematics::SetLegAngles(int first, const float angle[kLegLinks])
{
    for (int i = 0; i < kLegLinks; ++i)
        uLINK[first + i].q = angle[i];
}

void Kinematics::LogNotFinite()
{
    GetLog()->Error() << "(Kinematics) IK_leg: a pose or a leg angle is not finite; "
                         "the leg angles are left unchanged"
                      << std::endl;
}

bool Kinematics::IK_leg(const zoro::Matrix& torso, const zoro::Matrix& foot, float angle[kLegLinks],
                        bool left)
{
    // All 16 elements of both poses are checked before the table is touched, so non-finite input
    // changes nothing.
    if (!AllFinite(torso.m, 16) || !AllFinite(foot.m, 16))
    {
        LogNotFinite();
        return false;
    }
    uLINK[kTorso].R = torso;
    uLINK[kTorso].p = torso.Pos();
    const int first = left ? kLeftHip : kRightHip;
    const int last = first + kLegLinks - 1;
    zoro::Matrix hip = torso;
    // The hip target lies NAO_Dl or NAO_Dr from the torso centre in the torso's frame; the ankle
    // target lies NAO_E from the foot centre in the foot's frame.
    hip.Pos() = torso.Pos() + torso.Rotate(left ? NAO_Dl : NAO_Dr);
    zoro::Matrix ankle = foot;
    ankle.Pos() = foot.Pos() + foot.Rotate(NAO_E);
    // The closed form seeds the table. InverseKinematics then moves the foot link, whose b is zero
    // so it sits at the ankle, towards the ankle target.
    if (!IK_leg(hip, NAO_A, NAO_B, ankle, angle, left))
        return false;
    SetLegAngles(first, angle);
    ForwardKinematics(kTorso);
    if (!InverseKinematics(last, ankle))
        return false;
    float refined[kLegLinks];
    for (int i = 0; i < kLegLinks; ++i)
        refined[i] = uLINK[first + i].q;
    if (!AllFinite(refined, kLegLinks))
    {
        // Keep the table at the closed form, as after a solver failure.
        SetLegAngles(first, angle);
        ForwardKinematics(kTorso);
        LogNotFinite();
        return false;
    }
    // On success the refined angles replace the closed-form ones in angle.
    for (int i = 0; i < kLegLinks; ++i)
        angle[i] = refined[i];
    return true;
}

bool Kinematics::IK_leg(const zoro::Matrix& hip, float A, float B, const zoro::Matrix& ankle,
                        float angle[kLegLinks], bool left)
{
    // The hip joint seen from the ankle, in the foot's frame.
    const zoro::Vector3f r = ankle.InverseRotate(hip.Pos() - ankle.Pos());
    const float C = r.Length();
    // Law of cosines at the knee, with C the hip-to-ankle distance. For A = 0.12, B = 0.1 and C =
    // 0.22, the value is (0.0484 - 0.0144 - 0.01) / 0.024 = 1, a fully stretched leg, which is
    // rejected.
    const float cosKneePitch = (C * C - A * A - B * B) / (2.0f * A * B);
    if (cosKneePitch >= 1.0f)
    {
        GetLog()->Error() << "cosKneePitch >= 1.0" << std::endl;
        return false;
    }
    if (cosKneePitch <= -1.0f)
    {
        GetLog()->Error() << "cosKneePitch <= -1.0" << std::endl;
        return false;
    }
    const float kneePitch = std::acos(cosKneePitch);
    // Roll and pitch point the foot's frame at the hip: roll comes from the x and z of r, and
    // pitch from its y plus the knee's share, asin(A sin(knee) / C).
    const float ankleRoll = -std::atan2(r.x(), r.z());
    // Rounding can push the sine's argument just past 1.
    const float kneeShare = zoro::gClamp(A * std::sin(kneePitch) / C, -1.0f, 1.0f);
    const float anklePitch =
        std::atan2(r.y(), zoro::gSign(r.z()) * std::sqrt(r.x() * r.x() + r.z() * r.z())) +
        std::asin(kneeShare);
    // The thigh's rotation relative to the torso.
    const zoro::Matrix S = TransposedRotationOf(hip) * RotationOf(ankle) * RotY(-ankleRoll) *
                           RotX(-anklePitch) * RotX(kneePitch);
    float hipPitch = 0.0f;
    float c = 0.0f;
    float hipYaw = 0.0f;
    // Hip 1's axis is (-0.7071, 0, ±0.7071), so the angles are read from sums and differences of
    // S's elements with signs mirrored per side. FoldHalfTurn keeps each angle in [-pi/2, pi/2].
    if (left)
    {
        hipPitch = FoldHalfTurn(std::atan2(S(2, 1) + S(0, 1), S(0, 2) + S(2, 2)));
        // A zero cosine makes c, and everything derived from it, non-finite; the AllFinite check
        // below rejects that.
        c = (S(0, 2) + S(2, 2)) / std::cos(hipPitch);
        hipYaw = FoldHalfTurn(-std::atan2(S(1, 0) / (-0.7071f * c), (S(2, 0) - S(0, 0)) / c));
    }
    else
    {
        hipPitch = FoldHalfTurn(std::atan2(S(2, 1) - S(0, 1), S(2, 2) - S(0, 2)));
        c = (S(2, 2) - S(0, 2)) / std::cos(hipPitch);
        hipYaw = FoldHalfTurn(std::atan2(S(1, 0) / (0.7071f * c), (S(0, 0) + S(2, 0)) / c));
    }
    const float t = 2.0f * S(0, 0) - std::cos(hipYaw) * c;
    const float hipRoll = FoldHalfTurn(left ? std::atan2(c - t, c + t) : std::atan2(t - c, t + c));
    // The order follows the leg links from hip 1 to the foot.
    const float solution[kLegLinks] = {hipYaw,     hipRoll,    hipPitch,
                                       -kneePitch, anklePitch, ankleRoll};
    if (!AllFinite(solution, kLegLinks))
    {
        LogNotFinite();
        return false;
    }
    for (int i = 0; i < kLegLinks; ++i)
        angle[i] = solution[i];
    return true;
}

void Kinematics::CalcJointVel(const zoro::Vector3f& vb, const zoro::Vector3f& wb,
                              const zoro::Vector3f& vt, const zoro::Vector3f& wt,
                              float vel[kLegLinks], bool left)
{
    // Solves J · vel = (linear, angular) for the leg's joint speeds. The targets are taken
    // relative to the torso by removing vb and the torso's spin wb × d. The current table pose is
    // used, so this must follow IK_leg or ForwardKinematics.
    const int last = (left ? kLeftHip : kRightHip) + kLegLinks - 1;
    const TIndex idx = FindRoute(last);
    const zoro::Vector3f d = uLINK[last].p - uLINK[kTorso].p;
    const zoro::Vector3f linear = vt - vb - wb.Cross(d);
    const zoro::Vector3f angular = wt - wb;
    const float v[6] = {linear[0], linear[1], linear[2], angular[0], angular[1], angular[2]};
    TJacobian J;
    CalcJacobian(J, idx);
    Solve(vel, J, v, 6, idx.size());
}

void Kinematics::PrintLink(int j) const
{
    if (!InRange(j))
        return;
    const Link& link = uLINK[j];
    // Prints depth-first, child before sister, with q shown in degrees.
    std::printf("j = %d : %s, %.3f\n", j, link.name.c_str(), link.q * kRadToDeg);
    PrintLink(link.child);
    PrintLink(link.sister);
}

void Class_Kinematics::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}
