// The joint base: parameter numbers reaching ODE under their names, degree conversions, speed
// limits, attaching by paths with its lines and refusals, feedback, linking and unlinking, and
// joints without a world.
#include "jointfixture.h"

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/balljoint.h>
#include <rizivu/physicsserver/fixedjoint.h>
#include <rizivu/physicsserver/hinge2joint.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/sliderjoint.h>
#include <rizivu/physicsserver/universaljoint.h>

#include <gtest/gtest.h>

#include <ruby.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using rizivu::Joint;

// Pointer-to-member types that match Joint's per-axis setters and getters, so a table of rows can
// drive them.
typedef void (Joint::*TSetter)(Joint::EAxisIndex, float);
typedef float (Joint::*TGetter)(Joint::EAxisIndex) const;

// One named joint parameter: the setter and getter that take it, ODE's number for it on the first
// axis, and the values expected on both sides.
struct Mapping
{
    const char* what;
    TSetter set;
    TGetter get;
    int odeName;     // ODE's name for the first axis
    float value;     // given to the setter and read back by the getter
    // Float values are widened here with static_cast, because ODE is expected to hold the float
    // value exactly, not the nearest double to the decimal literal.
    double odeValue; // what ODE holds then
};

// The conversion is done in double and then rounded to float, matching the float precision the
// joint hands to ODE; 90 degrees comes out as 1.5707963705062866, the literal in the high stop
// row.
double Radians(double degrees)
{
    return static_cast<float>(degrees * 0.017453292519943295);
}

// These rows serve any axis that has a motor. Velocities given in degrees per second reach ODE in
// radians per second (180 gives pi at float precision), while linear velocity passes unchanged.
const std::vector<Mapping> gMotorMappings = {
    {"low stop", &Joint::SetLowStopPos, &Joint::GetLowStopPos, dParamLoStop, -0.5f, -0.5},
    {"high stop", &Joint::SetHighStopPos, &Joint::GetHighStopPos, dParamHiStop, 0.5f, 0.5},
    {"low stop in degrees", &Joint::SetLowStopDeg, &Joint::GetLowStopDeg, dParamLoStop, -30.0f,
     Radians(-30.0)},
    {"high stop in degrees", &Joint::SetHighStopDeg, &Joint::GetHighStopDeg, dParamHiStop, 90.0f,
     1.5707963705062866},
    {"linear velocity", &Joint::SetLinearMotorVelocity, &Joint::GetLinearMotorVelocity, dParamVel,
     1.5f, 1.5},
    {"angular velocity", &Joint::SetAngularMotorVelocity, &Joint::GetAngularMotorVelocity,
     dParamVel, 180.0f, Radians(180.0)},
    {"maximum force", &Joint::SetMaxMotorForce, &Joint::GetMaxMotorForce, dParamFMax, 100.0f,
     100.0},
    {"fudge factor", &Joint::SetFudgeFactor, &Joint::GetFudgeFactor, dParamFudgeFactor, 0.5f, 0.5},
    {"bounce", &Joint::SetBounce, &Joint::GetBounce, dParamBounce, 0.25f, 0.25},
    {"CFM", &Joint::SetCFM, &Joint::GetCFM, dParamCFM, 1e-4f, static_cast<double>(1e-4f)},
    {"stop ERP", &Joint::SetStopERP, &Joint::GetStopERP, dParamStopERP, 0.3f,
     static_cast<double>(0.3f)},
    {"stop CFM", &Joint::SetStopCFM, &Joint::GetStopCFM, dParamStopCFM, 1e-3f,
     static_cast<double>(1e-3f)},
};

// Only the hinge-2's first axis has suspension; the test below uses these rows there alone.
const std::vector<Mapping> gSuspensionMappings = {
    {"suspension ERP", &Joint::SetSuspensionERP, &Joint::GetSuspensionERP, dParamSuspensionERP,
     0.2f, static_cast<double>(0.2f)},
    {"suspension CFM", &Joint::SetSuspensionCFM, &Joint::GetSuspensionCFM, dParamSuspensionCFM,
     1e-3f, static_cast<double>(1e-3f)},
};

