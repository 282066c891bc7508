#include <rizivu/physicsserver/balljoint.h>

namespace rizivu
{

BallJoint::BallJoint() = default;

BallJoint::~BallJoint() = default;

void BallJoint::OnLink()
{
    Joint::OnLink();
    CreateODEJoint(&dJointCreateBall);
}

void BallJoint::SetParameter(int /*parameter*/, float /*value*/) {}

float BallJoint::GetParameter(int /*parameter*/) const
{
    return 0.0f;
}

bool BallJoint::SetAnchor(const zoro::Vector3f& anchor)
{
    if (!mODEJoint)
    {
        return true;
    }
    dVector3 world;
    ToWorldPoint(anchor, world);
    if (!CheckPoint(world, "anchor"))
    {
        return false;
    }
    dJointSetBallAnchor(mODEJoint, world[0], world[1], world[2]);
    return true;
}

zoro::Vector3f BallJoint::GetAnchor(EBodyIndex idx) const
{
    if (!mODEJoint)
    {
        return zoro::Vector3f(0.0f, 0.0f, 0.0f);
    }
    dVector3 world = {0, 0, 0, 0};
    switch (idx)
    {
    case BI_FIRST:
        dJointGetBallAnchor(mODEJoint, world);
        return ToLocalPoint(world);
    case BI_SECOND:
        dJointGetBallAnchor2(mODEJoint, world);
        return ToLocalPoint(world);
    }
    return WorldOriginInJointFrame();
}

void Class_BallJoint::DefineClass()
{
    DefineBaseClass("rizivu/Joint");
    DefineFunction<&SetAnchorFunction<BallJoint>>("setAnchor");
}

} // namespace rizivu
