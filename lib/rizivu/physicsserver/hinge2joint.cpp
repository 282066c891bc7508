/*
 * Hinge-2 joint built on Joint: linking creates the ODE joint, and parameters pass through ODE's
 * hinge-2 getters and setters. SetAnchor converts the anchor from the joint frame to the world
 * and, once two bodies are attached, sets both axes from the frame's z and x axes.
 */
#include <rizivu/physicsserver/hinge2joint.h>

#include <rizivu/physicsserver/odegateway.h>

namespace rizivu
{

Hinge2Joint::Hinge2Joint() = default;

Hinge2Joint::~Hinge2Joint() = default;

void Hinge2Joint::OnLink()
{
    Joint::OnLink();
    CreateODEJoint(&dJointCreateHinge2);
}

void Hinge2Joint::SetParameter(int parameter, float value)
{
    SetODEParameter(&dJointSetHinge2Param, parameter, value);
}

float Hinge2Joint::GetParameter(int parameter) const
{
    return GetODEParameter(&dJointGetHinge2Param, parameter);
}

// Without an ODE joint nothing is set and true is returned; an anchor outside ODEGateway's range
// returns false before the axes are touched.
bool Hinge2Joint::SetAnchor(const zoro::Vector3f& anchor)
{
    if (!mODEJoint)
    {
        return true;
    }
    dVector3 world;
    if (!ToWorldPoint(anchor, world))
    {
        return false;
    }
    // With fewer than two bodies the refusal is only logged and its result is not used: the anchor
    // below is still set and true returned.
    if (GetAttachedBodyCount() < 2)
    {
        ODEGateway::Refuse(*this, "axes need two attached bodies: anchor set alone");
    }
    else
    {
        // Both at once: setting one after the other can leave them parallel for a moment,
        // which ODE does not survive.
        dVector3 axis1;
        dVector3 axis2;
        // The frame's z and x axes rotated into the world; the checks catch a transform that makes
        // them non-finite or parallel.
        ToWorldDirection(zoro::Vector3f(0.0f, 0.0f, 1.0f), axis1);
        ToWorldDirection(zoro::Vector3f(1.0f, 0.0f, 0.0f), axis2);
        if (!CheckDirection(axis1, "axis 1") || !CheckDirection(axis2, "axis 2") ||
            !CheckNotParallel(axis1, axis2))
        {
            return false;
        }
        dJointSetHinge2Axes(mODEJoint, axis1, axis2);
    }
    dJointSetHinge2Anchor(mODEJoint, world[0], world[1], world[2]);
    return true;
}

zoro::Vector3f Hinge2Joint::GetAnchor(EBodyIndex idx) const
{
    return GetODEAnchor(&dJointGetHinge2Anchor, &dJointGetHinge2Anchor2, idx);
}

float Hinge2Joint::GetAngle(EAxisIndex idx) const
{
    return GetODEAngle(&dJointGetHinge2Angle1, nullptr, idx);
}

float Hinge2Joint::GetAngleRate(EAxisIndex idx) const
{
    return GetODEAngle(&dJointGetHinge2Angle1Rate, &dJointGetHinge2Angle2Rate, idx);
}

void Class_Hinge2Joint::DefineClass()
{
    DefineBaseClass("rizivu/Joint");
    DefineFunction<&SetAnchorFunction<Hinge2Joint>>("setAnchor");
    DefineFunction<&GetByAxisFunction<Hinge2Joint, &Hinge2Joint::GetAngle>>("getAngle");
    DefineFunction<&GetByAxisFunction<Hinge2Joint, &Hinge2Joint::GetAngleRate>>("getAngleRate");
}

} // namespace rizivu
