// The joint effectors: command text to actions (with the exact refusal lines), motor velocities
// as ODE receives them, speed limits, waking the first body, foreign and non-finite actions, and
// one command driven end to end through game control and the agent aspect.
#include "simagentfixture.h"

#include <dazozoziz/corecontext.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <simagent/hinge2action.h>
#include <simagent/hinge2effector.h>
#include <simagent/hingeaction.h>
#include <simagent/hingeeffector.h>
#include <simagent/hingeperceptor.h>
#include <simagent/universaljointaction.h>
#include <simagent/universaljointeffector.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using rizivu::ActionObject;
using rizivu::Effector;
using rizivu::Joint;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The velocities an action carries, whatever its kind.
std::vector<float> Velocities(const boost::shared_ptr<ActionObject>& action)
{
    if (boost::shared_ptr<HingeAction> hinge = boost::dynamic_pointer_cast<HingeAction>(action))
    {
        return {hinge->GetMotorVelocity()};
    }
    if (boost::shared_ptr<Hinge2Action> hinge2 = boost::dynamic_pointer_cast<Hinge2Action>(action))
    {
        return {hinge2->GetMotorVelocity()};
    }
    if (boost::shared_ptr<UniversalJointAction> universal =
            boost::dynamic_pointer_cast<UniversalJointAction>(action))
    {
        // A universal-joint action carries two velocities, first axis then second.
        return {universal->GetMotorVelocity(Joint::AI_FIRST),
                universal->GetMotorVelocity(Joint::AI_SECOND)};
    }
    return {};
}

// Builds one joint of each kind, each with an effector whose node name ("he1", "h2e", "uj") is the
// predicate it answers to. Setup must log no error.
class JointEffectorTest : public SimAgentFixture
{
protected:
    JointEffectorTest()
    {
        mHinge = AddHinge("arm", "hinge");
        mHinge2 = AddHinge2("wheel", "hinge2");
        mUniversal = AddUniversal("hip", "universal");
        mHingeEffector = Add<HingeEffector>(mHinge, "HingeEffector", "he1");
        mHinge2Effector = Add<Hinge2Effector>(mHinge2, "Hinge2Effector", "h2e");
        mUniversalEffector =
            Add<UniversalJointEffector>(mUniversal, "UniversalJointEffector", "uj");
        EXPECT_EQ(TakeErrors(), "");
    }

    // Reads the motor velocity ODE holds for the joint, so tests can tell whether Realize reached
    // the joint and what value it set.
    static float HingeVelocity(const boost::shared_ptr<rizivu::HingeJoint>& joint)
    {
        return static_cast<float>(dJointGetHingeParam(joint->GetODEJoint(), dParamVel));
    }

    static std::vector<float>
    UniversalVelocities(const boost::shared_ptr<rizivu::UniversalJoint>& joint)
    {
        return {static_cast<float>(dJointGetUniversalParam(joint->GetODEJoint(), dParamVel)),
                static_cast<float>(dJointGetUniversalParam(joint->GetODEJoint(), dParamVel2))};
    }

    // A Hinge2 motor is read on its second axis (dParamVel2); the first axis is checked separately
    // where it matters.
    static float Hinge2Velocity(const boost::shared_ptr<rizivu::Hinge2Joint>& joint)
    {
        return static_cast<float>(dJointGetHinge2Param(joint->GetODEJoint(), dParamVel2));
    }

    boost::shared_ptr<rizivu::HingeJoint> mHinge;
    boost::shared_ptr<rizivu::Hinge2Joint> mHinge2;
    boost::shared_ptr<rizivu::UniversalJoint> mUniversal;
    boost::shared_ptr<HingeEffector> mHingeEffector;
    boost::shared_ptr<Hinge2Effector> mHinge2Effector;
    boost::shared_ptr<UniversalJointEffector> mUniversalEffector;
};

