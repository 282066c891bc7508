/*
 * Drives a physics body from first-person input: six movement flags plus yaw and pitch angles in
 * degrees. In each physics step, PrePhysicsUpdateInternal sets the body's rotation from the angles
 * and, while a direction is requested, adds forces of mass times acceleration. UpdateStatic
 * instead moves the body kinematically and refreshes its parent's subtree, and NeedStaticUpdate
 * tells whether that would change anything. Angle adjustments accumulate in delta fields that
 * either update clears.
 */
#include <rizivu/sceneserver/fpscontroller.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <cmath>

namespace rizivu
{

namespace
{

constexpr double gDegToRad = 0.017453292519943295;
constexpr float gMaxVAngle = 88.0f;       // degrees
constexpr float gMinAngleDelta = 0.1f;    // degrees
constexpr float gMinStaticSpeed = 0.001f; // m/s

float ToRad(float deg)
{
    return static_cast<float>(static_cast<double>(deg) * gDegToRad);
}

float Flag(bool set)
{
    return set ? 1.0f : 0.0f;
}

} // namespace

FPSController::FPSController()
    : mAcceleration(10.0f), mHAngle(0.0f), mHAngleDelta(0.0f), mVAngle(0.0f), mVAngleDelta(0.0f),
      mForward(false), mBackward(false), mLeft(false), mRight(false), mUp(false), mDown(false)
{
}

FPSController::~FPSController() = default;

void FPSController::SetHAngleDeg(float angleDeg)
{
    mHAngle = angleDeg;
    // Setting an angle clears its delta, so a jump made through the setter never counts as a turn
    // in NeedStaticUpdate.
    mHAngleDelta = 0.0f;
}

void FPSController::SetVAngleDeg(float angleDeg)
{
    mVAngle = angleDeg;
    mVAngleDelta = 0.0f;
}

void FPSController::AdjustHAngle(float delta)
{
    mHAngle += delta;
    // Deltas add up between updates: two turns of 0.06 degrees give 0.12, enough to pass the 0.1
    // degree test.
    mHAngleDelta += delta;
}

void FPSController::AdjustVAngle(float delta)
{
    mVAngle += delta;
    mVAngleDelta += delta;
}

zoro::Vector3f FPSController::GetMovement() const
{
    // Opposing flags cancel: forward and backward together give 0 on y.
    return zoro::Vector3f(Flag(mRight) - Flag(mLeft), Flag(mForward) - Flag(mBackward),
                          Flag(mUp) - Flag(mDown));
}

zoro::Matrix FPSController::UpdateOrientation()
{
    // The clamp is written back, so a pitch of 120 degrees is stored as 88.
    mVAngle = std::max(-gMaxVAngle, std::min(gMaxVAngle, mVAngle));
    zoro::Matrix orientation;
    orientation.RotationZ(ToRad(-mHAngle));
    orientation.RotateX(ToRad(-mVAngle));
    return orientation;
}

void FPSController::GetYawDirections(zoro::Vector3f& forward, zoro::Vector3f& right) const
{
    const double yaw = static_cast<double>(mHAngle) * gDegToRad;
    const float s = static_cast<float>(std::sin(yaw));
    const float c = static_cast<float>(std::cos(yaw));
    // Yaw 0 faces +y with right along +x; yaw 90 faces +x with right along -y.
    forward = zoro::Vector3f(s, c, 0.0f);
    right = zoro::Vector3f(c, -s, 0.0f);
}

void FPSController::PrePhysicsUpdateInternal(float deltaTime)
{
    // The base hook runs before mBody is tested.
    BodyController::PrePhysicsUpdateInternal(deltaTime);
    if (!mBody)
    {
        return;
    }
    const zoro::Vector3f v = GetMovement();
    // The rotation is set on every step, whether or not the body moves.
    mBody->SetRotation(UpdateOrientation());
    if (v[0] != 0 || v[1] != 0 || v[2] != 0)
    {
        // With mass 2 kg and acceleration 10, k is 20, so forward alone pushes 20 N along the yaw
        // direction; forward plus right adds two such pushes, about 28.3 N in all.
        const float k = mBody->GetMass() * mAcceleration;
        zoro::Vector3f forward;
        zoro::Vector3f right;
        GetYawDirections(forward, right);
        mBody->AddForce(forward * (v[1] * k));
        mBody->AddForce(right * (v[0] * k));
        mBody->AddForce(zoro::Vector3f(0.0f, 0.0f, v[2] * k));
    }
    // The deltas are cleared after the step, so the next NeedStaticUpdate sees only new turns.
    mHAngleDelta = 0.0f;
    mVAngleDelta = 0.0f;
}

bool FPSController::NeedStaticUpdate() const
{
    if (!mBody)
    {
        return false;
    }
    // Any set flag counts, even a pair that cancels.
    if (mForward || mBackward || mLeft || mRight || mUp || mDown ||
        std::fabs(mHAngleDelta) >= gMinAngleDelta || std::fabs(mVAngleDelta) >= gMinAngleDelta)
    {
        return true;
    }
    // Otherwise only a body moving faster than 0.001 m/s needs an update.
    return mBody->GetVelocity().Length() > gMinStaticSpeed;
}

void FPSController::UpdateStatic(float deltaTime)
{
    if (!mBody)
    {
        return;
    }
    mBody->SetRotation(UpdateOrientation());
    const zoro::Vector3f v = GetMovement();
    zoro::Vector3f forward;
    zoro::Vector3f right;
    GetYawDirections(forward, right);
    // Here the acceleration serves as a speed: at yaw 0, moving forward with acceleration 10 and
    // deltaTime 0.02 gives a velocity of (0, 10, 0) and a step of 0.2 m along y. With no flags
    // set, the velocity becomes zero and the body stops.
    const zoro::Vector3f velocity =
        (forward * v[1] + right * v[0] + zoro::Vector3f(0.0f, 0.0f, v[2])) * mAcceleration;
    mBody->SetVelocity(velocity);
    mBody->SetPosition(mBody->GetPosition() + velocity * deltaTime);
    // Once the body's pose is written to its parent, the parent's hierarchy pass runs, so world
    // boxes follow the move outside the regular step.
    mBody->SynchronizeParent();
    boost::shared_ptr<BaseNode> parent =
        boost::dynamic_pointer_cast<BaseNode>(mBody->GetParent().lock());
    if (parent)
    {
        parent->UpdateHierarchy();
    }
    mHAngleDelta = 0.0f;
    mVAngleDelta = 0.0f;
}

namespace
{

constexpr char gAcceleration[] = "acceleration";
constexpr char gHAngle[] = "horizontal angle";
constexpr char gVAngle[] = "vertical angle";

// Script values follow the physics range: finite and within +-1e9.
template <void (FPSController::*Setter)(float), const char* What>
dazozoziz::GCValue setValue(FPSController* self, const dazozoziz::ParameterList& in)
{
    float value = 0.0f;
    // Exactly one value within the physics range; a refused value leaves the controller unchanged.
    if (in.GetSize() != 1 || !ReadArguments(in, value) ||
        !ODEGateway::RequireInRange(*self, What, value))
    {
        return false;
    }
    (self->*Setter)(value);
    return true;
}

dazozoziz::GCValue getAcceleration(FPSController* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetAcceleration();
}

} // namespace

void Class_FPSController::DefineClass()
{
    DefineBaseClass("rizivu/BodyController");
    DefineFunction<&setValue<&FPSController::SetAcceleration, gAcceleration>>("setAcceleration");
    DefineFunction<&getAcceleration>("getAcceleration");
    DefineFunction<&setValue<&FPSController::SetHAngleDeg, gHAngle>>("setHAngle");
    DefineFunction<&setValue<&FPSController::SetVAngleDeg, gVAngle>>("setVAngle");
}

} // namespace rizivu
