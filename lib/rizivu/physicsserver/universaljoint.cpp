/*
 * Wraps an ODE universal joint. The shared Joint helpers take ODE's universal-joint functions by
 * pointer, so each accessor here only names the ODE call it needs. Before every step, the
 * pre-physics pass compares the two world axes. It disables the ODE joint while they are parallel
 * and enables it again once they differ. mParallelAxes records the state last applied, so each
 * parallel episode acts, and reports, only once. OnLink builds a fresh ODE joint and clears that
 * flag. The script functions bound in DefineClass read their arguments and call the matching
 * member.
 */
#include <rizivu/physicsserver/universaljoint.h>

#include <rizivu/physicsserver/odegateway.h>

namespace rizivu
{

UniversalJoint::UniversalJoint() : mParallelAxes(false) {}

UniversalJoint::~UniversalJoint() = default;

void UniversalJoint::OnLink()
{
    Joint::OnLink();
    // Cleared because the ODE joint created next starts enabled; a stale true would stop the next
    // parallel check from disabling it.
    mParallelAxes = false;
    CreateODEJoint(&dJointCreateUniversal);
}

void UniversalJoint::SetParameter(int parameter, float value)
{
    SetODEParameter(&dJointSetUniversalParam, parameter, value);
}

float UniversalJoint::GetParameter(int parameter) const
{
    return GetODEParameter(&dJointGetUniversalParam, parameter);
}

void UniversalJoint::PrePhysicsUpdateInternal(float deltaTime)
{
    Joint::PrePhysicsUpdateInternal(deltaTime);
    // With no ODE joint or no attached body, there is nothing to test, and the flag keeps its
    // value.
    if (!mODEJoint || GetAttachedBodyCount() == 0)
    {
        return;
    }
    dVector3 axis1 = {0, 0, 0, 0};
    dVector3 axis2 = {0, 0, 0, 0};
    dJointGetUniversalAxis1(mODEJoint, axis1);
    dJointGetUniversalAxis2(mODEJoint, axis2);
    const bool parallel = AreParallel(axis1, axis2);
    if (parallel && !mParallelAxes)
    {
        // The joint is disabled rather than destroyed, so its anchor, axes and parameters are
        // still in place when the axes separate.
        dJointDisable(mODEJoint);
        ODEGateway::Refuse(*this, "axes are parallel: joint disabled until they are not");
    }
    else if (!parallel && mParallelAxes)
    {
        dJointEnable(mODEJoint);
    }
    // Recorded every step so that only transitions act: axes that stay parallel for many steps
    // cause one disable and one report.
    mParallelAxes = parallel;
}

bool UniversalJoint::SetAnchor(const zoro::Vector3f& anchor)
{
    return SetODEAnchor(&dJointSetUniversalAnchor, anchor);
}

zoro::Vector3f UniversalJoint::GetAnchor(EBodyIndex idx) const
{
    return GetODEAnchor(&dJointGetUniversalAnchor, &dJointGetUniversalAnchor2, idx);
}

bool UniversalJoint::SetAxis1(const zoro::Vector3f& axis)
{
    return SetODEAxis(&dJointSetUniversalAxis1, axis);
}

bool UniversalJoint::SetAxis2(const zoro::Vector3f& axis)
{
    return SetODEAxis(&dJointSetUniversalAxis2, axis);
}

zoro::Vector3f UniversalJoint::GetAxis(EAxisIndex idx) const
{
    dVector3 axis = {0, 0, 0, 0};
    // AI_THIRD, or a missing ODE joint, leaves the zero vector in axis.
    if (mODEJoint && idx == AI_FIRST)
    {
        dJointGetUniversalAxis1(mODEJoint, axis);
    }
    else if (mODEJoint && idx == AI_SECOND)
    {
        dJointGetUniversalAxis2(mODEJoint, axis);
    }
    return ODEGateway::ToVector3f(axis);
}

float UniversalJoint::GetAngle(EAxisIndex idx) const
{
    return GetODEAngle(&dJointGetUniversalAngle1, &dJointGetUniversalAngle2, idx);
}

float UniversalJoint::GetAngleRate(EAxisIndex idx) const
{
    return GetODEAngle(&dJointGetUniversalAngle1Rate, &dJointGetUniversalAngle2Rate, idx);
}

namespace
{

template <bool (UniversalJoint::*Setter)(const zoro::Vector3f&)>
dazozoziz::GCValue setAxis(UniversalJoint* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f axis;
    // A failed read short-circuits, so the setter is not called and the script gets false.
    return ReadArguments(in, axis) && (self->*Setter)(axis);
}

} // namespace

void Class_UniversalJoint::DefineClass()
{
    DefineBaseClass("rizivu/Joint");
    DefineFunction<&SetAnchorFunction<UniversalJoint>>("setAnchor");
    DefineFunction<&setAxis<&UniversalJoint::SetAxis1>>("setAxis1");
    DefineFunction<&setAxis<&UniversalJoint::SetAxis2>>("setAxis2");
    DefineFunction<&GetByAxisFunction<UniversalJoint, &UniversalJoint::GetAngle>>("getAngle");
    DefineFunction<&GetByAxisFunction<UniversalJoint, &UniversalJoint::GetAngleRate>>(
        "getAngleRate");
}

} // namespace rizivu