TEST_F(JointEffectorTest, PredicateIsTheNodeNameInForce)
{
    // Effectors created without a name get a default name. The predicate follows the node's
    // current name, so renaming changes what the effector answers to.
    EXPECT_EQ(New<HingeEffector>("HingeEffector")->GetName(), "hinge");
    EXPECT_EQ(New<Hinge2Effector>("Hinge2Effector")->GetName(), "hinge2");
    EXPECT_EQ(New<UniversalJointEffector>("UniversalJointEffector")->GetName(), "universaljoint");
    EXPECT_EQ(mHingeEffector->GetPredicate(), "he1");
    mHingeEffector->SetName("lle1");
    EXPECT_EQ(mHingeEffector->GetPredicate(), "lle1");
}

TEST_F(JointEffectorTest, CommandTextBecomesAnActionOrOneExactLine)
{
    struct Case
    {
        boost::shared_ptr<Effector> effector;
        std::string command;
        std::vector<float> velocities; // empty: no action
        std::string errors;
    };
    // Refusal lines must match exactly, including the trailing newline.
    const std::string hingeExpected = "ERROR: (HingeEffector) motor velocity expected\n";
    const std::string hinge2Expected = "ERROR: (Hinge2Effector) motor velocity expected\n";
    const std::string velocity1 = "ERROR: (UniversalJointEffector) motor velocity1 expected\n";
    const std::string velocity2 = "ERROR: (UniversalJointEffector) motor velocity2 expected\n";
    // Extra numbers are ignored and a non-numeric atom becomes velocity 0. A nested list, a
    // missing value, NaN, infinity and 1e39 (beyond the float range) are refused with the same
    // line. The universal effector names the first velocity it could not use, so "(uj)" reports
    // velocity1 and "(uj 1)" reports velocity2. A different predicate gives its own "invalid
    // predicate" line.
    const std::vector<Case> cases = {
        {mHingeEffector, "(he1 7)", {7}, ""},
        {mHingeEffector, "(he1 -2.5)", {-2.5f}, ""},
        {mHingeEffector, "(he1 7 8)", {7}, ""},
        {mHingeEffector, "(he1 abc)", {0}, ""},
        {mHingeEffector, "(he1 (7))", {}, hingeExpected},
        {mHingeEffector, "(he1)", {}, hingeExpected},
        {mHingeEffector, "(he2 1)", {}, "ERROR: (HingeEffector) invalid predicatehe2\n"},
        {mHingeEffector, "(he1 nan)", {}, hingeExpected},
        {mHingeEffector, "(he1 inf)", {}, hingeExpected},
        {mHingeEffector, "(he1 -inf)", {}, hingeExpected},
        {mHingeEffector, "(he1 1e39)", {}, hingeExpected},
        {mHinge2Effector, "(h2e 180)", {180}, ""},
        {mHinge2Effector, "(h2e nan)", {}, hinge2Expected},
        {mHinge2Effector, "(h2e)", {}, hinge2Expected},
        {mHinge2Effector, "(he1 1)", {}, "ERROR: (Hinge2Effector) invalid predicatehe1\n"},
        {mUniversalEffector, "(uj 1 2)", {1, 2}, ""},
        {mUniversalEffector, "(uj 1 2 3)", {1, 2}, ""},
        {mUniversalEffector, "(uj 1)", {}, velocity2},
        {mUniversalEffector, "(uj)", {}, velocity1},
        {mUniversalEffector, "(uj 1 inf)", {}, velocity2},
        {mUniversalEffector, "(uj nan 1)", {}, velocity1},
        {mUniversalEffector, "(u 1 2)", {}, "ERROR: (UniversalJointEffector) invalid predicateu\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Only GetActionObject runs here. The joint checks after the loop show that creating an
        // action never moves a joint.
        boost::shared_ptr<ActionObject> action = c.effector->GetActionObject(Command(c.command));
        EXPECT_EQ(TakeErrors(), c.errors);
        EXPECT_EQ(static_cast<bool>(action), !c.velocities.empty());
        EXPECT_EQ(Velocities(action), c.velocities);
        if (action)
        {
            // An action carries the predicate of the effector that made it.
            EXPECT_EQ(action->GetPredicate(), c.effector->GetPredicate());
        }
    }
    // Nothing reached the joints.
    EXPECT_EQ(HingeVelocity(mHinge), 0.0f);
    EXPECT_EQ(Hinge2Velocity(mHinge2), 0.0f);
    EXPECT_EQ(UniversalVelocities(mUniversal), std::vector<float>({0, 0}));
}

TEST_F(JointEffectorTest, UnboundEffectorsNeitherMakeNorRealizeActions)
{
    for (const char* kind : {"HingeEffector", "Hinge2Effector", "UniversalJointEffector"})
    {
        SCOPED_TRACE(kind);
        // Placed under the scene and not under a joint, each effector logs once that it has no
        // joint. After that it stays silent: it makes no action and fails Realize even for
        // matching actions.
        boost::shared_ptr<Effector> effector = Add<Effector>(mScene, kind, "e");
        EXPECT_EQ(TakeErrors(), std::string("(") + kind + ") ERROR: found no Joint parent\n");
        EXPECT_FALSE(effector->GetActionObject(Command("(e 1 2)")));
        EXPECT_FALSE(effector->Realize(boost::shared_ptr<ActionObject>(new HingeAction("e", 1))));
        EXPECT_FALSE(effector->Realize(
            boost::shared_ptr<ActionObject>(new UniversalJointAction("e", 1, 2))));
        EXPECT_EQ(TakeErrors(), "");
    }
}

TEST_F(JointEffectorTest, HingeVelocityIsLimitedOnlyWithASpeedLimit)
{
    struct Case
    {
        float limit; // 0: none
        float command;
        float set;
    };
    // A speed limit clamps the magnitude on both sides (7 and -7 become 5 and -5 with limit 5).
    // Velocities within the limit pass unchanged, and limit 0 means SetJointMaxSpeed1 is never
    // called, so 7 passes as 7.
    const std::vector<Case> cases = {{5, 7, 5}, {5, -7, -5}, {5, 3, 3},
                                     {5, 0, 0}, {0, 7, 7},   {0, -7, -7}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        // Each case gets its own joint and predicate name, so the effectors cannot answer to each
        // other's commands.
        const std::string name = "h" + std::to_string(index++);
        boost::shared_ptr<rizivu::HingeJoint> joint = AddHinge(name, name + "joint");
        if (c.limit > 0)
        {
            joint->SetJointMaxSpeed1(c.limit);
        }
        boost::shared_ptr<HingeEffector> effector =
            Add<HingeEffector>(joint, "HingeEffector", name);
        EXPECT_TRUE(effector->Realize(effector->GetActionObject(
            Command("(" + name + " " + std::to_string(c.command) + ")"))));
        EXPECT_EQ(HingeVelocity(joint), c.set);
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointEffectorTest, Hinge2TakesDegreesPerSecondOnItsSecondAxisUnlimited)
{
    // Limits are set on both axes, yet the velocity below is not clamped to 0.5.
    mHinge2->SetJointMaxSpeed1(0.5f);
    mHinge2->SetJointMaxSpeed2(0.5f);
    EXPECT_TRUE(mHinge2Effector->Realize(mHinge2Effector->GetActionObject(Command("(h2e 180)"))));
    // The command's 180 degrees per second reaches ODE as π radians per second, on the second axis
    // only.
    EXPECT_FLOAT_EQ(Hinge2Velocity(mHinge2), 3.1415927f);
    EXPECT_EQ(dJointGetHinge2Param(mHinge2->GetODEJoint(), dParamVel), 0);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointEffectorTest, UniversalLimitsEachAxisByItsOwnLimit)
{
    struct Case
    {
        float limit1; // 0: none
        float limit2; // 0: none
        std::vector<float> set;
    };
    // Each axis is clamped by its own limit. The command is always (1 2), so limit1 0.5 gives
    // {0.5, 2}, limit2 1.5 gives {1, 1.5}, and no limits give {1, 2}.
    const std::vector<Case> cases = {
        {0, 1.5f, {1, 1.5f}}, {0.5f, 0, {0.5f, 2}}, {0, 0, {1, 2}}, {0.5f, 1.5f, {0.5f, 1.5f}}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        const std::string name = "u" + std::to_string(index++);
        boost::shared_ptr<rizivu::UniversalJoint> joint = AddUniversal(name, name + "joint");
        if (c.limit1 > 0)
        {
            joint->SetJointMaxSpeed1(c.limit1);
        }
        if (c.limit2 > 0)
        {
            joint->SetJointMaxSpeed2(c.limit2);
        }
        boost::shared_ptr<UniversalJointEffector> effector =
            Add<UniversalJointEffector>(joint, "UniversalJointEffector", name);
        EXPECT_TRUE(effector->Realize(effector->GetActionObject(Command("(" + name + " 1 2)"))));
        EXPECT_EQ(UniversalVelocities(joint), c.set);
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointEffectorTest, OnlyAMotionWakesTheFirstBody)
{
    struct Case
    {
        boost::shared_ptr<Effector> effector;
        boost::shared_ptr<Joint> joint;
        std::string command;
        bool wakes;
    };
    // A zero velocity leaves a sleeping body asleep. Any nonzero axis wakes it, including a
    // negative one or just one of a universal joint's two axes.
    const std::vector<Case> cases = {
        {mHingeEffector, mHinge, "(he1 0)", false},
        {mHingeEffector, mHinge, "(he1 1)", true},
        {mHinge2Effector, mHinge2, "(h2e 0)", false},
        {mHinge2Effector, mHinge2, "(h2e -1)", true},
        {mUniversalEffector, mUniversal, "(uj 0 0)", false},
        {mUniversalEffector, mUniversal, "(uj 0 1)", true},
        {mUniversalEffector, mUniversal, "(uj 1 0)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        boost::shared_ptr<rizivu::Body> body = FirstBody(c.joint);
        ASSERT_TRUE(body);
        // Every case starts with the body disabled, because the cases reuse the same three joints.
        body->Disable();
        EXPECT_TRUE(c.effector->Realize(c.effector->GetActionObject(Command(c.command))));
        EXPECT_EQ(body->IsEnabled(), c.wakes);
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointEffectorTest, ForeignActionsAreRefusedWithTheirLine)
{
    struct Case
    {
        boost::shared_ptr<Effector> effector;
        boost::shared_ptr<ActionObject> action;
        std::string error;
    };
    // The wrong action kind and a null action give the same refusal line, and Realize returns
    // false.
    const std::string unknown = " cannot realize an unknown ActionObject\n";
    const std::vector<Case> cases = {
        {mHingeEffector, boost::shared_ptr<ActionObject>(new Hinge2Action("he1", 1)),
         "ERROR: (HingeEffector)" + unknown},
        {mHinge2Effector, boost::shared_ptr<ActionObject>(new HingeAction("h2e", 1)),
         "ERROR: (Hinge2Effector)" + unknown},
        {mUniversalEffector, boost::shared_ptr<ActionObject>(new HingeAction("uj", 1)),
         "ERROR: (UniversalJointtEffector)" + unknown},
        {mHingeEffector, boost::shared_ptr<ActionObject>(), "ERROR: (HingeEffector)" + unknown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(c.effector->Realize(c.action));
        EXPECT_EQ(TakeErrors(), c.error);
    }
    // The refused actions must not have set any motor velocity.
    EXPECT_EQ(HingeVelocity(mHinge), 0.0f);
    EXPECT_EQ(Hinge2Velocity(mHinge2), 0.0f);
}

// Actions built directly skip the text checks in GetActionObject. Realize must still reject NaN
// and infinite values, log nothing, and leave the body disabled. A universal action with one
// finite axis is refused as a whole, so both of its axes stay 0.
TEST_F(JointEffectorTest, NonFiniteActionsBuiltInCodeLeaveJointAndBodyAlone)
{
    struct Case
    {
        boost::shared_ptr<Effector> effector;
        boost::shared_ptr<Joint> joint;
        boost::shared_ptr<ActionObject> action;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {mHingeEffector, mHinge, boost::shared_ptr<ActionObject>(new HingeAction("he1", kNaN))},
        {mHinge2Effector, mHinge2, boost::shared_ptr<ActionObject>(new Hinge2Action("h2e", inf))},
        {mUniversalEffector, mUniversal,
         boost::shared_ptr<ActionObject>(new UniversalJointAction("uj", 1, kNaN))},
        {mUniversalEffector, mUniversal,
         boost::shared_ptr<ActionObject>(new UniversalJointAction("uj", -inf, 1))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.joint->GetName());
        FirstBody(c.joint)->Disable();
        EXPECT_FALSE(c.effector->Realize(c.action));
        EXPECT_FALSE(FirstBody(c.joint)->IsEnabled());
    }
    EXPECT_EQ(HingeVelocity(mHinge), 0.0f);
    EXPECT_EQ(Hinge2Velocity(mHinge2), 0.0f);
    EXPECT_EQ(UniversalVelocities(mUniversal), std::vector<float>({0, 0}));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointEffectorTest, ACommandTurnsTheJointThroughGameControlAndTheAgentAspect)
{
    // Game control is created at its system path and given the SexpParser and the HingeEffector
    // class, so agent 1's command text is parsed into hinge actions.
    boost::shared_ptr<rizivu::GameControlServer> gameControl =
        boost::dynamic_pointer_cast<rizivu::GameControlServer>(
            mCore->CreateContext()->New("rizivu/GameControlServer", "/sys/server/gamecontrol"));
    ASSERT_TRUE(gameControl);
    ASSERT_TRUE(gameControl->InitParser("SexpParser"));
    gameControl->InitEffector("HingeEffector");
    ASSERT_TRUE(gameControl->AgentConnect(1));
    boost::shared_ptr<rizivu::AgentAspect> aspect = gameControl->GetAgentAspect(1);
    // Drops the messages logged while setting up the server, so the checks at the end cover only
    // the command and the simulation.
    ForgetLog();

    boost::shared_ptr<rizivu::Body> body = Add<rizivu::Body>(
        AddTransform("arm", zoro::Vector3f(0, 0, 1), zoro::Vector3f(0, 0, 0), aspect),
        "rizivu/Body", "body");
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", aspect, "hinge");
    // The hinge joins the body to nothing as its second body. The motor force gives the commanded
    // velocity something to turn the body with.
    hinge->Attach(body, boost::shared_ptr<rizivu::Body>());
    hinge->SetAnchor(zoro::Vector3f(0, 0, 1));
    hinge->SetAxis(Joint::AI_THIRD);
    hinge->SetMaxMotorForce(Joint::AI_FIRST, 100);
    Add<HingeEffector>(hinge, "HingeEffector", "he1");
    Add<HingePerceptor>(hinge, "HingePerceptor", "hj1");

    // One command line must yield exactly one action, which the agent aspect then hands to the
    // matching effector.
    boost::shared_ptr<ActionObject::TList> actions = gameControl->Parse(1, "(he1 1)");
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 1u);
    EXPECT_TRUE(aspect->RealizeActions(actions));
    Step(50);
    const std::string text = Text(aspect->QueryPerceptors());
    const std::string head = "(HJ (n hj1) (ax ";
    // rfind from position 0 only matches at the start, so this checks that the perceptor text
    // begins with the hinge predicate. The angle is then read from the characters right after the
    // prefix.
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NEAR(std::stof(text.substr(head.size())), 57.3f, 3.0f) << text;
    EXPECT_EQ(TakeErrors(), "");
    EXPECT_EQ(TakeWarnings(), "");
}

} // namespace
