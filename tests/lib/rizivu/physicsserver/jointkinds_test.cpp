// The six joint kinds: anchors and axes between the joint frame and the world, angles and rates
// in degrees, the index rules, the hinge-2 and universal axis guards, and the kinds' script
// functions.
#include "jointfixture.h"

#include <rizivu/physicsserver/balljoint.h>
#include <rizivu/physicsserver/fixedjoint.h>
#include <rizivu/physicsserver/hinge2joint.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/sliderjoint.h>
#include <rizivu/physicsserver/universaljoint.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

using rizivu::Joint;

// An empty body pointer, passed as the second body wherever a joint is attached to one body only.
const boost::shared_ptr<rizivu::Body> gStatic;

class JointKindsTest : public JointFixture
{
protected:
    // Takes the actual value first, unlike the free ExpectNear of the physics tests, and checks
    // each of the three components within tolerance.
    static void ExpectNear(const zoro::Vector3f& actual, const zoro::Vector3f& expected,
                           float tolerance = 1e-5f)
    {
        EXPECT_NEAR(actual[0], expected[0], tolerance);
        EXPECT_NEAR(actual[1], expected[1], tolerance);
        EXPECT_NEAR(actual[2], expected[2], tolerance);
    }

    // Calls an ODE getter that fills a dVector3 and narrows its first three entries to floats. The
    // zeroed fourth entry is ignored.
    static zoro::Vector3f Read(void (*get)(dJointID, dVector3), dJointID id)
    {
        dVector3 v = {0, 0, 0, 0};
        get(id, v);
        return zoro::Vector3f(static_cast<float>(v[0]), static_cast<float>(v[1]),
                              static_cast<float>(v[2]));
    }
};

// The frame sits at (1, 0, 0), so a joint-frame anchor of (0, 0, 0.5) lies at (1, 0, 0.5) in the
// world. GetAnchor answers in the frame again for either body index.
TEST_F(JointKindsTest, HingeAnchorAndAxisGoThroughTheParentFrame)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(1, 0, 0));
    boost::shared_ptr<rizivu::Transform> frame = AddTransform("frame", zoro::Vector3f(1, 0, 0));
    boost::shared_ptr<rizivu::HingeJoint> hinge = AddJoint<rizivu::HingeJoint>("HingeJoint", frame);
    hinge->Attach(body, gStatic);
    dJointID id = hinge->GetODEJoint();
    ForgetLog();

    EXPECT_TRUE(IsTrue(Call(*hinge, "setAnchor", {0.0f, 0.0f, 0.5f})));
    ExpectNear(Read(&dJointGetHingeAnchor, id), zoro::Vector3f(1, 0, 0.5f));
    ExpectNear(hinge->GetAnchor(Joint::BI_FIRST), zoro::Vector3f(0, 0, 0.5f));
    ExpectNear(hinge->GetAnchor(Joint::BI_SECOND), zoro::Vector3f(0, 0, 0.5f));
    // An index beyond the two bodies gives the world origin in frame terms: (0, 0, 0) minus (1, 0,
    // 0) is (-1, 0, 0).
    ExpectNear(hinge->GetAnchor(static_cast<Joint::EBodyIndex>(2)), zoro::Vector3f(-1, 0, 0));

    // An integer argument picks a frame axis by index (1 is y). Three floats give a direction that
    // is normalized, so (0, 0, 2) becomes (0, 0, 1).
    EXPECT_TRUE(IsTrue(Call(*hinge, "setAxis", {1})));
    ExpectNear(hinge->GetAxis(), zoro::Vector3f(0, 1, 0));
    EXPECT_TRUE(IsTrue(Call(*hinge, "setAxis", {0.0f, 0.0f, 2.0f})));
    ExpectNear(hinge->GetAxis(), zoro::Vector3f(0, 0, 1));

    // Refused or ignored: the axis stays (0, 0, 1).
    EXPECT_TRUE(IsTrue(Call(*hinge, "setAxis", {5})));
    // Wrong argument counts are refused without a log message, as the empty log below shows.
    EXPECT_TRUE(IsFalse(Call(*hinge, "setAxis", {1.0f, 2.0f})));
    EXPECT_TRUE(IsFalse(Call(*hinge, "setAxis", {1.0f})));
    EXPECT_TRUE(IsFalse(Call(*hinge, "setAxis", {1, 2, 3, 4})));
    EXPECT_TRUE(IsFalse(Call(*hinge, "setAnchor", {})));
    EXPECT_EQ(TakeErrors(), "");
    // rfind(text, 0) == 0 checks that the log starts with the message. A zero axis is both refused
    // and logged.
    EXPECT_TRUE(IsFalse(Call(*hinge, "setAxis", {0.0f, 0.0f, 0.0f})));
    EXPECT_EQ(
        TakeErrors().rfind("(HingeJoint) ERROR: axis (0, 0, 0) must be finite and not zero", 0),
        0u);
    EXPECT_TRUE(
        IsFalse(Call(*hinge, "setAnchor", {std::numeric_limits<float>::infinity(), 0.0f, 0.0f})));
    EXPECT_EQ(TakeErrors().rfind("(HingeJoint) ERROR: anchor must be finite", 0), 0u);
    ExpectNear(hinge->GetAxis(), zoro::Vector3f(0, 0, 1));
    ExpectNear(Read(&dJointGetHingeAnchor, id), zoro::Vector3f(1, 0, 0.5f));
    // Stepping after the refused calls must add nothing to the log.
    Step(2);
    EXPECT_EQ(TakeErrors(), "");
}

