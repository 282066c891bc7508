// Joints in motion, stepped as the simulation steps the local scene: motors drive, and bodies
// joined by a joint never collide with each other.
#include "jointfixture.h"

#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/spherecollider.h>

#include <gtest/gtest.h>

namespace
{

using rizivu::Joint;

class JointDemoTest : public JointFixture
{
};

// With a step of 0.02 s, Step(50) runs one second, so a motor at 1 rad/s should have turned the
// hinge by about 1 rad, that is 57.3 degrees, and its rate should read about 57.3 degrees per
// second. GetAngle and GetAngleRate answer in degrees.
TEST_F(JointDemoTest, MotorTurnsAHingeAtItsVelocity)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("arm", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", mScene);
    EXPECT_TRUE(IsTrue(Call(*hinge, "attach", {std::string("/usr/scene/arm/body")})));
    EXPECT_TRUE(IsTrue(Call(*hinge, "setAxis", {2})));
    // The first argument picks axis 0. The second gives the motor 100 units of force to reach the
    // velocity set below.
    EXPECT_TRUE(IsTrue(Call(*hinge, "setMaxMotorForce", {0, 100.0f})));
    hinge->SetParameter(2, 1.0f); // rad/s, as the joint effectors command it

    Step(50);
    EXPECT_NEAR(hinge->GetAngle(), 57.3f, 3.0f);
    EXPECT_NEAR(hinge->GetAngleRate(), 57.3f, 1.0f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointDemoTest, JoinedBodiesDoNotCollide)
{
    // The fixture starts with zero gravity. Here the pair must fall, so gravity is switched on.
    mWorld->SetGravity(zoro::Vector3f(0, 0, -9.81f));
    boost::shared_ptr<rizivu::Body> upper = AddBody("upper", zoro::Vector3f(0, 0, 1.1f));
    boost::shared_ptr<rizivu::Body> lower = AddBody("lower", zoro::Vector3f(0, 0, 1.0f));
    // Each sphere of radius 0.2 hangs on the body's parent transform. The centres are 0.1 apart,
    // so the spheres overlap from the start.
    for (const boost::shared_ptr<rizivu::Body>& body : {upper, lower})
    {
        boost::shared_ptr<rizivu::SphereCollider> sphere = Add<rizivu::SphereCollider>(
            boost::static_pointer_cast<dazozoziz::Leaf>(body->GetParent().lock()),
            "rizivu/SphereCollider", "sphere");
        EXPECT_TRUE(sphere->SetRadius(0.2f));
    }
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", mScene);
    hinge->Attach(upper, lower);
    hinge->SetAnchor(zoro::Vector3f(0, 0, 1.05f));
    hinge->SetAxis(Joint::AI_FIRST);

    for (int step = 0; step < 20; ++step)
    {
        Step();
        // Exactly one joint per body means the hinge alone. A contact between the overlapping
        // spheres would add a contact joint to each body and raise the count.
        EXPECT_EQ(dBodyGetNumJoints(OdeBody(upper)), 1);
        EXPECT_EQ(dBodyGetNumJoints(OdeBody(lower)), 1);
    }
    // 20 steps are 0.4 s of free fall, about 0.78 m, so the upper body ends far below 1.0. It only
    // gets there if the two bodies fall together.
    EXPECT_LT(upper->GetPosition()[2], 1.0f);
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace
