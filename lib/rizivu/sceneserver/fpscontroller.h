#pragma once
// rizivu::FPSController: steers its body like a first-person camera rig. Before every physics
// step it turns the body to the yaw and pitch angles and, while a movement is requested, pushes
// it with mass times acceleration: forward and sideways along the yaw only, up and down along z.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/bodycontroller.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

namespace rizivu
{

class FPSController : public BodyController
{
public:
    FPSController();
    ~FPSController() override;

    void PrePhysicsUpdateInternal(float deltaTime) override;

    void Forward(bool state) { mForward = state; }
    void Backward(bool state) { mBackward = state; }
    void StrafeLeft(bool state) { mLeft = state; }
    void StrafeRight(bool state) { mRight = state; }
    void Up(bool state) { mUp = state; }
    void Down(bool state) { mDown = state; }

    // Degrees; the setters start the change count afresh.
    void SetHAngleDeg(float angleDeg);
    void SetVAngleDeg(float angleDeg);
    void AdjustHAngle(float delta);
    void AdjustVAngle(float delta);
    float GetHAngle() const { return mHAngle; }
    float GetVAngle() const { return mVAngle; }

    void SetAcceleration(float accel) { mAcceleration = accel; }
    float GetAcceleration() const { return mAcceleration; }

    // Whether a kinematic update would change anything.
    bool NeedStaticUpdate() const;
    // Moves the body without forces: orientation as in a physics step, velocity the movement
    // direction times the acceleration taken as a speed, position advanced over deltaTime (s).
    void UpdateStatic(float deltaTime);

private:
    // x: right, y: forward, z: up; each -1, 0 or 1.
    zoro::Vector3f GetMovement() const;
    // Clamps the pitch and gives RotZ(-yaw) * RotX(-pitch).
    zoro::Matrix UpdateOrientation();
    // Forward and right in the world: they follow the yaw only, never the pitch.
    void GetYawDirections(zoro::Vector3f& forward, zoro::Vector3f& right) const;

    float mAcceleration; // m/s²
    float mHAngle;       // degrees, yaw
    float mHAngleDelta;  // degrees, since the last update
    float mVAngle;       // degrees, pitch, kept within +-88 by the update
    float mVAngleDelta;  // degrees, since the last update
    bool mForward;
    bool mBackward;
    bool mLeft;
    bool mRight;
    bool mUp;
    bool mDown;
};

DECLARE_CLASS(FPSController);

} // namespace rizivu
