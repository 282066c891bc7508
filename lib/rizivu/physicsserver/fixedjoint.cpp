/*
 * Fixed joint built on Joint: linking creates an ODE fixed joint, and SetFixed, which scripts
 * reach as setFixed, makes ODE record the bodies' current relative pose.
 */
#include <rizivu/physicsserver/fixedjoint.h>

namespace rizivu
{

FixedJoint::FixedJoint() = default;

FixedJoint::~FixedJoint() = default;

void FixedJoint::OnLink()
{
    Joint::OnLink();
    CreateODEJoint(&dJointCreateFixed);
}

void FixedJoint::SetParameter(int /*parameter*/, float /*value*/) {}

float FixedJoint::GetParameter(int /*parameter*/) const
{
    return 0.0f;
}

// Without an ODE joint, before linking or after destruction, nothing happens, yet the script
// function still returns true.
void FixedJoint::SetFixed()
{
    if (mODEJoint)
    {
        dJointSetFixed(mODEJoint);
    }
}

namespace
{

dazozoziz::GCValue setFixed(FixedJoint* self, const dazozoziz::ParameterList& /*in*/)
{
    self->SetFixed();
    return true;
}

} // namespace

void Class_FixedJoint::DefineClass()
{
    DefineBaseClass("rizivu/Joint");
    DefineFunction<&setFixed>("setFixed");
}

} // namespace rizivu
