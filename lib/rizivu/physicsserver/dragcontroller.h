#pragma once
// rizivu::DragController: viscous drag on its body, a force against the linear velocity and a
// torque against the angular velocity, both proportional to them and independent of the step.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/bodycontroller.h>

namespace rizivu
{

class DragController : public BodyController
{
public:
    DragController();
    ~DragController() override;

    void PrePhysicsUpdateInternal(float deltaTime) override;

    // A coefficient of 0 or less switches its term off.
    void SetLinearDrag(float drag) { mLinearDrag = drag; }
    float GetLinearDrag() const { return mLinearDrag; }
    void SetAngularDrag(float drag) { mAngularDrag = drag; }
    float GetAngularDrag() const { return mAngularDrag; }

private:
    float mLinearDrag;  // N per m/s
    float mAngularDrag; // N·m per rad/s
};

DECLARE_CLASS(DragController);

} // namespace rizivu
