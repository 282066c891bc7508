#pragma once
// rizivu::VelocityController: caps the linear speed of its body before every step, keeping the
// direction; the angular velocity is left alone.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/bodycontroller.h>

namespace rizivu
{

class VelocityController : public BodyController
{
public:
    VelocityController();
    ~VelocityController() override;

    void PrePhysicsUpdateInternal(float deltaTime) override;

    // 0 or less: no limit.
    void SetMaxVelocity(float maxVel) { mMaxVel = maxVel; }
    float GetMaxVelocity() const { return mMaxVel; }

private:
    float mMaxVel; // m/s
};

DECLARE_CLASS(VelocityController);

} // namespace rizivu
