#pragma once
// rizivu::BallJoint: a ball-and-socket joint. It has no parameters: they are accepted, change
// nothing and read 0.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/joint.h>
#include <zoro/vector3.h>

namespace rizivu
{

class BallJoint : public Joint
{
public:
    BallJoint();
    ~BallJoint() override;

    void OnLink() override;
    void SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;

    // False when the point is refused.
    bool SetAnchor(const zoro::Vector3f& anchor); // m, joint frame
    zoro::Vector3f GetAnchor(EBodyIndex idx) const;
};

DECLARE_CLASS(BallJoint);

} // namespace rizivu
