// The torso-frame positions of vision readings, and the fill-ins for objects the latest vision
// message did not list. The seen flags describe the latest vision message, also on cycles without
// one, so the fill-ins keep treating the same objects as seen.
#include "worldmodel.h"

#include <zoro/gmath.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <cmath>

namespace
{

const int kObjectCount = 119;
const int kLandmarkCount = 8; // flags and goal posts: objects 0..7
const int kFirstRobotPart = TEAMMATE_1_HEAD;
const int kPartsPerRobot = 5;
const double kDegToRad = 0.017453292519943295;
// Dead reckoning turns with the walk's own, shorter factor.
const float kStepDegToRad = 0.0174532f;

// The head entry of the robot that object i (a robot part) belongs to.
int RobotGroupStart(int i)
{
    return kFirstRobotPart + kPartsPerRobot * ((i - kFirstRobotPart) / kPartsPerRobot);
}

// The first seen part of object i's robot in the order head, lower arms, feet; -1 for none.
int FirstSeenPart(const int (&seen)[kObjectCount], int i)
{
    const int start = RobotGroupStart(i);
    for (int part = start; part < start + kPartsPerRobot; ++part)
    {
        if (seen[part] != 0)
        {
            return part;
        }
    }
    return -1;
}

// The camera vector of a polar reading: a horizontal angle of 0 lies on +y.
zoro::Vector3f CameraVector(const VisionSense& sense)
{
    const float d = static_cast<float>(sense.distance);
    const double theta = zoro::gNormalizeDeg(sense.theta + 90.0) * kDegToRad;
    const double phi = zoro::gNormalizeDeg(sense.phi) * kDegToRad;
    return zoro::Vector3f(static_cast<float>(d * std::cos(phi) * std::cos(theta)),
                          static_cast<float>(d * std::cos(phi) * std::sin(theta)),
                          static_cast<float>(d * std::sin(phi)));
}

// The old torso-frame position seen after the walk's last step (x, y in m, z the turn in degrees).
zoro::Vector3f MoveBackByStep(const zoro::Vector3f& pos, const zoro::Vector3f& step)
{
    const float x = pos.x() - step.x();
    const float y = pos.y() - step.y();
    const float angle = step.z() * kStepDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return zoro::Vector3f(x * c - y * s, x * s + y * c, pos.z());
}

} // namespace

void WorldModel::CalculateVisionObjectLocalPos()
{
    if (!receive_vision_info)
    {
        return;
    }
    const float neck = static_cast<float>(GetHingeJointSense(JID_HEAD_1).angle * kDegToRad);
    const float head = static_cast<float>(GetHingeJointSense(JID_HEAD_2).angle * kDegToRad);
    zoro::Matrix neckMat;
    neckMat.Identity();
    neckMat.RotateZ(neck);
    zoro::Matrix headMat;
    headMat.Identity();
    headMat.RotateX(head);
    const zoro::Matrix camera = headMat * neckMat;

    const JointAnchor& headJoint = mJointAnchorMap[JID_HEAD_2];
    const JointAnchor& neckJoint = mJointAnchorMap[JID_HEAD_1];
    const zoro::Vector3f offset = neckMat.Rotate(headJoint.rel1) + neckJoint.rel1;
    for (int j = 0; j < kObjectCount; ++j)
    {
        if (vo_loc_num[j] == 0)
        {
            continue;
        }
        VisionSense& sense = mVisionSenseMap[static_cast<VisionObject>(j)];
        sense.localPos = camera.Rotate(CameraVector(sense) + headJoint.rel2) + offset;
    }
}

void WorldModel::TryToUpdateUnvisiableObjectRealPos()
{
    for (int i = kFirstRobotPart; i < kObjectCount; ++i)
    {
        if (vo_loc_num[i] != 0)
        {
            continue;
        }
        const int seen = FirstSeenPart(vo_loc_num, i);
        const int source = seen >= 0 ? seen : RobotGroupStart(i);
        const zoro::Vector3f realPos = mVisionSenseMap[static_cast<VisionObject>(source)].realPos;
        mVisionSenseMap[static_cast<VisionObject>(i)].realPos = realPos;
    }
}

void WorldModel::TryToGetUnvisiableObjectLocalPos()
{
    int landmarksSeen = 0;
    for (int i = 0; i < kLandmarkCount; ++i)
    {
        landmarksSeen += vo_loc_num[i] != 0 ? 1 : 0;
    }
    for (int i = 0; i < kObjectCount; ++i)
    {
        if (vo_loc_num[i] != 0)
        {
            continue;
        }
        VisionSense& sense = mVisionSenseMap[static_cast<VisionObject>(i)];
        if (i < kFirstRobotPart)
        {
            if (landmarksSeen >= 2)
            {
                sense.localPos = CastPosInWorldToLocal(sense.realPos);
            }
            else if (SuccedGetingStepSize)
            {
                sense.localPos = MoveBackByStep(sense.localPos, mLastStepSize);
            }
            continue;
        }
        const int seen = FirstSeenPart(vo_loc_num, i);
        if (seen >= 0)
        {
            sense = mVisionSenseMap[static_cast<VisionObject>(seen)];
            continue;
        }
        sense.realPos = mVisionSenseMap[static_cast<VisionObject>(RobotGroupStart(i))].realPos;
        sense.localPos = CastPosInWorldToLocal(sense.realPos);
    }
}
