/*
 * Binds an Action to its agent's world model, opponent model and kinematics, and builds leg
 * inverse kinematics and head control on top of them. OnLink must run before the rest, which read
 * mWM or mIK. Each leg keeps six-element angle and velocity arrays; the getters read them by
 * index, and ApplyIKJVel copies the velocities into the joints. TurnNeck runs each cycle: it
 * samples how many landmarks are seen, then tracks, holds or scans the head.
 */
#include "action.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/requiredlink.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/utils/kinematics.h>

#include <dazozoziz/core.h>
#include <dazozoziz/node.h>
#include <zoro/gmath.h>

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <cmath>

namespace
{

const double kDegToRad = 0.017453292519943295;
const float kNoAngle = -1000.0f;
const int kLandmarkCount = 8; // flags and goal posts: vision objects 0..7
const std::size_t kMaxSamples = 10;

// Logs the unbound member and never returns, so OnLink needs no fallback after each check.
[[noreturn]] void StopUnbound(dazozoziz::LogServer& log, const char* member)
{
    StopForMissingLink(log, std::string("(Action) ERROR: ") + member +
                                " not bound in skill/action");
}

// Ids outside 0..5, such as 6 or -1, give kNoAngle.
float ElementOf(const float (&values)[6], int id)
{
    return id < 0 || id > 5 ? kNoAngle : values[id];
}

} // namespace

void Action::OnLink()
{
    std::string rest;
    if (const boost::shared_ptr<dazozoziz::Node> parent = GetParent().lock())
    {
        rest = parent->GetName();
        // Drops as many leading characters as the team name has, whatever they are: team Red with
        // parent RedKeeper leaves Keeper. With no parent, rest stays empty.
        rest.erase(0, std::min(gTeamName.size(), rest.size()));
    }
    const std::string path = gServerPath + gTeamName + rest;
    const boost::shared_ptr<dazozoziz::Core> core = GetCore();
    mWM = boost::dynamic_pointer_cast<WorldModel>(core->Get(path + "/worldmodel"));
    mOppModel = boost::dynamic_pointer_cast<OppModel>(core->Get(path + "/oppmodel"));
    // The opponent model is checked before the world model, and kinematics is looked up only once
    // both are bound.
    if (!mOppModel)
    {
        StopUnbound(*GetLog(), "mOppModel");
    }
    if (!mWM)
    {
        StopUnbound(*GetLog(), "mWM");
    }
    mIK = boost::dynamic_pointer_cast<Kinematics>(core->Get(path + "/kinematics"));
    if (!mIK)
    {
        StopUnbound(*GetLog(), "mIK");
    }
}

void Action::OnUnlink()
{
    mWM.reset();
}

bool Action::CalIKJAngle(const zoro::Matrix& body, const zoro::Matrix& target, bool left)
{
    // Seeds the solver with the leg's current joint angles in radians, read at ids first, first+2,
    // ..., first+10. GetIKJAngle reads this same array, so it returns what IK_leg leaves there.
    float* angles = left ? mIKJAngleLeft : mIKJAngleRight;
    const int first = left ? JID_LLEG_1 : JID_RLEG_1;
    for (int i = 0; i < 6; ++i)
    {
        angles[i] = static_cast<float>(mJAngle[first + 2 * i] * kDegToRad);
    }
    return mIK->IK_leg(body, target, angles, left);
}

float Action::GetIKJAngle(int id, bool isLeft) const
{
    return ElementOf(isLeft ? mIKJAngleLeft : mIKJAngleRight, id);
}

bool Action::CalIKJVel(const zoro::Vector3f& vt, const zoro::Vector3f& wt, bool left)
{
    const zoro::Vector3f vb = mWM->GetBodyVel();
    const zoro::Vector3f& gyro = mWM->mGyroAngularVel;
    const zoro::Vector3f wb(static_cast<float>(gyro[0] * kDegToRad),
                            static_cast<float>(gyro[1] * kDegToRad),
                            static_cast<float>(gyro[2] * kDegToRad));
    mIK->CalcJointVel(vb, wb, vt, wt, left ? mIKJVelLeft : mIKJVelRight, left);
    return true;
}

float Action::GetIKJVel(int id, bool left) const
{
    return ElementOf(left ? mIKJVelLeft : mIKJVelRight, id);
}

