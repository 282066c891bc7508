#pragma once
// rizivu::Hinge2Joint: ODE's hinge-2, two rotational axes. The axes are the joint frame's z axis
// (axis 1) and x axis (axis 2), both taken when the anchor is set. ODE can only take axes once
// both bodies are attached, so before that the anchor is set alone.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/joint.h>
#include <zoro/vector3.h>

namespace rizivu
{

class Hinge2Joint : public Joint
{
public:
    Hinge2Joint();
    ~Hinge2Joint() override;

    void OnLink() override;
    void SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;

    // False when the anchor or the axes are refused.
    bool SetAnchor(const zoro::Vector3f& anchor); // m, joint frame
    zoro::Vector3f GetAnchor(EBodyIndex idx) const;
    float GetAngle(EAxisIndex idx) const;     // degrees; ODE gives none for AI_SECOND: 0
    float GetAngleRate(EAxisIndex idx) const; // degrees per second; 0 for AI_THIRD
};

DECLARE_CLASS(Hinge2Joint);

} // namespace rizivu