class JointTest : public JointFixture
{
protected:
    // Every mapping written on axis and read back from ODE by its name and through the getter.
    void ExpectMappings(Joint& joint, const std::vector<Mapping>& mappings, int axis,
                        dReal (*odeGet)(dJointID, int))
    {
        for (const Mapping& m : mappings)
        {
            SCOPED_TRACE(std::string(m.what) + " on axis " + std::to_string(axis));
            const Joint::EAxisIndex idx = static_cast<Joint::EAxisIndex>(axis);
            (joint.*m.set)(idx, m.value);
            EXPECT_EQ(odeGet(joint.GetODEJoint(), axis * dParamGroup + m.odeName), m.odeValue);
            EXPECT_FLOAT_EQ((joint.*m.get)(idx), m.value);
        }
        EXPECT_EQ(TakeErrors(), "");
    }

    // Accepts only a Ruby Fixnum equal to 0, which sets the integer 0 apart from 0.0 and from
    // false.
    static bool IsInteger0(const dazozoziz::GCValue& value)
    {
        return FIXNUM_P(value.Get()) && FIX2INT(value.Get()) == 0;
    }
};

TEST_F(JointTest, NamedParametersReachODEUnderTheirNames)
{
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", mScene, "hinge");
    ExpectMappings(*hinge, gMotorMappings, 0, &dJointGetHingeParam);

    boost::shared_ptr<rizivu::UniversalJoint> universal =
        AddJoint<rizivu::UniversalJoint>("UniversalJoint", mScene, "universal");
    ExpectMappings(*universal, gMotorMappings, 0, &dJointGetUniversalParam);
    ExpectMappings(*universal, gMotorMappings, 1, &dJointGetUniversalParam);

    boost::shared_ptr<rizivu::SliderJoint> slider =
        AddJoint<rizivu::SliderJoint>("SliderJoint", mScene, "slider");
    ExpectMappings(*slider, gMotorMappings, 0, &dJointGetSliderParam);

    boost::shared_ptr<rizivu::Hinge2Joint> hinge2 =
        AddJoint<rizivu::Hinge2Joint>("Hinge2Joint", mScene, "hinge2");
    // The hinge-2 takes the suspension rows on its first axis and the motor rows on its second.
    ExpectMappings(*hinge2, gSuspensionMappings, 0, &dJointGetHinge2Param);
    ExpectMappings(*hinge2, gMotorMappings, 1, &dJointGetHinge2Param);

    // The exact values the joint effectors rely on.
    hinge->SetHighStopDeg(Joint::AI_FIRST, 90.0f);
    // Exact equality: 90 degrees must survive the round trip through radians, and RadToDeg of pi/2
    // must give exactly 90.
    EXPECT_EQ(hinge->GetHighStopDeg(Joint::AI_FIRST), 90.0f);
    EXPECT_EQ(Joint::RadToDeg(1.5707963267948966), 90.0f);
}

