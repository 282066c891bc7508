#pragma once
// rizivu::FixedJoint: holds two bodies, or a body and the static environment, in the relative
// pose they had at the last SetFixed. It has no parameters: they change nothing and read 0.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/joint.h>

namespace rizivu
{

class FixedJoint : public Joint
{
public:
    FixedJoint();
    ~FixedJoint() override;

    void OnLink() override;
    void SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;

    void SetFixed();
};

DECLARE_CLASS(FixedJoint);

} // namespace rizivu
