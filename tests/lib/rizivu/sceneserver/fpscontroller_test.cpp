// The first-person controller: forces from the movement flags along the yaw, the pitch clamp,
// the orientation it gives its body every step, its script functions, and the kinematic update.
#include "../physicsserver/jointfixture.h"

#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/fpscontroller.h>
#include <zoro/matrix.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{

class FPSControllerTest : public JointFixture
{
protected:
    FPSControllerTest()
    {
        mBody = AddBody("rig", zoro::Vector3f(0, 0, 1));
        mFPS = Add<rizivu::FPSController>(mBody, "rizivu/FPSController", "fps");
        ForgetLog();
    }

    // The force added in one pre-physics pass.
    zoro::Vector3f PushOnce()
    {
        // PrePhysicsUpdate is the pass in which the controller adds its force to the body. The
        // step length of 0.02 s does not enter the expected values, which are mass times
        // acceleration.
        mScene->PrePhysicsUpdate(0.02f);
        const zoro::Vector3f force = rizivu::ODEGateway::ToVector3f(dBodyGetForce(OdeBody(mBody)));
        // ODE keeps adding forces to a body until a world step clears them. Zeroing the
        // accumulator here means each call reports only its own pass, not the sum of every pass
        // since the test began.
        dBodySetForce(OdeBody(mBody), 0, 0, 0);
        return force;
    }

    static void ExpectNear(const zoro::Vector3f& actual, const zoro::Vector3f& expected)
    {
        EXPECT_NEAR(actual[0], expected[0], 1e-5f);
        EXPECT_NEAR(actual[1], expected[1], 1e-5f);
        EXPECT_NEAR(actual[2], expected[2], 1e-5f);
    }

    boost::shared_ptr<rizivu::Body> mBody;
    boost::shared_ptr<rizivu::FPSController> mFPS;
};

