/*
 * Turns joint angles into the speed command text and holds the speed rules. UpdateJAngles copies
 * every angle and zeroes every speed, so a joint that Execute leaves alone is sent at speed 0. The
 * rules write mJVel at the joint's index, and the PI rules also read the world model's four
 * previous samples of that joint. When the skill is mirrored, the leg angles are swapped after
 * they are read and the leg speeds are swapped back before formatting.
 */
#include "action.h"

#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/logserver.h>
#include <zoro/gmath.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <sstream>
#include <utility>

namespace
{

const double kDegToRad = 0.017453292519943295;
const float kNoAngle = -1000.0f;

// Cut to three decimals in single precision. A non-finite speed is sent as 0; one beyond the
// 32-bit range saturates instead of overflowing the conversion.
float Precision(float v)
{
    // Truncates toward zero: 1.23456 becomes 1234.56, then 1234, then 1.234; -1.2346 becomes
    // -1.234.
    if (!std::isfinite(v))
    {
        return 0.0f;
    }
    const float t = v * 1000.0f;
    std::int32_t whole = 0;
    // 2147483648 is 2^31 and exact in float, so the bounds are tested before the cast, which would
    // otherwise be undefined for such values.
    if (t >= 2147483648.0f)
    {
        whole = INT32_MAX;
    }
    else if (t < -2147483648.0f)
    {
        whole = INT32_MIN;
    }
    else
    {
        whole = static_cast<std::int32_t>(t);
    }
    return static_cast<float>(whole) / 1000.0f;
}

void PutElement(std::ostream& out, const char* name, float value)
{
    // Widened to double for the stream's default six significant digits, so 1.234f prints as
    // 1.234.
    out << '(' << name << ' ' << static_cast<double>(value) << ')';
}

bool RejectNegativeMaxVel(float maxVel)
{
    if (maxVel < 0.0f)
    {
        std::cerr << "(CalculateVel) maxVel < 0 " << std::endl;
        return true;
    }
    return false;
}

float ToRad(float degrees)
{
    return static_cast<float>(degrees * kDegToRad);
}

} // namespace

zoro::Vector2f CalculateLocalVecFn(const zoro::Vector2f& vec, float bodyRotation)
{
    // This is a reflection rather than a rotation: at 0 degrees (x, y) comes out as (x, -y), and
    // at 90 degrees as (y, x).
    const float a = ToRad(bodyRotation);
    const float s = std::sin(a);
    const float c = std::cos(a);
    return zoro::Vector2f(vec[0] * c + vec[1] * s, vec[0] * s - vec[1] * c);
}

eFallDir IsFalling(float rx, float /*ry*/)
{
    if (rx < -10.0f)
    {
        return FALL_FRONT;
    }
    if (rx > 10.0f)
    {
        return FALL_BACK;
    }
    return NO_FALL;
}

Action::Action()
    : dazozoziz::Leaf("<unnamed>"), mJAngle(), mJVel(), mSimTime(0.0f), mUseMirror(false),
      mIsDone(false), mStopSignal(false), mLastTime(-1), mLastHj1Vel(0.0f), mBallFind(true),
      mFindCounter(0), mIKJAngleLeft(), mIKJAngleRight(), mIKJVelLeft(), mIKJVelRight()
{
}

Action::~Action() = default;

void Action::StartCycle()
{
    // The swap follows the read, so Execute sees the right leg's angles under the left leg's ids.
    UpdateJAngles();
    if (mUseMirror)
    {
        SwapJAngleLR();
    }
}

std::string Action::EndCycle()
{
    // Swaps the speeds back so each speed goes out under the joint whose angle it was computed
    // from.
    if (mUseMirror)
    {
        SwapJVelLR();
    }
    return FormatLegCmd() + FormatArmCmd() + FormatHeadCmd();
}

float Action::GetJointAngle(int id) const
{
    if (id < 1 || id > JOINT_NUM)
    {
        return kNoAngle;
    }
    return mJAngle[id];
}

void Action::ResetTarget(const boost::any& /*param*/)
{
}

void Action::UpdateJAngles()
{
    mSimTime = mWM->mSimTime;
    for (int id = 1; id <= JOINT_NUM; ++id)
    {
        mJAngle[id] = mWM->GetHingeJointSense(static_cast<JointID>(id)).angle;
        // Zeroed every cycle: a speed lasts only as long as Execute keeps setting it.
        mJVel[id] = 0.0f;
    }
}

