/*
 * Hinge joint built on Joint: linking creates the ODE hinge, and parameters pass through ODE's
 * hinge getters and setters. Anchor and axis are converted between the joint frame and the world
 * by Joint's helpers. Scripts can set the anchor and the axis and read the angle and its rate.
 */
#include <rizivu/physicsserver/hingejoint.h>

#include <rizivu/physicsserver/odegateway.h>

namespace rizivu
{

namespace
{

// A unit axis of the joint frame by index; false for any other index.
bool FrameAxis(Joint::EAxisIndex idx, zoro::Vector3f& axis)
{
    switch (idx)
    {
    case Joint::AI_FIRST:
        axis = zoro::Vector3f(1.0f, 0.0f, 0.0f);
        return true;
    case Joint::AI_SECOND:
        axis = zoro::Vector3f(0.0f, 1.0f, 0.0f);
        return true;
    case Joint::AI_THIRD:
        axis = zoro::Vector3f(0.0f, 0.0f, 1.0f);
        return true;
    }
    return false;
}

} // namespace

HingeJoint::HingeJoint() = default;

HingeJoint::~HingeJoint() = default;

void HingeJoint::OnLink()
{
    Joint::OnLink();
    CreateODEJoint(&dJointCreateHinge);
}

void HingeJoint::SetParameter(int parameter, float value)
{
    SetODEParameter(&dJointSetHingeParam, parameter, value);
}

float HingeJoint::GetParameter(int parameter) const
{
    return GetODEParameter(&dJointGetHingeParam, parameter);
}

bool HingeJoint::SetAnchor(const zoro::Vector3f& anchor)
{
    return SetODEAnchor(&dJointSetHingeAnchor, anchor);
}

zoro::Vector3f HingeJoint::GetAnchor(EBodyIndex idx) const
{
    return GetODEAnchor(&dJointGetHingeAnchor, &dJointGetHingeAnchor2, idx);
}

bool HingeJoint::SetAxis(const zoro::Vector3f& axis)
{
    return SetODEAxis(&dJointSetHingeAxis, axis);
}

// An index FrameAxis does not know makes the left side true, so the call returns true without
// touching the axis; a known index returns the result of the vector SetAxis.
bool HingeJoint::SetAxis(EAxisIndex idx)
{
    zoro::Vector3f axis;
    return !FrameAxis(idx, axis) || SetAxis(axis);
}

zoro::Vector3f HingeJoint::GetAxis() const
{
    // Without an ODE joint the zero vector is returned; the fourth element only pads ODE's
    // dVector3.
    dVector3 axis = {0, 0, 0, 0};
    if (mODEJoint)
    {
        dJointGetHingeAxis(mODEJoint, axis);
    }
    return ODEGateway::ToVector3f(axis);
}

float HingeJoint::GetAngle() const
{
    // ODE's angle in radians scaled to degrees; 0 without a joint.
    return mODEJoint ? RadToDeg(dJointGetHingeAngle(mODEJoint)) : 0.0f;
}

float HingeJoint::GetAngleRate() const
{
    return mODEJoint ? RadToDeg(dJointGetHingeAngleRate(mODEJoint)) : 0.0f;
}

namespace
{

dazozoziz::GCValue getAngle(HingeJoint* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetAngle();
}

dazozoziz::GCValue getAngleRate(HingeJoint* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetAngleRate();
}

// One int names an axis of the joint frame; three floats give a direction in it.
dazozoziz::GCValue setAxis(HingeJoint* self, const dazozoziz::ParameterList& in)
{
    // One argument is read as an int and cast unchecked to an axis index. Any other count must be
    // exactly three floats, so zero, two or four arguments give false.
    if (in.GetSize() == 1)
    {
        int axis = 0;
        return ReadArguments(in, axis) && self->SetAxis(static_cast<Joint::EAxisIndex>(axis));
    }
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    return in.GetSize() == 3 && ReadArguments(in, x, y, z) &&
           self->SetAxis(zoro::Vector3f(x, y, z));
}

} // namespace

void Class_HingeJoint::DefineClass()
{
    DefineBaseClass("rizivu/Joint");
    DefineFunction<&SetAnchorFunction<HingeJoint>>("setAnchor");
    DefineFunction<&getAngle>("getAngle");
    DefineFunction<&getAngleRate>("getAngleRate");
    DefineFunction<&setAxis>("setAxis");
}

} // namespace rizivu