// The frame is turned 90 degrees about z. Its x axis (index 0) points along world y, and a frame
// anchor of (1, 0, 0) lies at world (0, 1, 0). GetAxis answers in world terms, while GetAnchor
// returns to the frame.
TEST_F(JointKindsTest, HingeAxisIsAnsweredInWorldTerms)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 0));
    boost::shared_ptr<rizivu::Transform> turned =
        AddTransform("turned", zoro::Vector3f(0, 0, 0), zoro::Vector3f(0, 0, 90));
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", turned);
    hinge->Attach(body, gStatic);

    EXPECT_TRUE(IsTrue(Call(*hinge, "setAxis", {0})));
    ExpectNear(hinge->GetAxis(), zoro::Vector3f(0, 1, 0));
    EXPECT_TRUE(hinge->SetAnchor(zoro::Vector3f(1, 0, 0)));
    ExpectNear(Read(&dJointGetHingeAnchor, hinge->GetODEJoint()), zoro::Vector3f(0, 1, 0));
    ExpectNear(hinge->GetAnchor(Joint::BI_FIRST), zoro::Vector3f(1, 0, 0));

    // Angles in degrees from ODE's radians.
    const dReal quarter[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    // The frame's z axis is world z, since the turn is about z. The matrix rows (0, -1, 0), (1, 0,
    // 0), (0, 0, 1) in ODE's padded 3x4 layout turn the body a quarter turn about that axis.
    hinge->SetAxis(Joint::AI_THIRD);
    dBodySetRotation(OdeBody(body), quarter);
    // Exact equality shows GetAngle is ODE's radians converted by RadToDeg. Only the magnitude of
    // 90 degrees is checked, since the sign depends on ODE's direction.
    EXPECT_EQ(hinge->GetAngle(), Joint::RadToDeg(dJointGetHingeAngle(hinge->GetODEJoint())));
    EXPECT_NEAR(std::fabs(hinge->GetAngle()), 90.0f, 1e-3f);
    dBodySetAngularVel(OdeBody(body), 0, 0, 1);
    // 1 rad/s about the axis reads as 57.29578 degrees per second. The extra index 7 does not stop
    // the single-axis hinge from answering.
    EXPECT_NEAR(std::fabs(FloatOf(Call(*hinge, "getAngleRate", {7}))), 57.29578f, 1e-3f);
}

