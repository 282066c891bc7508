#pragma once
// rizivu::UniversalJoint: two rotational axes with motors and stops. Anchor and axes are given in
// the joint frame (the parent's world transform); GetAxis answers with ODE's world directions.
// Angles are degrees.
//
// ODE aborts a step of a universal joint whose axes are parallel. Scenes set the axes one after
// the other, so such a moment is normal: while the axes of an attached joint are parallel, the
// pre-physics pass keeps its ODE joint disabled.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/joint.h>
#include <zoro/vector3.h>

namespace rizivu
{

class UniversalJoint : public Joint
{
public:
    UniversalJoint();
    ~UniversalJoint() override;

    void OnLink() override;
    void SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;
    void PrePhysicsUpdateInternal(float deltaTime) override;

    // False when the point or direction is refused.
    bool SetAnchor(const zoro::Vector3f& anchor); // m, joint frame
    zoro::Vector3f GetAnchor(EBodyIndex idx) const;
    bool SetAxis1(const zoro::Vector3f& axis);    // joint frame
    bool SetAxis2(const zoro::Vector3f& axis);    // joint frame
    zoro::Vector3f GetAxis(EAxisIndex idx) const; // world frame, unit; (0, 0, 0) for AI_THIRD
    float GetAngle(EAxisIndex idx) const;         // degrees; 0 for AI_THIRD
    float GetAngleRate(EAxisIndex idx) const;     // degrees per second; 0 for AI_THIRD

private:
    bool mParallelAxes; // the pre-physics pass disabled the ODE joint for parallel axes
};

DECLARE_CLASS(UniversalJoint);

} // namespace rizivu
