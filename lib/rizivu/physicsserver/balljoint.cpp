/*
 * Implements the ball joint on ODE. OnLink links the Joint base first and then creates the engine
 * joint with dJointCreateBall. Anchors pass through the Joint helpers, using ODE's ball-anchor
 * setter and its per-body getters, and scripts reach SetAnchor as setAnchor.
 */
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
    return SetODEAnchor(&dJointSetBallAnchor, anchor);
}

zoro::Vector3f BallJoint::GetAnchor(EBodyIndex idx) const
{
    return GetODEAnchor(&dJointGetBallAnchor, &dJointGetBallAnchor2, idx);
}

void Class_BallJoint::DefineClass()
{
    DefineBaseClass("rizivu/Joint");
    DefineFunction<&SetAnchorFunction<BallJoint>>("setAnchor");
}

} // namespace rizivu
