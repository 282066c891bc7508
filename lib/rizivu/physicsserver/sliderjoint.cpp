/*
 * Builds an ODE slider joint. The joint is created when the node is linked, and its axis is set
 * each time it is attached. Parameters, position and rate go straight to the slider functions. The
 * two getters are also exposed to scripts.
 */
#include <rizivu/physicsserver/sliderjoint.h>

#include <rizivu/physicsserver/body.h>

namespace rizivu
{

SliderJoint::SliderJoint() = default;

SliderJoint::~SliderJoint() = default;

void SliderJoint::OnLink()
{
    Joint::OnLink();
    // The base link runs first, then the joint is created through the slider creator.
    CreateODEJoint(&dJointCreateSlider);
}

bool SliderJoint::Attach(boost::shared_ptr<Body> body1, boost::shared_ptr<Body> body2)
{
    if (!AttachBodies(body1, body2))
    {
        return false;
    }
    // The axis is set only after the bodies are attached successfully, and it is set again on
    // every attach.
    SetODEAxis(&dJointSetSliderAxis, zoro::Vector3f(0.0f, 0.0f, 1.0f));
    return true;
}

void SliderJoint::SetParameter(int parameter, float value)
{
    // The parameter number is passed through as ODE's slider parameter.
    SetODEParameter(&dJointSetSliderParam, parameter, value);
}

float SliderJoint::GetParameter(int parameter) const
{
    return GetODEParameter(&dJointGetSliderParam, parameter);
}

// ODE reads the first body without looking: a slider attached to nothing has no position.
float SliderJoint::GetPosition() const
{
    // With no attached body, 0 is returned instead of calling ODE.
    return GetAttachedBodyCount() > 0 ? static_cast<float>(dJointGetSliderPosition(mODEJoint))
                                      : 0.0f;
}

float SliderJoint::GetPositionRate() const
{
    return GetAttachedBodyCount() > 0 ? static_cast<float>(dJointGetSliderPositionRate(mODEJoint))
                                      : 0.0f;
}

namespace
{

// The script getters take no arguments and ignore any that are given.
dazozoziz::GCValue getPosition(SliderJoint* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetPosition();
}

dazozoziz::GCValue getPositionRate(SliderJoint* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetPositionRate();
}

} // namespace

void Class_SliderJoint::DefineClass()
{
    DefineBaseClass("rizivu/Joint");
    DefineFunction<&getPosition>("getPosition");
    DefineFunction<&getPositionRate>("getPositionRate");
}

} // namespace rizivu