float Action::CalculateVelFn(float curAngle, float angle, float maxVel)
{
    if (RejectNegativeMaxVel(maxVel))
    {
        return 0.0f;
    }
    // Example: current 10, target 40 and maxVel 20 give an error of 30, which is limited to 20
    // degrees. That is 0.349 rad, and times 10 it is 3.49 rad/s. With maxVel 0 the result is 0.
    float d = zoro::gNormalizeDeg<float>(angle - curAngle);
    if (std::fabs(d) > maxVel)
    {
        d = d > 0.0f ? maxVel : -maxVel;
    }
    float v = ToRad(d) * 10.0f;
    if (v > 100.0f)
    {
        v = 100.0f;
    }
    return v;
}

float Action::CalculateVel(int id, float angle, float maxVel)
{
    mJVel[id] = CalculateVelFn(mJAngle[id], angle, maxVel);
    return mJVel[id];
}

float Action::CaclulateVelS(int id, float theta, float phi, float maxVel)
{
    // The rule runs from theta to phi, not from the joint's stored angle; only the result is
    // stored at id.
    mJVel[id] = CalculateVelFn(theta, phi, maxVel);
    return mJVel[id];
}

const int* Action::SetUpKickFoot(const boost::any& param, const char* skill, float leanAngle,
                                 RobotPart& foot, float& lean, int& lrFactor)
{
    // The pointer form of any_cast answers null instead of throwing when param holds no int.
    const int* value = boost::any_cast<int>(&param);
    if (value == nullptr)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "ERROR:  (" << skill << ") bad_any_cast!" << std::endl;
        return nullptr;
    }
    // Zero picks the right foot and leaves the motion unmirrored.
    const bool left = *value < 0;
    foot = left ? PART_LFOOT : PART_RFOOT;
    mUseMirror = left;
    lean = left ? -leanAngle : leanAngle;
    lrFactor = left ? -1 : 1;
    return value;
}

JointID Action::HistoryJoint(int id) const
{
    // When mirrored, JID_LLEG_3 reads JID_RLEG_3's samples, because the swapped angle under that
    // id came from the right leg.
    if (!mUseMirror || id < JID_LLEG_1 || id > JID_RLEG_6)
    {
        return static_cast<JointID>(id);
    }
    // Left leg joints are odd, their right partners the next number.
    return static_cast<JointID>(id % 2 == 1 ? id + 1 : id - 1);
}

float Action::RulePI(int id, float curAngle, float angle, float maxVel, float A, float B)
{
    if (RejectNegativeMaxVel(maxVel))
    {
        return 0.0f;
    }
    const JointID history = HistoryJoint(id);
    float e[5];
    // e[0] is the present error, and e[k] is the target against the joint's k-th previous sample.
    e[0] = zoro::gNormalizeDeg<float>(angle - curAngle);
    for (int k = 1; k <= 4; ++k)
    {
        e[k] = zoro::gNormalizeDeg<float>(angle - mWM->GetPreviousHingeJointSense(history, k).angle);
    }
    // u equals A·e0 + (A+B)·s4, and the fixed grouping keeps the float sums in one order. maxVel
    // only rejects negatives here and never limits the error.
    const float s4 = ((e[1] + e[2]) + e[3]) + e[4];
    const float s5 = (((e[0] + e[1]) + e[2]) + e[3]) + e[4];
    const float u = A * s5 + B * s4;
    float v = ToRad(u);
    if (v > 100.0f)
    {
        v = 100.0f;
    }
    return v;
}

float Action::CalculateVelFn2(int id, float curAngle, float angle, float maxVel)
{
    // Here u = 11.551185·e0 + 0.001185·s4. With e0 and four past errors of 10, u ≈ 115.56 degrees,
    // which gives v ≈ 2.02 rad/s.
    return RulePI(id, curAngle, angle, maxVel, 11.551185f, -11.55f);
}

float Action::CalculateVel2(int id, float angle, float maxVel)
{
    mJVel[id] = CalculateVelFn2(id, mJAngle[id], angle, maxVel);
    return mJVel[id];
}

float Action::CalculateVelFn3(int id, float curAngle, float angle, float maxVel)
{
    return RulePI(id, curAngle, angle, maxVel, 15.001667f, -15.0f);
}

float Action::CalculateVel3(int id, float angle, float maxVel)
{
    mJVel[id] = CalculateVelFn3(id, mJAngle[id], angle, maxVel);
    return mJVel[id];
}

#if TESMAR_HAS_KICKOFF
float Action::CalculateVelFnX(int id, float curAngle, float angle, float maxVel, float Kp,
                              float Ti)
{
    // A = Kp(1 + 0.02/Ti) and B = -Kp give u = Kp·e0 + Kp·(0.02/Ti)·s5; 0.02 is the server cycle
    // set in main. Example: Kp 10 and Ti 0.2 give A = 11 and B = -10.
    const float step = 0.02f / Ti;
    const float A = static_cast<float>(static_cast<double>(Kp) * (1.0 + step));
    return RulePI(id, curAngle, angle, maxVel, A, -Kp);
}

float Action::CalculateVelX(int id, float angle, float maxVel, float Kp, float Ti)
{
    mJVel[id] = CalculateVelFnX(id, mJAngle[id], angle, maxVel, Kp, Ti);
    return mJVel[id];
}
#endif

void Action::DescendBody(float decay)
{
    // Joints 1, 2 and 6 of each leg go to 0 with at most 10 degrees of error. Joints 3 to 5 go to
    // the crouch, with the error limited to decay times the crouch angle, so decay 0.5 holds joint
    // 3 to 19.8 degrees, or 3.46 rad/s.
    CalculateVel(JID_LLEG_1, 0.0f, 10.0f);
    CalculateVel(JID_RLEG_1, 0.0f, 10.0f);
    CalculateVel(JID_LLEG_2, 0.0f, 10.0f);
    CalculateVel(JID_RLEG_2, 0.0f, 10.0f);
    CalculateVel(JID_LLEG_3, DESCEND_HIP_ANGLE, decay * DESCEND_HIP_ANGLE);
    CalculateVel(JID_RLEG_3, DESCEND_HIP_ANGLE, decay * DESCEND_HIP_ANGLE);
    CalculateVel(JID_LLEG_4, -DESCEND_KNEE_ANGLE, decay * DESCEND_KNEE_ANGLE);
    CalculateVel(JID_RLEG_4, -DESCEND_KNEE_ANGLE, decay * DESCEND_KNEE_ANGLE);
    CalculateVel(JID_LLEG_5, DESCEND_ANKLE_ANGLE, decay * DESCEND_ANKLE_ANGLE);
    CalculateVel(JID_RLEG_5, DESCEND_ANKLE_ANGLE, decay * DESCEND_ANKLE_ANGLE);
    CalculateVel(JID_LLEG_6, 0.0f, 10.0f);
    CalculateVel(JID_RLEG_6, 0.0f, 10.0f);
}

void Action::SwapJAngleLR()
{
    // Left and right partners have adjacent ids, left first, so six swaps cover the legs and leave
    // the arms and head unchanged.
    for (int id = JID_LLEG_1; id <= JID_LLEG_6; id += 2)
    {
        std::swap(mJAngle[id], mJAngle[id + 1]);
    }
}

void Action::SwapJVelLR()
{
    for (int id = JID_LLEG_1; id <= JID_LLEG_6; id += 2)
    {
        std::swap(mJVel[id], mJVel[id + 1]);
    }
}

std::string Action::FormatLegCmd() const
{
    // The names alternate left and right in id order from JID_LLEG_1, so this array has to follow
    // the JointID order.
    static const char* const names[] = {"lle1", "rle1", "lle2", "rle2", "lle3", "rle3",
                                        "lle4", "rle4", "lle5", "rle5", "lle6", "rle6"};
    std::ostringstream out;
    for (int i = 0; i < 12; ++i)
    {
        PutElement(out, names[i], Precision(mJVel[JID_LLEG_1 + i]));
    }
    return out.str();
}

std::string Action::FormatArmCmd() const
{
    static const char* const names[] = {"lae1", "rae1", "lae2", "rae2",
                                        "lae3", "rae3", "lae4", "rae4"};
    std::ostringstream out;
    for (int i = 0; i < 8; ++i)
    {
        PutElement(out, names[i], Precision(mJVel[JID_LARM_1 + i]));
    }
    return out.str();
}

std::string Action::FormatHeadCmd() const
{
    std::ostringstream out;
    PutElement(out, "he2", Precision(mJVel[JID_HEAD_2]));
    // The pan joint turns the other way round from its perceptor: negated after cutting.
    PutElement(out, "he1", -Precision(mJVel[JID_HEAD_1]));
    return out.str();
}

zoro::Vector2f Action::CalculateLocalVec(const zoro::Vector2f& vec) const
{
    // The body's rotation element 2 is shifted by 90 degrees before the reflection, so a body
    // angle of 0 gives the (y, x) swap.
    const float r = zoro::gNormalizeDeg<float>(mWM->GetRobotPartRotation(PART_BODY, 2) + 90.0f);
    return CalculateLocalVecFn(vec, r);
}