// Uses the same every-second-id stride as CalIKJAngle and replaces any velocity set earlier this
// cycle for that leg's joints.
void Action::ApplyIKJVel(bool left)
{
    const float* vel = left ? mIKJVelLeft : mIKJVelRight;
    const int first = left ? JID_LLEG_1 : JID_RLEG_1;
    for (int i = 0; i < 6; ++i)
    {
        mJVel[first + 2 * i] = vel[i];
    }
}

void Action::TurnNeck(bool flag_only, VisionObject vo)
{
    const VisionSense sense = mWM->GetVisionObjectSense(vo);
    const double theta = zoro::gNormalizeDeg<double>(sense.theta);
    const double phi = zoro::gNormalizeDeg<double>(sense.phi);
    const int loc = mWM->vo_loc_num[vo];
    if (loc == 1)
    {
        mBallFind = true;
        mFindCounter = 0;
    }
    const int seen = static_cast<int>(std::count_if(
        mWM->vo_loc_num, mWM->vo_loc_num + kLandmarkCount, [](int l) { return l != 0; }));
    TakeLandmarkSample(seen);
    // A non-empty history of all-zero samples, meaning no sample saw more than one landmark,
    // forces landmark-only mode.
    if (!flagsee.empty() &&
        std::all_of(flagsee.begin(), flagsee.end(), [](int sample) { return sample == 0; }))
    {
        flag_only = true;
    }
    // Tracking needs the object located. Landmark-only mode with three or more landmarks seen
    // gives both head joints a target of 0 and a max velocity of 0. Anything else scans.
    if (!flag_only && loc != 0)
    {
        TrackHead(static_cast<float>(theta), static_cast<float>(phi));
    }
    else if (flag_only && seen > 2)
    {
        CalculateVel(JID_HEAD_1, 0.0f, 0.0f);
        CalculateVel(JID_HEAD_2, 0.0f, 0.0f);
    }
    else
    {
        ScanHead(loc);
    }
}

void Action::TakeLandmarkSample(int seen)
{
    // Kept in floating point: a time that is not finite or beyond int range stays defined.
    const float tenth = std::fmod(std::trunc(10.0f * mSimTime), 10.0f);
    if (tenth == static_cast<float>(mLastTime))
    {
        return;
    }
    // Stores seen - 1 clamped to 0..3: one landmark gives 0, five give 3.
    flagsee.insert(flagsee.begin(), std::clamp(seen - 1, 0, 3));
    if (flagsee.size() > kMaxSamples)
    {
        flagsee.pop_back();
    }
}

void Action::TrackHead(float theta, float phi)
{
    // The pan joint gets theta only when theta is beyond 1 degree. The tilt joint then gets phi,
    // unless phi lies in -11..-10 or tilt is already at -24 or below, in which case it gets 0.
    if (theta < -1.0f || theta > 1.0f)
    {
        if ((phi < -11.0f || phi > -10.0f) && mJAngle[JID_HEAD_2] > -24.0f)
        {
            CaclulateVelS(JID_HEAD_2, 0.0f, phi, 100.0f);
        }
        else
        {
            CaclulateVelS(JID_HEAD_2, 0.0f, 0.0f, 100.0f);
        }
        CaclulateVelS(JID_HEAD_1, theta, 0.0f, 100.0f);
    }
    else
    {
        CaclulateVelS(JID_HEAD_1, 0.0f, 0.0f, 100.0f);
        CaclulateVelS(JID_HEAD_2, 0.0f, 0.0f, 100.0f);
    }
}

void Action::ScanHead(int loc)
{
    CalculateVel(JID_HEAD_2, -24.0f, 100.0f);
    const float pan = mJAngle[JID_HEAD_1];
    // The sweep continues in the direction of the last pan velocity. Beyond ±119 the target flips,
    // so a pan of 119.5 gives a target of -120.
    float target = mLastHj1Vel > 0.0f ? 120.0f : -120.0f;
    if (pan < -119.0f)
    {
        target = 120.0f;
    }
    else if (pan > 119.0f)
    {
        target = -120.0f;
    }
    // The turn at the ends comes from the wrap of the error, not from the target.
    CalculateVel(JID_HEAD_1, target, 100.0f);
    const float w = mJVel[JID_HEAD_1];
    // A pan reversal while the object is not located counts once. The second such reversal since
    // the last sighting clears mBallFind.
    if (mLastHj1Vel * w < 0.0f && loc == 0)
    {
        ++mFindCounter;
    }
    if (mFindCounter > 1)
    {
        mBallFind = false;
    }
    mLastHj1Vel = w;
}