TEST_F(JointTest, ParameterNumbersAreAxisTimes256PlusTheNumber)
{
    boost::shared_ptr<rizivu::UniversalJoint> universal =
        AddJoint<rizivu::UniversalJoint>("UniversalJoint", mScene);
    dJointID id = universal->GetODEJoint();

    // The numbers are the joint's own: 258 = 1 * 256 + 2 is the velocity on the second axis, 3 is
    // the maximum force on the first axis, and 257 = 256 + 1 is the high stop on the second axis.
    universal->SetParameter(258, 1.5f);
    EXPECT_EQ(dJointGetUniversalParam(id, dParamVel2), 1.5);
    universal->SetParameter(3, 50.0f);
    EXPECT_EQ(dJointGetUniversalParam(id, dParamFMax), 50.0);
    universal->SetMaxMotorForce(Joint::AI_SECOND, 60.0f);
    EXPECT_EQ(dJointGetUniversalParam(id, dParamFMax2), 60.0);
    // The script form takes the axis index first and then the value.
    EXPECT_TRUE(IsTrue(Call(*universal, "setHighStopPos", {1, 0.3f})));
    EXPECT_EQ(dJointGetUniversalParam(id, dParamHiStop2), static_cast<double>(0.3f));
    EXPECT_EQ(universal->GetParameter(257), 0.3f);

    // Numbers that name no parameter here: ODE 0.16's own extra numbers, negative numbers and
    // axes beyond the range that numbers can hold.
    const double loStop = dJointGetUniversalParam(id, dParamLoStop);
    const double fmax = dJointGetUniversalParam(id, dParamFMax);
    // Each of these numbers is ignored on write and reads back as 0.
    for (int parameter : {11, 12, 13, 255, -1, -256})
    {
        SCOPED_TRACE(parameter);
        universal->SetParameter(parameter, 0.25f);
        EXPECT_EQ(universal->GetParameter(parameter), 0.0f);
    }
    // Axis indices -1 and 256 are ignored both directly and from scripts; the script call still
    // answers true while storing nothing.
    universal->SetLowStopPos(static_cast<Joint::EAxisIndex>(-1), 0.1f);
    universal->SetLowStopPos(static_cast<Joint::EAxisIndex>(256), 0.1f);
    EXPECT_EQ(universal->GetLowStopPos(static_cast<Joint::EAxisIndex>(-1)), 0.0f);
    EXPECT_TRUE(IsTrue(Call(*universal, "setLowStopPos", {-1, 0.1f})));
    EXPECT_EQ(FloatOf(Call(*universal, "getLowStopPos", {-1})), 0.0f);
    EXPECT_EQ(dJointGetUniversalParam(id, dParamLoStop), loStop);
    EXPECT_EQ(dJointGetUniversalParam(id, dParamFMax), fmax);
    // The second low stop keeps ODE's default of -dInfinity, the "no stop" value.
    EXPECT_EQ(dJointGetUniversalParam(id, dParamLoStop2), -dInfinity);
    // All of these are ignored silently, with no error line.
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointTest, ValuesODECannotTakeAreRefused)
{
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", mScene);
    dJointID id = hinge->GetODEJoint();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Setting 0.4 first lets the test show that the refused infinite ERP does not overwrite it.
    hinge->SetStopERP(Joint::AI_FIRST, 0.4f);

    struct Case
    {
        const char* function;
        std::vector<boost::any> arguments;
        bool accepted;
    };
    // Infinities and NaN are refused whether given as floats or as the string "inf"; only -inf for
    // a low stop and +inf for a high stop are accepted.
    const std::vector<Case> cases = {
        {"setStopERP", {0, inf}, false},
        {"setLowStopDeg", {0, nan}, false},
        {"setMaxMotorForce", {0, std::string("inf")}, false},
        {"setHighStopPos", {0, -inf}, false},
        {"setLowStopPos", {0, inf}, false},
        {"setAngularMotorVelocity", {0, inf}, false},
        // ODE's own "no stop" on either side.
        {"setLowStopPos", {0, -inf}, true},
        {"setHighStopDeg", {0, inf}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        // An accepted call answers true and writes no line; a refused one answers false and writes
        // a line that starts with the prefix checked below.
        EXPECT_EQ(IsTrue(Call(*hinge, c.function, c.arguments)), c.accepted);
        const std::string errors = TakeErrors();
        EXPECT_EQ(errors.empty(), c.accepted) << errors;
        if (!c.accepted)
        {
            EXPECT_EQ(errors.rfind("(HingeJoint) ERROR: value ", 0), 0u) << errors;
        }
    }
    // Stop ERP is still 0.4 and the maximum force and velocity are still 0; the accepted infinite
    // stops left the same ±dInfinity defaults in place.
    EXPECT_EQ(dJointGetHingeParam(id, dParamStopERP), static_cast<double>(0.4f));
    EXPECT_EQ(dJointGetHingeParam(id, dParamFMax), 0.0);
    EXPECT_EQ(dJointGetHingeParam(id, dParamLoStop), -dInfinity);
    EXPECT_EQ(dJointGetHingeParam(id, dParamHiStop), dInfinity);
    EXPECT_EQ(dJointGetHingeParam(id, dParamVel), 0.0);
}

TEST_F(JointTest, ScriptFunctionsCheckTheirArguments)
{
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", mScene);
    // Drops the lines from creating the joint so the checks below see only their own.
    ForgetLog();
    // The five getters that answer the integer 0 on bad arguments, and two that answer false.
    for (const char* getter :
         {"getCFM", "getStopCFM", "getStopERP", "getSuspensionERP", "getSuspensionCFM"})
    {
        SCOPED_TRACE(getter);
        // Called with no arguments or with two, each of these five getters answers the integer 0;
        // with just the axis it answers a number that is not NaN.
        EXPECT_TRUE(IsInteger0(Call(*hinge, getter, {})));
        EXPECT_TRUE(IsInteger0(Call(*hinge, getter, {0, 1})));
        EXPECT_FALSE(std::isnan(FloatOf(Call(*hinge, getter, {0}))));
    }
    for (const char* getter : {"getBounce", "getHighStopDeg", "getLowStopPos", "getMaxMotorForce",
                               "getAngularMotorVelocity", "getFudgeFactor"})
    {
        SCOPED_TRACE(getter);
        // These six getters answer false with no argument or with a float axis of 1.5.
        EXPECT_TRUE(IsFalse(Call(*hinge, getter, {})));
        EXPECT_TRUE(IsFalse(Call(*hinge, getter, {1.5f})));
    }

    // Refused argument lists: none, the axis alone, an extra value, a float axis, and a bool
    // value. Each leaves the maximum force at 0.
    const std::vector<std::vector<boost::any>> badSetterArguments = {
        {}, {0}, {0, 1.0f, 2.0f}, {0.5f, 1.0f}, {0, true}};
    for (const std::vector<boost::any>& arguments : badSetterArguments)
    {
        EXPECT_TRUE(IsFalse(Call(*hinge, "setMaxMotorForce", arguments)));
    }
    EXPECT_EQ(hinge->GetMaxMotorForce(Joint::AI_FIRST), 0.0f);

    // An integer 90 is accepted as degrees; ODE receives pi/2 rounded to float, and the getter
    // gives back exactly 90.
    EXPECT_TRUE(IsTrue(Call(*hinge, "setLowStopDeg", {0, 90})));
    EXPECT_EQ(dJointGetHingeParam(hinge->GetODEJoint(), dParamLoStop), 1.5707963705062866);
    EXPECT_EQ(FloatOf(Call(*hinge, "getLowStopDeg", {0})), 90.0f);
    // The axis given as the string "0" is accepted; 57.29577951308232 degrees per second is 1
    // rad/s.
    EXPECT_TRUE(
        IsTrue(Call(*hinge, "setAngularMotorVelocity", {std::string("0"), 57.29577951308232})));
    EXPECT_FLOAT_EQ(static_cast<float>(dJointGetHingeParam(hinge->GetODEJoint(), dParamVel)), 1.0f);

    // Speed limits: magnitudes in rad/s, never cleared; scripts give finite values only.
    hinge->SetJointMaxSpeed1(-3.0f);
    // A negative limit is stored as its magnitude, 3, and turns on only the first limit.
    EXPECT_EQ(hinge->GetJointMaxSpeed1(), 3.0f);
    EXPECT_TRUE(hinge->IsLimitJointMaxSpeed1());
    EXPECT_FALSE(hinge->IsLimitJointMaxSpeed2());
    // Zero is a valid limit: it turns on the second limit with value 0.
    EXPECT_TRUE(IsTrue(Call(*hinge, "setJointMaxSpeed2", {0})));
    EXPECT_TRUE(hinge->IsLimitJointMaxSpeed2());
    EXPECT_EQ(hinge->GetJointMaxSpeed2(), 0.0f);
    // A NaN and a two-value list are both refused, and the first limit keeps its 3.
    EXPECT_TRUE(
        IsFalse(Call(*hinge, "setJointMaxSpeed1", {std::numeric_limits<float>::quiet_NaN()})));
    EXPECT_TRUE(IsFalse(Call(*hinge, "setJointMaxSpeed1", {1.0f, 2.0f})));
    EXPECT_EQ(hinge->GetJointMaxSpeed1(), 3.0f);
    // Speed limits have setters in the script command set but no getter.
    EXPECT_FALSE(hinge->GetClass()->SupportsCommand("getJointMaxSpeed1"));
    // Throws away the lines the refused calls may have written, without checking them.
    TakeErrors();
}

TEST_F(JointTest, AttachByPathsLogsBothSides)
{
    boost::shared_ptr<rizivu::Body> first = AddBody("first", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Body> second = AddBody("second", zoro::Vector3f(0, 0, 2));
    boost::shared_ptr<rizivu::Transform> holder = AddTransform("holder", zoro::Vector3f(0, 0, 0));
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", holder);
    // The log shows body paths with a trailing slash, unlike the paths given to attach.
    const std::string firstPath = "/usr/scene/first/body/";
    const std::string secondPath = "/usr/scene/second/body/";
    ForgetLog();

    struct Case
    {
        const char* what;
        std::vector<boost::any> paths;
        dBodyID body1;
        dBodyID body2;
        std::string debug;
        std::string errors;
    };
    const std::string statics = "<static environment>";
    // Zero paths leave both sides static and one path leaves the second side static; relative
    // paths are resolved from the joint under holder, so "../../" reaches /usr/scene. Unknown
    // paths and non-bodies log an error and leave that side static.
    const std::vector<Case> cases = {
        {"both static",
         {},
         nullptr,
         nullptr,
         "(Joint) Attaching '" + statics + "' to '" + statics + "\n",
         ""},
        {"one path: the first body",
         {std::string("/usr/scene/first/body")},
         OdeBody(first),
         nullptr,
         "(Joint) Attaching '" + firstPath + "' to '" + statics + "\n",
         ""},
        {"relative paths from the joint",
         {std::string("../../second/body"), std::string("../../first/body")},
         OdeBody(second),
         OdeBody(first),
         "(Joint) Attaching '" + secondPath + "' to '" + firstPath + "\n",
         ""},
        {"empty path is static without a line",
         {std::string(""), std::string("/usr/scene/first/body")},
         nullptr,
         OdeBody(first),
         "(Joint) Attaching '" + statics + "' to '" + firstPath + "\n",
         ""},
        {"unknown path",
         {std::string("/usr/scene/nothing"), std::string("/usr/scene/second/body")},
         nullptr,
         OdeBody(second),
         "",
         "(Joint) ERROR: cannot find node '/usr/scene/nothing'\n"},
        {"not a body",
         {std::string("/usr/scene/first")},
         nullptr,
         nullptr,
         "",
         "(Joint) ERROR: node '/usr/scene/first' is not a Body node \n"},
        {"a number is read as its text",
         {5},
         nullptr,
         nullptr,
         "",
         "(Joint) ERROR: cannot find node '5'\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // attach answers true in every case here, even when it logs an error.
        EXPECT_TRUE(IsTrue(Call(*hinge, "attach", c.paths)));
        EXPECT_EQ(dJointGetBody(hinge->GetODEJoint(), 0), c.body1);
        EXPECT_EQ(dJointGetBody(hinge->GetODEJoint(), 1), c.body2);
        EXPECT_EQ(OdeBody(hinge->GetBody(Joint::BI_FIRST)), c.body1);
        EXPECT_EQ(OdeBody(hinge->GetBody(Joint::BI_SECOND)), c.body2);
        const std::string debug = TakeDebug();
        // When c.debug is empty, find returns 0, so the error cases do not check the debug log at
        // all.
        EXPECT_NE(debug.find(c.debug), std::string::npos) << debug;
        EXPECT_EQ(TakeErrors(), c.errors);
    }

    // Bad argument lists attach nothing.
    hinge->Attach(first, second);
    for (const std::vector<boost::any>& paths :
         {std::vector<boost::any>{std::string("a"), std::string("b"), std::string("c")},
          std::vector<boost::any>{true}})
    {
        // Three paths and a bool are both refused with false.
        EXPECT_TRUE(IsFalse(Call(*hinge, "attach", paths)));
    }
    EXPECT_EQ(dJointGetBody(hinge->GetODEJoint(), 0), OdeBody(first));
    EXPECT_EQ(dJointGetBody(hinge->GetODEJoint(), 1), OdeBody(second));
    EXPECT_EQ(hinge->GetBody(Joint::BI_SECOND), second);
    // Body index 2 names no body and gives an empty pointer.
    EXPECT_FALSE(hinge->GetBody(static_cast<Joint::EBodyIndex>(2)));
    EXPECT_TRUE(Joint::AreConnected(first, second));
    // The hinge is the only joint between the two bodies, so leaving out hinge joints leaves them
    // unconnected; a null body is never connected.
    EXPECT_FALSE(Joint::AreConnectedExcluding(first, second, dJointTypeHinge));
    EXPECT_FALSE(Joint::AreConnected(first, boost::shared_ptr<rizivu::Body>()));
}

TEST_F(JointTest, AttachRefusesWhatODECannotTake)
{
    boost::shared_ptr<rizivu::Body> first = AddBody("first", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Body> second = AddBody("second", zoro::Vector3f(0, 1, 1));
    // A second scene with its own World, so stranger's ODE body belongs to a different ODE world.
    boost::shared_ptr<rizivu::Scene> other = AddScene("/usr/other");
    Add<rizivu::World>(other, "rizivu/World", "world");
    boost::shared_ptr<rizivu::Body> stranger = Add<rizivu::Body>(
        Add<rizivu::Transform>(other, "rizivu/Transform", "part"), "rizivu/Body", "body");
    ASSERT_TRUE(OdeBody(stranger));

    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", mScene, "hinge");
    boost::shared_ptr<rizivu::Hinge2Joint> hinge2 =
        AddJoint<rizivu::Hinge2Joint>("Hinge2Joint", mScene, "hinge2");
    // The current attachments below are what every refused case must leave in place.
    hinge->Attach(first, boost::shared_ptr<rizivu::Body>());
    hinge2->Attach(first, second);
    ForgetLog();

    struct Case
    {
        const char* what;
        boost::shared_ptr<Joint> joint;
        std::vector<boost::any> paths;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"the same body twice",
         hinge,
         {std::string("/usr/scene/second/body"), std::string("/usr/scene/second/body")},
         "(HingeJoint) ERROR: cannot attach body '/usr/scene/second/body/' to itself"},
        {"a body of another world",
         hinge,
         {std::string("/usr/other/part/body"), std::string("")},
         "(HingeJoint) ERROR: body '/usr/other/part/body/' belongs to another world"},
        {"a hinge-2 with one body",
         hinge2,
         {std::string("/usr/scene/second/body")},
         "(Hinge2Joint) ERROR: a hinge-2 joint needs two bodies or none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each refusal answers false, starts its error with the expected text, and logs no
        // Attaching line.
        EXPECT_TRUE(IsFalse(Call(*c.joint, "attach", c.paths)));
        EXPECT_EQ(TakeErrors().rfind(c.error, 0), 0u);
        EXPECT_EQ(TakeDebug().find("Attaching"), std::string::npos);
    }
    EXPECT_EQ(dJointGetBody(hinge->GetODEJoint(), 0), OdeBody(first));
    EXPECT_EQ(dJointGetBody(hinge->GetODEJoint(), 1), nullptr);
    EXPECT_EQ(dJointGetBody(hinge2->GetODEJoint(), 0), OdeBody(first));
    EXPECT_EQ(dJointGetBody(hinge2->GetODEJoint(), 1), OdeBody(second));
    // Three steps with the unchanged joints write no errors.
    Step(3);
    EXPECT_EQ(TakeErrors(), "");
    // Removes the second scene and its world so that later tests do not see them.
    other->UnlinkChildren();
    other->Unlink();
}

TEST_F(JointTest, LinkingMakesTheJointInTheSceneWorld)
{
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", mScene);
    dJointID id = hinge->GetODEJoint();
    ASSERT_TRUE(id);
    // The ODE joint's user data points back at the node, which lets GetJoint map an ID to its
    // node; a null ID gives an empty pointer.
    EXPECT_EQ(dJointGetData(id), hinge.get());
    EXPECT_EQ(Joint::GetJoint(id), hinge);
    EXPECT_EQ(hinge->GetType(), dJointTypeHinge);
    EXPECT_FALSE(Joint::GetJoint(nullptr));
    // New gives an empty pointer for the base class rizivu/Joint.
    EXPECT_FALSE(New<Joint>("rizivu/Joint"));

    // An ODE joint that no node owns.
    dJointID bare = dJointCreateBall(mWorld->GetODEWorld(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Joint::GetJoint(bare));
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                  "ERROR: (Joint) no joint found for dJointID 0x", 0),
              0u);
    dJointDestroy(bare);

    // Unlinking removes the ODE joint, so the ID reads null and the type becomes dJointTypeNone.
    hinge->Unlink();
    EXPECT_FALSE(hinge->GetODEJoint());
    EXPECT_EQ(hinge->GetType(), dJointTypeNone);
}

TEST_F(JointTest, FeedbackRecordsAreLentToODEAndTakenBack)
{
    mWorld->SetGravity(zoro::Vector3f(0, 0, -9.81f));
    boost::shared_ptr<rizivu::Body> body = AddBody("weight", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::FixedJoint> fixed =
        AddJoint<rizivu::FixedJoint>("FixedJoint", mScene);
    fixed->Attach(body, boost::shared_ptr<rizivu::Body>());
    fixed->SetFixed();

    // Before feedback is on, force and torque read zero for both bodies.
    EXPECT_FALSE(fixed->FeedBackEnabled());
    for (Joint::EBodyIndex idx : {Joint::BI_FIRST, Joint::BI_SECOND})
    {
        EXPECT_EQ(fixed->GetFeedbackForce(idx).Length(), 0.0f);
        EXPECT_EQ(fixed->GetFeedbackTorque(idx).Length(), 0.0f);
    }
    // Enabling lends ODE a record; enabling a second time keeps that same record, as the pointer
    // comparison shows.
    fixed->EnableFeedback(true);
    dJointFeedback* record = dJointGetFeedback(fixed->GetODEJoint());
    ASSERT_TRUE(record);
    fixed->EnableFeedback(true);
    EXPECT_EQ(dJointGetFeedback(fixed->GetODEJoint()), record);
    EXPECT_TRUE(fixed->FeedBackEnabled());

    Step();
    // The joint holds the 1 kg body against gravity.
    EXPECT_NEAR(fixed->GetFeedbackForce(Joint::BI_FIRST)[2], 9.81f, 0.1f);
    // Body index 2 reads as zero force even while feedback is on.
    EXPECT_EQ(fixed->GetFeedbackForce(static_cast<Joint::EBodyIndex>(2)).Length(), 0.0f);

    // Once feedback is off, the force reads zero again, even though a step has run.
    fixed->EnableFeedback(false);
    EXPECT_FALSE(fixed->FeedBackEnabled());
    EXPECT_EQ(fixed->GetFeedbackForce(Joint::BI_FIRST).Length(), 0.0f);

    // Unlinking while feedback is on also switches feedback off and removes the ODE joint.
    fixed->EnableFeedback(true);
    fixed->Unlink();
    EXPECT_FALSE(fixed->FeedBackEnabled());
    EXPECT_FALSE(fixed->GetODEJoint());
}

// A joint dropped while linked never unlinks; ODE must not keep writing into its record.
TEST_F(JointTest, JointDestroyedWithoutUnlinkLeavesODESafe)
{
    mWorld->SetGravity(zoro::Vector3f(0, 0, -9.81f));
    boost::shared_ptr<rizivu::Body> body = AddBody("weight", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Transform> holder = AddTransform("holder", zoro::Vector3f(0, 0, 0));
    // The ID is kept outside the block so it can still be inspected once the test's own pointer to
    // the joint is gone.
    dJointID id = nullptr;
    {
        boost::shared_ptr<rizivu::FixedJoint> fixed =
            AddJoint<rizivu::FixedJoint>("FixedJoint", holder);
        fixed->Attach(body, boost::shared_ptr<rizivu::Body>());
        fixed->EnableFeedback(true);
        id = fixed->GetODEJoint();
    }
    // Unlinking the holder alone runs no hook below it; dropping it destroys the joint node.
    holder->Unlink();
    holder.reset();
    // The ODE joint still answers through the old ID, but it has neither a feedback record nor a
    // node pointer, and the three steps below are expected to run with it still in the world.
    EXPECT_EQ(dJointGetFeedback(id), nullptr);
    EXPECT_EQ(dJointGetData(id), nullptr);
    Step(3);
}

TEST_F(JointTest, WithoutAWorldEverythingReadsZero)
{
    boost::shared_ptr<rizivu::Scene> bare = AddScene("/usr/bare");
    ForgetLog();
    // The scene has no World, so linking the joint logs the missing World and creates no ODE
    // joint.
    boost::shared_ptr<rizivu::HingeJoint> hinge = AddJoint<rizivu::HingeJoint>("HingeJoint", bare);
    EXPECT_EQ(TakeErrors(), "(ODEObject) ERROR: found no World node\n");
    EXPECT_FALSE(hinge->GetODEJoint());

    // attach is refused with its own error line.
    EXPECT_TRUE(IsFalse(Call(*hinge, "attach", {})));
    EXPECT_EQ(TakeErrors(), "(Joint) ERROR: Attach called with uninitialized ODE joint\n");
    // Setters still answer true but store nothing, so the maximum force reads back as 0.
    EXPECT_TRUE(IsTrue(Call(*hinge, "setMaxMotorForce", {0, 10.0f})));
    EXPECT_EQ(FloatOf(Call(*hinge, "getMaxMotorForce", {0})), 0.0f);
    EXPECT_TRUE(IsTrue(Call(*hinge, "setAnchor", {1.0f, 2.0f, 3.0f})));
    EXPECT_TRUE(IsTrue(Call(*hinge, "setAxis", {2})));
    // Anchor, axis, angle and angle rate all read zero, and feedback cannot be switched on.
    EXPECT_EQ(hinge->GetAnchor(Joint::BI_FIRST).Length(), 0.0f);
    EXPECT_EQ(hinge->GetAxis().Length(), 0.0f);
    EXPECT_EQ(FloatOf(Call(*hinge, "getAngle", {})), 0.0f);
    EXPECT_EQ(hinge->GetAngleRate(), 0.0f);
    hinge->EnableFeedback(true);
    EXPECT_FALSE(hinge->FeedBackEnabled());
    EXPECT_FALSE(hinge->GetBody(Joint::BI_FIRST));
    // None of the calls since the attach refusal wrote an error line.
    EXPECT_EQ(TakeErrors(), "");
    // Removes the bare scene so that later tests do not see it.
    bare->UnlinkChildren();
    bare->Unlink();
}

} // namespace