TEST_F(FPSControllerTest, MovementFlagsPushAlongTheYawOnly)
{
    // A case is one flag, or two flags set together, under a given yaw and pitch. The second flag
    // is nullptr when the case sets only one.
    struct Case
    {
        const char* what;
        void (rizivu::FPSController::*flag)(bool);
        void (rizivu::FPSController::*second)(bool);
        float hAngle;
        float vAngle;
        zoro::Vector3f force; // N, 1 kg at 10 m/s²
    };
    // Forward is +y at yaw 0 and +x at yaw 90. Strafing right is +x at yaw 0 and -y at yaw 90. Up
    // and down ignore the yaw, and a pitch of 45 still pushes flat. Opposite flags cancel, and
    // flags at right angles add, as back plus left gives (-10, -10, 0).
    const Case cases[] = {
        {"forward at yaw 90", &rizivu::FPSController::Forward, nullptr, 90, 0, {10, 0, 0}},
        {"forward at yaw 0", &rizivu::FPSController::Forward, nullptr, 0, 0, {0, 10, 0}},
        {"forward, pitched", &rizivu::FPSController::Forward, nullptr, 0, 45, {0, 10, 0}},
        {"right at yaw 0", &rizivu::FPSController::StrafeRight, nullptr, 0, 0, {10, 0, 0}},
        {"right at yaw 90", &rizivu::FPSController::StrafeRight, nullptr, 90, 0, {0, -10, 0}},
        {"up", &rizivu::FPSController::Up, nullptr, 30, 0, {0, 0, 10}},
        {"down", &rizivu::FPSController::Down, nullptr, 30, 0, {0, 0, -10}},
        {"back and left",
         &rizivu::FPSController::Backward,
         &rizivu::FPSController::StrafeLeft,
         0,
         0,
         {-10, -10, 0}},
        {"forward and back cancel",
         &rizivu::FPSController::Forward,
         &rizivu::FPSController::Backward,
         0,
         0,
         {0, 0, 0}},
    };
    // Each case sets its angles afresh and clears its flags at the end, so no flag carries over
    // into the next case.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        (mFPS.get()->*c.flag)(true);
        if (c.second)
        {
            (mFPS.get()->*c.second)(true);
        }
        mFPS->SetHAngleDeg(c.hAngle);
        mFPS->SetVAngleDeg(c.vAngle);
        ExpectNear(PushOnce(), c.force);
        (mFPS.get()->*c.flag)(false);
        if (c.second)
        {
            (mFPS.get()->*c.second)(false);
        }
    }
    // A 2 kg sphere doubles the push to 20 N, so the force is body mass times acceleration (2 ×
    // 10) and not a fixed value.
    mBody->SetMassParameters(
        []
        {
            dMass mass;
            dMassSetSphereTotal(&mass, 2.0, 0.1);
            return mass;
        }());
    mFPS->Forward(true);
    ExpectNear(PushOnce(), zoro::Vector3f(0, 20, 0));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(FPSControllerTest, EveryStepTurnsTheBodyAndClampsThePitch)
{
    struct Case
    {
        float vAngle;
        float clamped;
    };
    // Pitches beyond ±88 are clamped to ±88, and 88 itself and 30 pass unchanged.
    const Case cases[] = {{100, 88}, {-100, -88}, {88, 88}, {30, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vAngle);
        mFPS->SetHAngleDeg(30);
        mFPS->SetVAngleDeg(c.vAngle);
        // No movement flag is set, so the force is zero, but the pass still clamps the pitch and
        // turns the body.
        ExpectNear(PushOnce(), zoro::Vector3f(0, 0, 0));
        // The clamp is written back into the controller's own pitch, not only into the body's
        // rotation.
        EXPECT_EQ(mFPS->GetVAngle(), c.clamped);

        zoro::Matrix expected;
        // The expected rotation is a Z rotation by minus the yaw, then RotateX by minus the
        // clamped pitch, with degrees turned into radians by π/180.
        expected.RotationZ(static_cast<float>(-30 * 0.017453292519943295));
        expected.RotateX(static_cast<float>(-c.clamped * 0.017453292519943295));
        const zoro::Matrix rotation = mBody->GetRotation();
        // Only the upper-left 3×3 is compared, because that block holds the rotation.
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                EXPECT_NEAR(rotation(row, column), expected(row, column), 1e-6f);
            }
        }
    }
}

TEST_F(FPSControllerTest, AngleChangesCountUntilTheNextStep)
{
    // Whether a kinematic update is needed depends on the angle change gathered since the last
    // step. A single change of 0.05 is not enough, but two, adding up to 0.1, are.
    EXPECT_FALSE(mFPS->NeedStaticUpdate());
    mFPS->AdjustHAngle(0.05f);
    EXPECT_FALSE(mFPS->NeedStaticUpdate());
    mFPS->AdjustHAngle(0.05f);
    EXPECT_TRUE(mFPS->NeedStaticUpdate());
    EXPECT_NEAR(mFPS->GetHAngle(), 0.1f, 1e-6f);
    // A physics pass starts the count again.
    PushOnce();
    EXPECT_FALSE(mFPS->NeedStaticUpdate());

    // A single change of 1 is enough, and setting the angle through the script function clears the
    // need again.
    mFPS->AdjustVAngle(-1.0f);
    EXPECT_TRUE(mFPS->NeedStaticUpdate());
    EXPECT_TRUE(IsTrue(Call(*mFPS, "setVAngle", {5})));
    EXPECT_FALSE(mFPS->NeedStaticUpdate());
    EXPECT_EQ(mFPS->GetVAngle(), 5.0f);

    // A set movement flag needs an update. A body already moving, here at only 0.002 along y,
    // still needs one after the flag is cleared.
    mFPS->Up(true);
    EXPECT_TRUE(mFPS->NeedStaticUpdate());
    mFPS->Up(false);
    mBody->SetVelocity(zoro::Vector3f(0, 0.002f, 0));
    EXPECT_TRUE(mFPS->NeedStaticUpdate());
}

// UpdateStatic sets the velocity directly to the push direction times the acceleration, so forward
// at yaw 90 gives (10, 0, 0). It then moves the body by velocity × dt: (0,0,1) + 0.1·(10,0,0) =
// (1,0,1). The transform "rig" above the body takes up the same position.
TEST_F(FPSControllerTest, StaticUpdateMovesTheBodyAndItsParent)
{
    mFPS->Forward(true);
    mFPS->SetHAngleDeg(90);
    mFPS->UpdateStatic(0.1f);
    ExpectNear(mBody->GetVelocity(), zoro::Vector3f(10, 0, 0));
    ExpectNear(mBody->GetPosition(), zoro::Vector3f(1, 0, 1));
    boost::shared_ptr<rizivu::Transform> rig =
        boost::dynamic_pointer_cast<rizivu::Transform>(mCore->Get("/usr/scene/rig"));
    ExpectNear(rig->GetWorldTransform().Pos(), zoro::Vector3f(1, 0, 1));
}

TEST_F(FPSControllerTest, ScriptFunctions)
{
    // The default acceleration is 10. An extra argument does not stop the getter from answering.
    EXPECT_EQ(FloatOf(Call(*mFPS, "getAcceleration", {1})), 10.0f);
    // A numeric string is read as a number, so the setter accepts "2". The push that follows is 2
    // N along x for 1 kg at yaw 90.
    EXPECT_TRUE(IsTrue(Call(*mFPS, "setAcceleration", {std::string("2")})));
    EXPECT_TRUE(IsTrue(Call(*mFPS, "setHAngle", {90.0f})));
    mFPS->Forward(true);
    ExpectNear(PushOnce(), zoro::Vector3f(2, 0, 0));

    ForgetLog();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* setter;
        const char* what; // named in the refusal of a value out of range
    };
    const Case cases[] = {{"setAcceleration", "acceleration"},
                          {"setHAngle", "horizontal angle"},
                          {"setVAngle", "vertical angle"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setter);
        // A missing argument, too many arguments or a bool are refused without a log message. A
        // NaN is refused with an error that names the quantity and the controller's path.
        EXPECT_TRUE(IsFalse(Call(*mFPS, c.setter, {})));
        EXPECT_TRUE(IsFalse(Call(*mFPS, c.setter, {1.0f, 2.0f})));
        EXPECT_TRUE(IsFalse(Call(*mFPS, c.setter, {true})));
        EXPECT_EQ(TakeErrors(), "");
        EXPECT_TRUE(IsFalse(Call(*mFPS, c.setter, {nan})));
        EXPECT_EQ(TakeErrors(), "(FPSController) ERROR: " + std::string(c.what) +
                                    " must be finite and within +-1e9 at '" +
                                    mFPS->GetFullPath() + "'\n");
    }
    // None of the refused calls changed a stored value.
    EXPECT_EQ(mFPS->GetAcceleration(), 2.0f);
    EXPECT_EQ(mFPS->GetHAngle(), 90.0f);
    EXPECT_EQ(mFPS->GetVAngle(), 0.0f);
}

TEST_F(FPSControllerTest, WithoutBodyNothingHappens)
{
    // An FPSController needs a body above it; placed straight under the scene, it logs the
    // BodyController error when it is added.
    boost::shared_ptr<rizivu::FPSController> lost =
        Add<rizivu::FPSController>(mScene, "rizivu/FPSController", "lost");
    EXPECT_EQ(TakeErrors(), "(BodyController) ERROR: found no parent body.\n");
    lost->Forward(true);
    lost->SetVAngleDeg(100);
    // Without a body there is nothing to push or to move: flags and angles ask for no update. The
    // pitch of 100 is never clamped, because no step orients anything, and nothing logs an error.
    EXPECT_FALSE(lost->NeedStaticUpdate());
    lost->UpdateStatic(0.1f);
    Step(2);
    EXPECT_EQ(lost->GetVAngle(), 100.0f);
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace
