#pragma once
// rizivu::SliderJoint: one translational axis with a motor and stops. The axis is the joint
// frame's z axis, taken at every attach.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/joint.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{

class SliderJoint : public Joint
{
public:
    SliderJoint();
    ~SliderJoint() override;

    void OnLink() override;
    using Joint::Attach;
    bool Attach(boost::shared_ptr<Body> body1, boost::shared_ptr<Body> body2) override;
    void SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;

    float GetPosition() const;     // m
    float GetPositionRate() const; // m/s
};

DECLARE_CLASS(SliderJoint);

} // namespace rizivu
