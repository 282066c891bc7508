// Body controllers: binding to the nearest ancestor body, drag forces and torques, the speed cap,
// and their script functions.
#include "jointfixture.h"

#include <rizivu/physicsserver/bodycontroller.h>
#include <rizivu/physicsserver/dragcontroller.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/physicsserver/velocitycontroller.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{

// Fixture for body controllers, adding readers for the force and torque that ODE has accumulated
// on a body.
class BodyControllerTest : public JointFixture
{
protected:
    // What the controllers added before the step, read from ODE after the pre-physics pass.
    static zoro::Vector3f Force(const boost::shared_ptr<rizivu::Body>& body)
    {
        // This value is meaningful only between PrePhysicsUpdate and the step, because an ODE step
        // clears the force and torque accumulators.
        return rizivu::ODEGateway::ToVector3f(dBodyGetForce(OdeBody(body)));
    }
    static zoro::Vector3f Torque(const boost::shared_ptr<rizivu::Body>& body)
    {
        return rizivu::ODEGateway::ToVector3f(dBodyGetTorque(OdeBody(body)));
    }
    // Compares component by component with a fixed tolerance of 1e-6, which is tight enough to
    // tell apart drag results such as -0.1 and 0.
    static void ExpectNear(const zoro::Vector3f& actual, const zoro::Vector3f& expected)
    {
        EXPECT_NEAR(actual[0], expected[0], 1e-6f);
        EXPECT_NEAR(actual[1], expected[1], 1e-6f);
        EXPECT_NEAR(actual[2], expected[2], 1e-6f);
    }
};

// The drag coefficients start at 0.1 each, as the setter test further down confirms.
TEST_F(BodyControllerTest, DragOpposesLinearAndAngularVelocity)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::DragController> drag =
        Add<rizivu::DragController>(body, "rizivu/DragController", "drag");
    EXPECT_EQ(drag->GetBody(), body);
    body->SetVelocity(zoro::Vector3f(1, 0, 0));
    body->SetAngularVelocity(zoro::Vector3f(0, 0, 2));

    // With a linear drag of 0.1, a velocity of (1, 0, 0) gives a force of -0.1 * 1 on x. With an
    // angular drag of 0.1, an angular velocity of (0, 0, 2) gives a torque of -0.1 * 2 = -0.2 on
    // z.
    mScene->PrePhysicsUpdate(0.02f);
    ExpectNear(Force(body), zoro::Vector3f(-0.1f, 0, 0));
    ExpectNear(Torque(body), zoro::Vector3f(0, 0, -0.2f));
    // The step clears the accumulators before the next check, so forces from the two passes do not
    // add up.
    Step();

    EXPECT_TRUE(IsTrue(Call(*drag, "setLinearDrag", {0})));
    // The getter ignores the stray argument 5 and returns the drag that was just set.
    EXPECT_EQ(FloatOf(Call(*drag, "getLinearDrag", {5})), 0.0f);
    // The velocities are set again because the step changed them.
    body->SetVelocity(zoro::Vector3f(1, 0, 0));
    body->SetAngularVelocity(zoro::Vector3f(0, 0, 2));
    mScene->PrePhysicsUpdate(0.02f);
    // A linear drag of 0 removes the force entirely, while the angular drag still gives -0.1 * 2 =
    // -0.2.
    ExpectNear(Force(body), zoro::Vector3f(0, 0, 0));
    ExpectNear(Torque(body), zoro::Vector3f(0, 0, -0.2f));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(BodyControllerTest, DragSettersTakeExactlyOneFiniteFloat)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::DragController> drag =
        Add<rizivu::DragController>(body, "rizivu/DragController", "drag");
    // Each setter refuses two floats, no argument, a boolean and NaN, and each refusal returns
    // false.
    for (const char* setter : {"setLinearDrag", "setAngularDrag"})
    {
        SCOPED_TRACE(setter);
        EXPECT_TRUE(IsFalse(Call(*drag, setter, {0.2f, 0.3f})));
        EXPECT_TRUE(IsFalse(Call(*drag, setter, {})));
        EXPECT_TRUE(IsFalse(Call(*drag, setter, {true})));
        EXPECT_TRUE(IsFalse(Call(*drag, setter, {std::numeric_limits<float>::quiet_NaN()})));
    }
    // All of the refused calls leave both coefficients at their default of 0.1.
    EXPECT_EQ(drag->GetLinearDrag(), 0.1f);
    EXPECT_EQ(drag->GetAngularDrag(), 0.1f);
    // A numeric string is accepted and converted, so "0.5" becomes 0.5.
    EXPECT_TRUE(IsTrue(Call(*drag, "setAngularDrag", {std::string("0.5")})));
    EXPECT_EQ(FloatOf(Call(*drag, "getAngularDrag", {})), 0.5f);
    // The refusals logged errors, and this clears them without checking their text.
    TakeErrors();
}

TEST_F(BodyControllerTest, VelocityCapKeepsTheDirection)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::VelocityController> cap =
        Add<rizivu::VelocityController>(body, "rizivu/VelocityController", "cap");
    struct Case
    {
        zoro::Vector3f velocity;
        zoro::Vector3f capped;
    };
    // With a maximum of 2: (3, 4) has length 5 and is scaled by 2/5 to (1.2, 1.6). (1, 1) has
    // length about 1.41 and stays as it is. (0, -2) is exactly at the limit and is kept. The zero
    // vector stays zero, with no division by its length.
    const Case cases[] = {
        {zoro::Vector3f(3, 4, 0), zoro::Vector3f(1.2f, 1.6f, 0)},
        {zoro::Vector3f(1, 1, 0), zoro::Vector3f(1, 1, 0)},
        {zoro::Vector3f(0, -2, 0), zoro::Vector3f(0, -2, 0)},
        {zoro::Vector3f(0, 0, 0), zoro::Vector3f(0, 0, 0)},
    };
    // No limit until a positive maximum is set.
    body->SetVelocity(zoro::Vector3f(30, 40, 0));
    // With no maximum set, a speed of 50 passes unchanged.
    mScene->PrePhysicsUpdate(0.02f);
    ExpectNear(body->GetVelocity(), zoro::Vector3f(30, 40, 0));

    EXPECT_TRUE(IsTrue(Call(*cap, "setMaxVelocity", {2})));
    EXPECT_EQ(FloatOf(Call(*cap, "getMaxVelocity", {})), 2.0f);
    body->SetAngularVelocity(zoro::Vector3f(0, 0, 5));
    for (const Case& c : cases)
    {
        body->SetVelocity(c.velocity);
        mScene->PrePhysicsUpdate(0.02f);
        ExpectNear(body->GetVelocity(), c.capped);
    }
    // The cap acts only on linear velocity, so the angular velocity of 5 is untouched.
    ExpectNear(body->GetAngularVelocity(), zoro::Vector3f(0, 0, 5));
    // Two arguments and infinity are both refused, and the earlier maximum of 2 stays in force.
    EXPECT_TRUE(IsFalse(Call(*cap, "setMaxVelocity", {1, 2})));
    EXPECT_TRUE(IsFalse(Call(*cap, "setMaxVelocity", {std::numeric_limits<float>::infinity()})));
    EXPECT_EQ(cap->GetMaxVelocity(), 2.0f);
    TakeErrors();
}

TEST_F(BodyControllerTest, ControllerWithoutBodyLogsAndNeverActs)
{
    // The log is cleared first so that the next comparison sees only this controller's message.
    ForgetLog();
    boost::shared_ptr<rizivu::DragController> lost =
        Add<rizivu::DragController>(mScene, "rizivu/DragController", "lost");
    EXPECT_EQ(TakeErrors(), "(BodyController) ERROR: found no parent body.\n");
    EXPECT_FALSE(lost->GetBody());
    // Refreshing the cached references repeats the search for a body, and it logs the same error
    // again.
    mCore->GetRoot()->UpdateCached();
    EXPECT_EQ(TakeErrors(), "(BodyController) ERROR: found no parent body.\n");
    // Two steps with the unbound controller apply nothing and log nothing.
    Step(2);
    EXPECT_EQ(TakeErrors(), "");

    // Bound below a body, released when unlinked.
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Transform> holder =
        Add<rizivu::Transform>(body, "rizivu/Transform", "holder");
    // The Transform between the controller and the body does not stop the search, which finds the
    // body two levels up.
    boost::shared_ptr<rizivu::BodyController> deep =
        Add<rizivu::BodyController>(holder, "rizivu/BodyController", "deep");
    EXPECT_EQ(deep->GetBody(), body);
    // Unlinking drops the bound body.
    deep->Unlink();
    EXPECT_FALSE(deep->GetBody());
}

} // namespace