// Body and frame both sit at (0, 0, 1), so the frame anchor (0, 0, 0.5) becomes world (0, 0, 1.5).
// A universal joint has two axes, so the third index answers a zero vector.
TEST_F(JointKindsTest, UniversalAxesAnglesAndIndexRules)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Transform> frame = AddTransform("frame", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::UniversalJoint> universal =
        AddJoint<rizivu::UniversalJoint>("UniversalJoint", frame);
    EXPECT_TRUE(IsTrue(Call(*universal, "attach", {std::string("/usr/scene/part/body")})));
    dJointID id = universal->GetODEJoint();
    EXPECT_TRUE(IsTrue(Call(*universal, "setAnchor", {0.0f, 0.0f, 0.5f})));
    EXPECT_TRUE(IsTrue(Call(*universal, "setAxis1", {1.0f, 0.0f, 0.0f})));
    EXPECT_TRUE(IsTrue(Call(*universal, "setAxis2", {0.0f, 1.0f, 0.0f})));
    ExpectNear(Read(&dJointGetUniversalAnchor, id), zoro::Vector3f(0, 0, 1.5f));
    ExpectNear(universal->GetAnchor(Joint::BI_FIRST), zoro::Vector3f(0, 0, 0.5f));
    ExpectNear(universal->GetAxis(Joint::AI_FIRST), zoro::Vector3f(1, 0, 0));
    ExpectNear(universal->GetAxis(Joint::AI_SECOND), zoro::Vector3f(0, 1, 0));
    EXPECT_EQ(universal->GetAxis(Joint::AI_THIRD).Length(), 0.0f);

    // Turn the body by 30 degrees about the second axis.
    dMatrix3 turn;
    // pi/6 radians about world y, which is axis 2.
    dRFromAxisAndAngle(turn, 0, 1, 0, 0.5235987755982988);
    dBodySetRotation(OdeBody(body), turn);
    // Script index 1 is the second axis, counted from 0, and matches ODE's second angle converted
    // to degrees.
    EXPECT_EQ(FloatOf(Call(*universal, "getAngle", {1})),
              Joint::RadToDeg(dJointGetUniversalAngle2(id)));
    EXPECT_NEAR(std::fabs(universal->GetAngle(Joint::AI_SECOND)), 30.0f, 1e-3f);
    // A turn about axis 2 alone leaves the angle about axis 1 at zero.
    EXPECT_NEAR(universal->GetAngle(Joint::AI_FIRST), 0.0f, 1e-3f);
    EXPECT_EQ(universal->GetAngle(Joint::AI_THIRD), 0.0f);
    EXPECT_EQ(universal->GetAngleRate(Joint::AI_THIRD), 0.0f);
    // 2 rad/s about y drives only the second axis. Its script rate must equal ODE's Angle2Rate in
    // degrees.
    dBodySetAngularVel(OdeBody(body), 0, 2, 0);
    EXPECT_EQ(FloatOf(Call(*universal, "getAngleRate", {1})),
              Joint::RadToDeg(dJointGetUniversalAngle2Rate(id)));
    // A missing index, or a float where an integer is expected, is refused without a log message.
    EXPECT_TRUE(IsFalse(Call(*universal, "getAngle", {})));
    EXPECT_TRUE(IsFalse(Call(*universal, "getAngleRate", {0.5f})));
    EXPECT_TRUE(IsFalse(Call(*universal, "setAxis1", {})));
    EXPECT_EQ(TakeErrors(), "");
}

