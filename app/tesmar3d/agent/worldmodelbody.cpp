// The robot's own body: the joint anchors read once from the local robot, and the zero-moment
// point recomputed on every update.
#include "worldmodel.h"

#include <tesmar3d/train/trainserver.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/universaljoint.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <ostream>

namespace
{

struct AnchorRow
{
    JointID id;
    RobotPart jointPart; // the part whose node holds the joint
    RobotPart partA;
    RobotPart partB;
};

// The head joints measure from the part that holds the joint towards the torso; arms and legs
// from the torso outwards.
const AnchorRow kAnchorRows[] = {
    {JID_HEAD_2, PART_HEAD, PART_HEAD, PART_NECK},
    {JID_HEAD_1, PART_NECK, PART_NECK, PART_BODY},
    {JID_LARM_1, PART_LSHOULDER, PART_BODY, PART_LSHOULDER},
    {JID_RARM_1, PART_RSHOULDER, PART_BODY, PART_RSHOULDER},
    {JID_LARM_2, PART_LUPPERARM, PART_LSHOULDER, PART_LUPPERARM},
    {JID_RARM_2, PART_RUPPERARM, PART_RSHOULDER, PART_RUPPERARM},
    {JID_LARM_3, PART_LELBOW, PART_LUPPERARM, PART_LELBOW},
    {JID_RARM_3, PART_RELBOW, PART_RUPPERARM, PART_RELBOW},
    {JID_LARM_4, PART_LLOWERARM, PART_LELBOW, PART_LLOWERARM},
    {JID_RARM_4, PART_RLOWERARM, PART_RELBOW, PART_RLOWERARM},
    {JID_LLEG_1, PART_LHIP_1, PART_BODY, PART_LHIP_1},
    {JID_RLEG_1, PART_RHIP_1, PART_BODY, PART_RHIP_1},
    {JID_LLEG_2, PART_LHIP_2, PART_LHIP_1, PART_LHIP_2},
    {JID_RLEG_2, PART_RHIP_2, PART_RHIP_1, PART_RHIP_2},
    {JID_LLEG_3, PART_LTHIGH, PART_LHIP_2, PART_LTHIGH},
    {JID_RLEG_3, PART_RTHIGH, PART_RHIP_2, PART_RTHIGH},
    {JID_LLEG_4, PART_LSHANK, PART_LTHIGH, PART_LSHANK},
    {JID_RLEG_4, PART_RSHANK, PART_RTHIGH, PART_RSHANK},
    {JID_LLEG_5, PART_LANKLE, PART_LSHANK, PART_LANKLE},
    {JID_RLEG_5, PART_RANKLE, PART_RSHANK, PART_RANKLE},
    {JID_LLEG_6, PART_LFOOT, PART_LANKLE, PART_LFOOT},
    {JID_RLEG_6, PART_RFOOT, PART_RANKLE, PART_RFOOT},
};

const float kNoZMP = -1000.0f;
const float kTouchForce = 0.001f; // N

// The centres weighted by the vertical forces, summed in double so that large forces cannot
// overflow; forces that cancel out, or a force that is not finite, weigh nothing, and both
// centres count alike.
zoro::Vector2f WeightedCentre(const zoro::Vector3f& lc, float fl, const zoro::Vector3f& rc,
                              float fr)
{
    const double sum = static_cast<double>(fr) + fl;
    if (sum != 0.0)
    {
        const double x =
            (static_cast<double>(rc.x()) * fr + static_cast<double>(lc.x()) * fl) / sum;
        const double y =
            (static_cast<double>(rc.y()) * fr + static_cast<double>(lc.y()) * fl) / sum;
        if (std::isfinite(x) && std::isfinite(y))
        {
            return zoro::Vector2f(static_cast<float>(x), static_cast<float>(y));
        }
    }
    return zoro::Vector2f((lc.x() + rc.x()) / 2.0f, (lc.y() + rc.y()) / 2.0f);
}

} // namespace

void WorldModel::SetupJointAnchorMap()
{
    mJointAnchorMap.clear();
    const boost::shared_ptr<TrainServer> server =
        boost::dynamic_pointer_cast<TrainServer>(GetCore()->Get(gServerPath + "/trainserver"));
    if (!server)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(WorldModel) ERROR: TrainServer not found" << std::endl;
        return;
    }
    // Indexed by part; entry 0 stays at the origin, and the torso holds no joint.
    zoro::Vector3f positions[PART_NUM + 1];
    boost::shared_ptr<rizivu::Joint> joints[PART_NUM + 1];
    positions[0] = zoro::Vector3f(0.0f, 0.0f, 0.0f);
    for (int part = 1; part <= PART_NUM; ++part)
    {
        positions[part] = server->GetRobotPartPos(static_cast<RobotPart>(part));
        if (part != PART_BODY)
        {
            joints[part] = server->GetRobotPartJoint(static_cast<RobotPart>(part));
        }
    }
    for (const AnchorRow& row : kAnchorRows)
    {
        const boost::shared_ptr<rizivu::HingeJoint> joint =
            boost::dynamic_pointer_cast<rizivu::HingeJoint>(joints[row.jointPart]);
        if (!joint)
        {
            GetLog()->Priority(dazozoziz::LogServer::eError)
                << "(WorldModel) ERROR: no hinge joint for joint " << row.id << std::endl;
            continue;
        }
        SetupEachHJointAnchor(row.id, joint, positions[row.partA], positions[row.partB]);
    }
}

RobotPart WorldModel::JointPart(JointID id)
{
    for (const AnchorRow& row : kAnchorRows)
    {
        if (row.id == id)
        {
            return row.jointPart;
        }
    }
    // An unknown part holds no joint: a joint missing from the table reads as missing.
    return static_cast<RobotPart>(0);
}

void WorldModel::SetupEachHJointAnchor(JointID id, const boost::shared_ptr<rizivu::HingeJoint>& hj,
                                       const zoro::Vector3f& posA, const zoro::Vector3f& posB)
{
    const zoro::Vector3f anchor = hj->GetAnchor(rizivu::Joint::BI_FIRST);
    JointAnchor& entry = mJointAnchorMap[id];
    entry.axis1 = hj->GetAxis();
    entry.rel1 = posB - posA + anchor;
    entry.rel2 = -anchor;
}

void WorldModel::SetupEachUJointAnchor(JointID id,
                                       const boost::shared_ptr<rizivu::UniversalJoint>& uj,
                                       const zoro::Vector3f& posA, const zoro::Vector3f& posB)
{
    const zoro::Vector3f anchor = uj->GetAnchor(rizivu::Joint::BI_FIRST);
    JointAnchor& entry = mJointAnchorMap[id];
    entry.axis1 = uj->GetAxis(rizivu::Joint::AI_FIRST);
    entry.axis2 = uj->GetAxis(rizivu::Joint::AI_SECOND);
    entry.rel1 = posB - posA + anchor;
    entry.rel2 = -anchor;
}

void WorldModel::UpdateZMP()
{
    mZMP = zoro::Vector2f(kNoZMP, kNoZMP);
    const zoro::Vector3f lc = GetLFCenterWorld();
    const zoro::Vector3f rc = GetRFCenterWorld();
    const bool left = mLFForce.Length() > kTouchForce;
    const bool right = mRFForce.Length() > kTouchForce;
    if (left && right)
    {
        mZMP = WeightedCentre(lc, mLFForce.z(), rc, mRFForce.z());
    }
    else if (left)
    {
        mZMP = zoro::Vector2f(lc.x(), lc.y());
    }
    else if (right)
    {
        mZMP = zoro::Vector2f(rc.x(), rc.y());
    }
}
