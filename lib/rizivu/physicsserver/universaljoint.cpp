#include <rizivu/physicsserver/universaljoint.h>

#include <rizivu/physicsserver/odegateway.h>

namespace rizivu
{

UniversalJoint::UniversalJoint() : mParallelAxes(false) {}

UniversalJoint::~UniversalJoint() = default;

void UniversalJoint::OnLink()
{
    Joint::OnLink();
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
        dJointDisable(mODEJoint);
        ODEGateway::Refuse(*this, "axes are parallel: joint disabled until they are not");
    }
    else if (!parallel && mParallelAxes)
    {
        dJointEnable(mODEJoint);
    }
    mParallelAxes = parallel;
}

bool UniversalJoint::SetAnchor(const zoro::Vector3f& anchor)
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
    dJointSetUniversalAnchor(mODEJoint, world[0], world[1], world[2]);
    return true;
}

zoro::Vector3f UniversalJoint::GetAnchor(EBodyIndex idx) const
{
    if (!mODEJoint)
    {
        return zoro::Vector3f(0.0f, 0.0f, 0.0f);
    }
    dVector3 world = {0, 0, 0, 0};
    switch (idx)
    {
    case BI_FIRST:
        dJointGetUniversalAnchor(mODEJoint, world);
        return ToLocalPoint(world);
    case BI_SECOND:
        dJointGetUniversalAnchor2(mODEJoint, world);
        return ToLocalPoint(world);
    }
    return WorldOriginInJointFrame();
}

bool UniversalJoint::SetAxis(void (*set)(dJointID, dReal, dReal, dReal), const zoro::Vector3f& axis)
{
    if (!mODEJoint)
    {
        return true;
    }
    dVector3 world;
    ToWorldDirection(axis, world);
    if (!CheckDirection(world, "axis"))
    {
        return false;
    }
    set(mODEJoint, world[0], world[1], world[2]);
    return true;
}

bool UniversalJoint::SetAxis1(const zoro::Vector3f& axis)
{
    return SetAxis(&dJointSetUniversalAxis1, axis);
}

bool UniversalJoint::SetAxis2(const zoro::Vector3f& axis)
{
    return SetAxis(&dJointSetUniversalAxis2, axis);
}

zoro::Vector3f UniversalJoint::GetAxis(EAxisIndex idx) const
{
    dVector3 axis = {0, 0, 0, 0};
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
    if (!mODEJoint)
    {
        return 0.0f;
    }
    switch (idx)
    {
    case AI_FIRST:
        return RadToDeg(dJointGetUniversalAngle1(mODEJoint));
    case AI_SECOND:
        return RadToDeg(dJointGetUniversalAngle2(mODEJoint));
    case AI_THIRD:
        break;
    }
    return 0.0f;
}

float UniversalJoint::GetAngleRate(EAxisIndex idx) const
{
    if (!mODEJoint)
    {
        return 0.0f;
    }
    switch (idx)
    {
    case AI_FIRST:
        return RadToDeg(dJointGetUniversalAngle1Rate(mODEJoint));
    case AI_SECOND:
        return RadToDeg(dJointGetUniversalAngle2Rate(mODEJoint));
    case AI_THIRD:
        break;
    }
    return 0.0f;
}

namespace
{

template <bool (UniversalJoint::*Setter)(const zoro::Vector3f&)>
dazozoziz::GCValue setAxis(UniversalJoint* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f axis;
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
