#pragma once
// rizivu::HingeJoint: one rotational axis with a motor and stops. Anchor and axis are given in
// the joint frame (the parent's world transform); GetAnchor answers in that frame, GetAxis with
// ODE's world direction. Angles are degrees.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/joint.h>
#include <zoro/vector3.h>

namespace rizivu
{

class HingeJoint : public Joint
{
public:
    HingeJoint();
    ~HingeJoint() override;

    void OnLink() override;
    void SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;

    // False when the point is refused (not finite or outside ODE's range).
    bool SetAnchor(const zoro::Vector3f& anchor); // m, joint frame
    zoro::Vector3f GetAnchor(EBodyIndex idx) const;
    // False when the direction is refused (zero or not finite in the world).
    bool SetAxis(const zoro::Vector3f& axis); // joint frame, not normalised here
    // The frame's x, y or z axis; any other index changes nothing.
    bool SetAxis(EAxisIndex idx);
    zoro::Vector3f GetAxis() const; // world frame, unit
    float GetAngle() const;         // degrees
    float GetAngleRate() const;     // degrees per second
};

DECLARE_CLASS(HingeJoint);

} // namespace rizivu