// ODE aborts a step with parallel universal axes, which a scene may leave for a while.
TEST_F(JointKindsTest, UniversalWithParallelAxesWaitsDisabled)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::UniversalJoint> universal =
        AddJoint<rizivu::UniversalJoint>("UniversalJoint", mScene);
    universal->Attach(body, gStatic);
    ForgetLog();
    // After this call the two axes are parallel, as the logged error below states.
    EXPECT_TRUE(IsTrue(Call(*universal, "setAxis1", {0.0f, 1.0f, 0.0f})));
    Step(10);
    const std::string errors = TakeErrors();
    EXPECT_EQ(errors.rfind("(UniversalJoint) ERROR: axes are parallel", 0), 0u);
    // The single newline at the very end shows the error was logged once over ten steps, not once
    // per step.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "logged once";
    EXPECT_FALSE(dJointIsEnabled(universal->GetODEJoint()));

    // Axes along y and x are no longer parallel, and the next step enables the joint again.
    EXPECT_TRUE(IsTrue(Call(*universal, "setAxis2", {1.0f, 0.0f, 0.0f})));
    Step();
    EXPECT_TRUE(dJointIsEnabled(universal->GetODEJoint()));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointKindsTest, Hinge2AxesComeWithTheAnchorOnceBothBodiesAreThere)
{
    boost::shared_ptr<rizivu::Body> wheel = AddBody("wheel", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Body> chassis = AddBody("chassis", zoro::Vector3f(0, 1, 1));
    // The turned frame sits at (0, 0, 1), rotated -90 degrees about x. Its z axis points along
    // world y, and its x axis stays along world x.
    boost::shared_ptr<rizivu::Transform> turned =
        AddTransform("turned", zoro::Vector3f(0, 0, 1), zoro::Vector3f(-90, 0, 0));
    boost::shared_ptr<rizivu::Hinge2Joint> level =
        AddJoint<rizivu::Hinge2Joint>("Hinge2Joint", mScene, "level");
    boost::shared_ptr<rizivu::Hinge2Joint> steep =
        AddJoint<rizivu::Hinge2Joint>("Hinge2Joint", turned, "steep");
    ForgetLog();

    // Before attaching, the anchor goes alone.
    EXPECT_TRUE(IsTrue(Call(*level, "setAnchor", {0.0f, 0.0f, 1.0f})));
    EXPECT_EQ(TakeErrors().rfind(
                  "(Hinge2Joint) ERROR: axes need two attached bodies: anchor set alone", 0),
              0u);

    struct Case
    {
        boost::shared_ptr<rizivu::Hinge2Joint> joint;
        float anchorZ; // joint frame; both anchors lie at (0, 0, 1) in the world
        zoro::Vector3f axis1;
        zoro::Vector3f axis2;
    };
    // level's anchor z of 1 in the scene and steep's z of 0 in the turned frame both land at world
    // (0, 0, 1). Axis 1 follows each frame's z axis and axis 2 its x axis, which gives (0, 0, 1)
    // and (0, 1, 0) for axis 1.
    const Case cases[] = {
        {level, 1.0f, zoro::Vector3f(0, 0, 1), zoro::Vector3f(1, 0, 0)},
        {steep, 0.0f, zoro::Vector3f(0, 1, 0), zoro::Vector3f(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.joint->GetName());
        c.joint->Attach(chassis, wheel);
        EXPECT_TRUE(IsTrue(Call(*c.joint, "setAnchor", {0.0f, 0.0f, c.anchorZ})));
        {
            SCOPED_TRACE("axis 1");
            ExpectNear(Read(&dJointGetHinge2Axis1, c.joint->GetODEJoint()), c.axis1);
        }
        {
            SCOPED_TRACE("axis 2");
            ExpectNear(Read(&dJointGetHinge2Axis2, c.joint->GetODEJoint()), c.axis2);
        }
        ExpectNear(Read(&dJointGetHinge2Anchor, c.joint->GetODEJoint()), zoro::Vector3f(0, 0, 1));
        // Index 5 names no body, so the anchor answered is the world origin expressed in the joint
        // frame.
        ExpectNear(c.joint->GetAnchor(static_cast<Joint::EBodyIndex>(5)),
                   c.joint->GetLocalPos(zoro::Vector3f(0, 0, 0)));
    }
    EXPECT_EQ(TakeErrors(), "");
    // Only level remains attached to chassis and wheel for the checks below.
    steep->Unlink();

    // 1 rad/s about x spins the wheel about axis 2. The rate reads 57.29578 degrees per second,
    // while the second angle reads 0, script call included.
    dBodySetAngularVel(OdeBody(wheel), 1, 0, 0);
    EXPECT_EQ(level->GetAngle(Joint::AI_SECOND), 0.0f);
    EXPECT_EQ(FloatOf(Call(*level, "getAngle", {1})), 0.0f);
    EXPECT_EQ(level->GetAngleRate(Joint::AI_SECOND),
              Joint::RadToDeg(dJointGetHinge2Angle2Rate(level->GetODEJoint())));
    EXPECT_NEAR(std::fabs(level->GetAngleRate(Joint::AI_SECOND)), 57.29578f, 1e-3f);
    EXPECT_EQ(level->GetAngleRate(Joint::AI_THIRD), 0.0f);
    EXPECT_EQ(FloatOf(Call(*level, "getAngle", {0})),
              Joint::RadToDeg(dJointGetHinge2Angle1(level->GetODEJoint())));
    EXPECT_TRUE(IsFalse(Call(*level, "getAngleRate", {})));

    // With a single body ODE cannot take axes, and a later one-body attach is refused.
    level->Attach(chassis, gStatic);
    EXPECT_EQ(dJointGetBody(level->GetODEJoint(), 1), OdeBody(wheel));
    Step(5);
    // Steps after the refused attach; the log is emptied without checking it.
    TakeErrors();
}

TEST_F(JointKindsTest, BallAndFixedHaveNoParameters)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 1));
    // The frame sits at (2, 0, 0), so the ball's frame anchor (-2, 0, 1.5) lies at world (0, 0,
    // 1.5). Index 2 gives the world origin in frame terms, (-2, 0, 0).
    boost::shared_ptr<rizivu::Transform> frame = AddTransform("frame", zoro::Vector3f(2, 0, 0));
    boost::shared_ptr<rizivu::BallJoint> ball = AddJoint<rizivu::BallJoint>("BallJoint", frame);
    ball->Attach(body, gStatic);
    // A fourth argument after the three floats is ignored rather than refused.
    EXPECT_TRUE(IsTrue(Call(*ball, "setAnchor", {-2.0f, 0.0f, 1.5f, std::string("ignored")})));
    ExpectNear(Read(&dJointGetBallAnchor, ball->GetODEJoint()), zoro::Vector3f(0, 0, 1.5f));
    ExpectNear(ball->GetAnchor(Joint::BI_FIRST), zoro::Vector3f(-2, 0, 1.5f));
    ExpectNear(ball->GetAnchor(static_cast<Joint::EBodyIndex>(2)), zoro::Vector3f(-2, 0, 0));
    // Ball parameters are accepted but not stored: bounce and parameter 3 read back 0. The max
    // speed, kept by the joint itself, reads back as set.
    EXPECT_TRUE(IsTrue(Call(*ball, "setBounce", {0, 0.5f})));
    EXPECT_EQ(FloatOf(Call(*ball, "getBounce", {0})), 0.0f);
    ball->SetParameter(3, 10.0f);
    EXPECT_EQ(ball->GetParameter(3), 0.0f);
    ball->SetJointMaxSpeed1(2.0f);
    EXPECT_EQ(ball->GetJointMaxSpeed1(), 2.0f);

    boost::shared_ptr<rizivu::FixedJoint> fixed =
        AddJoint<rizivu::FixedJoint>("FixedJoint", frame, "fixed");
    fixed->Attach(body, gStatic);
    // The fixed joint accepts setFixed and setMaxMotorForce, yet reads the motor force back as 0.
    EXPECT_TRUE(IsTrue(Call(*fixed, "setFixed", {1, 2})));
    EXPECT_TRUE(IsTrue(Call(*fixed, "setMaxMotorForce", {0, 5.0f})));
    EXPECT_EQ(FloatOf(Call(*fixed, "getMaxMotorForce", {0})), 0.0f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointKindsTest, SliderAxisIsTheFrameZAxisAtEveryAttach)
{
    boost::shared_ptr<rizivu::Body> body = AddBody("part", zoro::Vector3f(0, 0, 1));
    // Turning 90 degrees about x sends the frame's z axis to world (0, -1, 0). The later 90-degree
    // turn about y sends it to (1, 0, 0).
    boost::shared_ptr<rizivu::Transform> turned =
        AddTransform("turned", zoro::Vector3f(0, 0, 0), zoro::Vector3f(90, 0, 0));
    boost::shared_ptr<rizivu::SliderJoint> slider =
        AddJoint<rizivu::SliderJoint>("SliderJoint", turned);
    dJointID id = slider->GetODEJoint();
    // ODE itself would read a missing first body here.
    EXPECT_EQ(FloatOf(Call(*slider, "getPosition", {})), 0.0f);
    EXPECT_EQ(FloatOf(Call(*slider, "getPositionRate", {})), 0.0f);
    EXPECT_TRUE(IsTrue(Call(*slider, "attach", {std::string("/usr/scene/part/body")})));
    ExpectNear(Read(&dJointGetSliderAxis, id), zoro::Vector3f(0, -1, 0));

    turned->SetLocalRotationDeg(zoro::Vector3f(0, 90, 0));
    // Attaching again, with an empty second path for one body, takes the frame's current z axis as
    // the slider axis.
    slider->Attach(std::string("/usr/scene/part/body"), std::string(""));
    ExpectNear(Read(&dJointGetSliderAxis, id), zoro::Vector3f(1, 0, 0));

    EXPECT_TRUE(IsTrue(Call(*slider, "setLowStopPos", {0, -0.1f})));
    // The exact comparison shows the float -0.1 reaches ODE's low stop only widened to double.
    EXPECT_EQ(dJointGetSliderParam(id, dParamLoStop), static_cast<double>(-0.1f));
    EXPECT_EQ(FloatOf(Call(*slider, "getLowStopPos", {0})), -0.1f);

    EXPECT_EQ(FloatOf(Call(*slider, "getPosition", {1})), 0.0f);
    // A linear velocity of 2 along world x, the slider axis, gives a rate of magnitude 2. The
    // unmoved body keeps position 0.
    dBodySetLinearVel(OdeBody(body), 2, 0, 0);
    EXPECT_NEAR(std::fabs(FloatOf(Call(*slider, "getPositionRate", {}))), 2.0f, 1e-5f);
    EXPECT_EQ(slider->GetPositionRate(), static_cast<float>(dJointGetSliderPositionRate(id)));
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace
