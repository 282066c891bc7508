/*
 * Tests the shared rules of the Action base through ProbeSkill, a subclass whose Execute runs a
 * lambda the test supplies. The fixture links ProbeSkill below an agent that has a world model.
 * Each test sets joint angles and their four-sample histories with fixture helpers and runs one
 * cycle with Cycle. It then checks the command string, often split per joint name by Elements.
 * Covered are the speed rules, how speeds are cut and printed, leg mirroring, out-of-range joint
 * ids, binding to the agent's partner nodes, the script call and TurnNeck's head control.
 */
#include "skillfixture.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/utils/kinematics.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <sexpparser/sexpparser.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

// A skill whose cycle is whatever the test gives it, with the base's rules in reach.
class ProbeSkill : public Action
{
public:
    // Runs the test's body, if one is set, as the skill's work for this cycle; without a body,
    // nothing is set, and the all-zero test pins the command that results.
    void Execute() override
    {
        if (body)
        {
            body(*this);
        }
    }
    // Parameters are ignored, so a test drives the probe only through body and the exposed
    // members.
    void SetParam(const boost::any& /*param*/) override {}

    using Action::CalculateVel;
    using Action::CalculateVel2;
    using Action::CalculateVel3;
    using Action::CalculateVelFn;
    using Action::CalculateVelFn2;
#if TESMAR_HAS_KICKOFF
    using Action::CalculateVelX;
#endif
    using Action::DescendBody;

    // Replaced freely between cycles; a lambda should capture by value, as SendSpeed does, because
    // it runs later inside Cycle.
    std::function<void(ProbeSkill&)> body;
};

// Declares ProbeSkill with Action as its base class, so the core creates and binds it like any
// real skill.
class Class_ProbeSkill : public dazozoziz::ConcreteClass<ProbeSkill>
{
public:
    Class_ProbeSkill() : dazozoziz::ConcreteClass<ProbeSkill>("ProbeSkill") { DefineClass(); }
    void DefineClass() override { DefineBaseClass("Action"); }
};

// The 22 elements come in fixed order: leg pairs lle/rle 1–6, then arm pairs lae/rae 1–4, then he2
// and he1. A zero he1 prints as -0 because the printed head-pan speed has its sign flipped, as the
// he1 cases further down show.
const char* const kAllZero = "(lle1 0)(rle1 0)(lle2 0)(rle2 0)(lle3 0)(rle3 0)(lle4 0)(rle4 0)"
                             "(lle5 0)(rle5 0)(lle6 0)(rle6 0)(lae1 0)(rae1 0)(lae2 0)(rae2 0)"
                             "(lae3 0)(rae3 0)(lae4 0)(rae4 0)(he2 0)(he1 -0)";

class ActionTest : public SkillFixture
{
protected:
    ActionTest()
    {
        mCore->RegisterClassObject(new Class_ProbeSkill(), gTeamName + "/");
        // The probe is linked under the fixture's own agent, so mWM is the fixture's mModel, which
        // BindsTheNodesOfItsOwnAgent contrasts.
        mSkill = LinkSkill<ProbeSkill>("ProbeSkill");
    }

    // The command of one cycle whose body sets the speed of one joint to v.
    std::string SendSpeed(JointID id, float v)
    {
        mSkill->body = [id, v](ProbeSkill& s) { s.mJVel[id] = v; };
        return Cycle(*mSkill);
    }

    boost::shared_ptr<ProbeSkill> mSkill;
};

TEST_F(ActionTest, SkillThatSetsNothingSendsTwentyTwoZeros)
{
    EXPECT_EQ(Cycle(*mSkill), kAllZero);
    // Mirroring only exchanges the legs, so an all-zero command stays identical.
    mSkill->mUseMirror = true;
    EXPECT_EQ(Cycle(*mSkill), kAllZero);
}

TEST_F(ActionTest, RulePWrapsLimitsAndCuts)
{
    struct Case
    {
        float cur, target, maxVel;
        const char* printed;
    };
    // Worked case: from -170 to 170 the raw error is 340, which wraps to -20 degrees. That is
    // -0.349 rad, and the expected -3.49 means the speed is ten times the radian error. Likewise
    // 180 degrees gives 10π = 31.4159, and the 100-degree cap gives 17.453.
    const Case cases[] = {
        {-170.0f, 170.0f, 100.0f, "-3.49"}, // wraps to -20
        {0.0f, 180.0f, 200.0f, "31.415"},   // 180 itself stays
        {0.0f, -180.0f, 200.0f, "-31.415"},
        {0.0f, 180.0f, 100.0f, "17.453"},   // limited to 100 degrees
        {0.0f, 30.0f, 0.0f, "0"},           // maxVel 0 gives no speed
    };
    for (const Case& c : cases)
    {
        const float v = mSkill->CalculateVelFn(c.cur, c.target, c.maxVel);
        // The printed text is cut, not rounded: 31.4159 prints as 31.415 and 17.4533 as 17.453.
        EXPECT_EQ(Elements(SendSpeed(JID_LLEG_1, v))["lle1"], c.printed)
            << c.cur << " -> " << c.target << " max " << c.maxVel;
    }
    // The unprinted float is pinned exactly, so the rule's own arithmetic is checked apart from
    // the printing.
    EXPECT_EQ(mSkill->CalculateVelFn(-170.0f, 170.0f, 100.0f), -3.4906583f);
}

TEST_F(ActionTest, NegativeMaxVelWritesToStandardErrorAndGivesZero)
{
    // A joint angle is set so that CalculateVel2, which reads the current angle after StartCycle,
    // has a real reading to start from.
    SetJoint(JID_LLEG_3, 10.0f);
    mSkill->StartCycle();
    testing::internal::CaptureStderr();
    EXPECT_EQ(mSkill->CalculateVelFn(0.0f, 50.0f, -1.0f), 0.0f);
    EXPECT_EQ(mSkill->CalculateVel2(JID_LLEG_3, 50.0f, -1.0f), 0.0f);
    // Both rules report to standard error with the same "(CalculateVel)" prefix, trailing space
    // included. The empty TakeErrors below shows nothing reaches the fixture's logger.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(CalculateVel) maxVel < 0 \n(CalculateVel) maxVel < 0 \n");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ActionTest, IntegralRulesWeighThePresentAndTheLastFourSamples)
{
    mSkill->StartCycle();
    // A constant error of 1 degree in all five samples.
    SetHistory(JID_LLEG_1, {-1.0f, -1.0f, -1.0f, -1.0f});
    // The integral rule is linear in the error, so 0.2016889 is its speed per degree of steady
    // error with these arguments; the wrapped case below checks exactly -10 times it.
    EXPECT_FLOAT_EQ(mSkill->CalculateVelFn2(JID_LLEG_1, -1.0f, 0.0f, 10.0f), 0.2016889f);
    EXPECT_EQ(Elements(SendSpeed(JID_LLEG_1, 0.2016889f))["lle1"], "0.201");

    // The right leg's history is untouched and reads 0, so only the present error of -90 degrees
    // feeds rule 3.
    mSkill->body = [](ProbeSkill& s) { s.CalculateVel3(JID_RLEG_1, -90.0f, 100.0f); };
    EXPECT_EQ(Elements(Cycle(*mSkill))["rle1"], "-23.575");

    // Wrapped errors: 350 degrees of error count as -10 in every sample.
    SetHistory(JID_LLEG_1, {-175.0f, -175.0f, -175.0f, -175.0f});
    // From -175 to 175 the error is 350, wrapped to -10, and every history sample wraps the same
    // way.
    EXPECT_FLOAT_EQ(mSkill->CalculateVelFn2(JID_LLEG_1, -175.0f, 175.0f, 10.0f),
                    -10.0f * 0.2016889f);
}

#if TESMAR_HAS_KICKOFF
TEST_F(ActionTest, RuleXTakesItsGainsFromKpAndTi)
{
    // Only the present sample has an error (1 degree): the speed is A in radians.
    SetHistory(JID_LLEG_2, {1.0f, 1.0f, 1.0f, 1.0f});
    mSkill->StartCycle();
    // The two EXPECTs show that CalculateVelX both returns the speed and stores it in mJVel for
    // that joint.
    const float v = mSkill->CalculateVelX(JID_LLEG_2, 1.0f, 5.0f, 8.0f, 180.0f);
    EXPECT_EQ(v, static_cast<float>(8.000889f * 0.017453292519943295));
    EXPECT_EQ(mSkill->mJVel[JID_LLEG_2], v);
}
#endif

TEST_F(ActionTest, SpeedsAreCutToThreeDecimalsAndNeverPrintedNonFinite)
{
    struct Case
    {
        JointID id;
        float v;
        const char* element;
        const char* printed;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Legs print 0 for a tiny negative speed, not -0, and NaN or -inf print 0. A huge value prints
    // as 2.14748e+06 instead of a non-finite number. The head pan (he1) prints every speed with
    // its sign flipped, including NaN as -0.
    const Case cases[] = {
        {JID_LLEG_1, 15.707964f, "lle1", "15.707"},
        {JID_LLEG_1, 0.00002f, "lle1", "0"},
        {JID_RLEG_4, -0.0004f, "rle4", "0"}, // a negative leg speed that cuts to 0
        {JID_LARM_2, nan, "lae2", "0"},
        {JID_LARM_2, -inf, "lae2", "0"},
        {JID_HEAD_2, 1e30f, "he2", "2.14748e+06"}, // saturates
        {JID_HEAD_1, nan, "he1", "-0"},
        {JID_HEAD_1, 3.4906583f, "he1", "-3.49"},
        {JID_HEAD_1, -3.4906583f, "he1", "3.49"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Elements(SendSpeed(c.id, c.v))[c.element], c.printed) << c.v;
    }
}

TEST_F(ActionTest, DescendBodyCrouchesBothLegs)
{
    // DescendBody gives both legs the same hip, knee and ankle pitch speeds (joints 3 to 5); with
    // a factor of 1 the other joints stay at 0.
    mSkill->body = [](ProbeSkill& s) { s.DescendBody(1.0f); };
    EXPECT_EQ(Cycle(*mSkill), "(lle1 0)(rle1 0)(lle2 0)(rle2 0)(lle3 6.911)(rle3 6.911)"
                              "(lle4 -11.387)(rle4 -11.387)(lle5 6.221)(rle5 6.221)(lle6 0)"
                              "(rle6 0)(lae1 0)(rae1 0)(lae2 0)(rae2 0)(lae3 0)(rae3 0)(lae4 0)"
                              "(rae4 0)(he2 0)(he1 -0)");
}

TEST_F(ActionTest, MirroringExchangesLegsOnly)
{
    // With mirroring on, angle reads are exchanged too: the left hip's 10 degrees is read back as
    // JID_RLEG_3, while the arm's 20 degrees keeps its own id.
    SetJoint(JID_LLEG_3, 10.0f);
    SetJoint(JID_LARM_1, 20.0f);
    mSkill->mUseMirror = true;
    mSkill->body = [](ProbeSkill& s) {
        s.mJVel[JID_RLEG_3] = 1.5f;
        s.mJVel[JID_LARM_2] = 2.5f;
    };
    std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
    EXPECT_EQ(e["lle3"], "1.5");
    EXPECT_EQ(e["rle3"], "0");
    EXPECT_EQ(e["lae2"], "2.5");
    EXPECT_EQ(e["rae2"], "0");
    EXPECT_EQ(mSkill->GetJointAngle(JID_RLEG_3), 10.0f);
    EXPECT_EQ(mSkill->GetJointAngle(JID_LLEG_3), 0.0f);
    EXPECT_EQ(mSkill->GetJointAngle(JID_LARM_1), 20.0f);
}

TEST_F(ActionTest, MirroredIntegralRuleReadsThePartnerLegsHistory)
{
    // With mirroring on, JID_RLEG_3 must give exactly the plain JID_LLEG_3 result, so the history
    // is read from the exchanged leg as well as the angle.
    SetHistory(JID_LLEG_3, {1.0f, 2.0f, 3.0f, 4.0f});
    mSkill->StartCycle();
    const float plain = mSkill->CalculateVelFn2(JID_LLEG_3, 0.0f, 30.0f, 10.0f);
    mSkill->mUseMirror = true;
    // StartCycle is run again after mUseMirror changes, so the cycle's readings are taken with the
    // new setting.
    mSkill->StartCycle();
    EXPECT_EQ(mSkill->CalculateVelFn2(JID_RLEG_3, 0.0f, 30.0f, 10.0f), plain);
    // Arms have no partner: their own history, mirrored or not.
    SetHistory(JID_LARM_1, {1.0f, 2.0f, 3.0f, 4.0f});
    mSkill->mUseMirror = false;
    const float arm = mSkill->CalculateVelFn2(JID_LARM_1, 0.0f, 30.0f, 10.0f);
    mSkill->mUseMirror = true;
    EXPECT_EQ(mSkill->CalculateVelFn2(JID_LARM_1, 0.0f, 30.0f, 10.0f), arm);
}

TEST_F(ActionTest, FallTestAndJointAnglesOutOfRange)
{
    // The first argument decides: below -10 is a front fall and above 10 is a back fall, with ±10
    // itself counting as no fall. A second argument of 50 or -90 changes nothing.
    EXPECT_EQ(IsFalling(-10.001f, 0.0f), FALL_FRONT);
    EXPECT_EQ(IsFalling(-10.0f, 50.0f), NO_FALL);
    EXPECT_EQ(IsFalling(10.0f, -90.0f), NO_FALL);
    EXPECT_EQ(IsFalling(10.5f, 0.0f), FALL_BACK);
    mSkill->StartCycle();
    // Joint ids 0 and 23 are out of range and read as -1000. Kinematics indices outside 0–5 give
    // the same sentinel.
    EXPECT_EQ(mSkill->GetJointAngle(0), -1000.0f);
    EXPECT_EQ(mSkill->GetJointAngle(23), -1000.0f);
    EXPECT_EQ(mSkill->GetIKJAngle(-1, true), -1000.0f);
    EXPECT_EQ(mSkill->GetIKJVel(6, false), -1000.0f);
}

TEST_F(ActionTest, KinematicsSpeedsGoToOneLeg)
{
    for (int i = 0; i < 6; ++i)
    {
        // The right leg's kinematics speeds are set to 0.5, 1.0, … 3.0 so that each of rle1–rle6
        // shows a distinct value.
        mSkill->mIKJVelRight[i] = 0.5f * static_cast<float>(i + 1);
    }
    // ApplyIKJVel(false) copies the right table onto rle1–rle6; the left leg and GetIKJVel(…,
    // true) stay 0.
    mSkill->body = [](ProbeSkill& s) { s.ApplyIKJVel(false); };
    std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
    const char* const right[] = {"rle1", "rle2", "rle3", "rle4", "rle5", "rle6"};
    const char* const expected[] = {"0.5", "1", "1.5", "2", "2.5", "3"};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(e[right[i]], expected[i]) << right[i];
    }
    EXPECT_EQ(e["lle1"], "0");
    EXPECT_EQ(mSkill->GetIKJVel(5, false), 3.0f);
    EXPECT_EQ(mSkill->GetIKJVel(5, true), 0.0f);
}

TEST_F(ActionTest, LocalVectorFollowsTheFormula)
{
    // Turning (1, 2) by 90 gives (2, 1), and by 0 gives (1, -2): at 0 the y component is negated,
    // not kept.
    const zoro::Vector2f turned = CalculateLocalVecFn(zoro::Vector2f(1.0f, 2.0f), 90.0f);
    EXPECT_NEAR(turned[0], 2.0f, 1e-6f);
    EXPECT_NEAR(turned[1], 1.0f, 1e-6f);
    const zoro::Vector2f straight = CalculateLocalVecFn(zoro::Vector2f(1.0f, 2.0f), 0.0f);
    EXPECT_EQ(straight[0], 1.0f);
    EXPECT_EQ(straight[1], -2.0f);
}

TEST_F(ActionTest, BindsTheNodesOfItsOwnAgent)
{
    // Agent 7 gets its own world model, opponent model and kinematics before the skill, so the
    // skill can bind to them when it is created.
    boost::shared_ptr<WorldModel> model = LinkModel(AgentPath(7) + "/worldmodel");
    LinkNode("OppModel", "oppmodel", 7);
    LinkNode("Kinematics", "kinematics", 7);
    boost::shared_ptr<ProbeSkill> skill =
        boost::dynamic_pointer_cast<ProbeSkill>(LinkNode("ProbeSkill", "probe", 7));
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->mWM, model);
    EXPECT_EQ(skill->mOppModel, mCore->Get(AgentPath(7) + "/oppmodel"));
    EXPECT_EQ(skill->mIK, mCore->Get(AgentPath(7) + "/kinematics"));
    // Binding goes by the skill's own agent path, never to the fixture's world model.
    EXPECT_NE(skill->mWM, mModel);
}

// A core of its own that logs its errors to standard error, with the agent node holding only the
// partners named, and a skill linked below it.
void LinkSkillBeside(bool worldModel, bool oppModel, bool kinematics)
{
    // Construct hands the core a pointer to itself. The classes use the prefix "tesmar/" and the
    // agent is "tesmar2", so this core has nothing in common with the fixture's.
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    core->RegisterClassObject(new Class_SexpParser(), "");
    core->RegisterClassObject(new Class_Action(), "");
    core->RegisterClassObject(new Class_WorldModel(), "tesmar/");
    core->RegisterClassObject(new Class_OppModel(), "tesmar/");
    core->RegisterClassObject(new Class_Kinematics(), "tesmar/");
    core->RegisterClassObject(new Class_ProbeSkill(), "tesmar/");
    const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
    const std::string agent = "/sys/server/tesmar2/";
    if (worldModel)
    {
        context->New("tesmar/WorldModel", agent + "worldmodel");
    }
    if (oppModel)
    {
        context->New("tesmar/OppModel", agent + "oppmodel");
    }
    if (kinematics)
    {
        context->New("tesmar/Kinematics", agent + "kinematics");
    }
    // The skill is created last, so at that point its agent node holds only the partners asked
    // for.
    context->New("tesmar/ProbeSkill", agent + "probe");
}

TEST(ActionDeathTest, MissingPartnerEndsTheProgramNamingIt)
{
    // Each EXPECT_EXIT runs in a child process and leaves out exactly one partner. The skill must
    // exit with code 1 and print a regex-matched line naming the unbound member.
    EXPECT_EXIT(LinkSkillBeside(true, false, true), testing::ExitedWithCode(1),
                "\\(Action\\) ERROR: mOppModel not bound in skill/action\n");
    EXPECT_EXIT(LinkSkillBeside(false, true, true), testing::ExitedWithCode(1),
                "\\(Action\\) ERROR: mWM not bound in skill/action\n");
    EXPECT_EXIT(LinkSkillBeside(true, true, false), testing::ExitedWithCode(1),
                "\\(Action\\) ERROR: mIK not bound in skill/action\n");
}

TEST_F(ActionTest, ScriptReadsTheCurrentJointAngle)
{
    SetJoint(JID_LARM_2, 12.5f);
    mSkill->StartCycle();
    struct Case
    {
        std::vector<boost::any> args;
        float expected;
    };
    const Case cases[] = {
        {{}, -1000.0f},
        {{5, 6}, -1000.0f},
        {{5}, 12.5f},
        {{std::string("5")}, 12.5f},
        {{23}, -1000.0f},
        {{0}, -1000.0f},
        {{std::string("abc")}, -1000.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FloatOf(Call(*mSkill, "getCurrentJointAngle", c.args)), c.expected)
            << c.args.size() << " arguments";
    }
}

// Head control: the ball and landmarks as the vision left them in the world model.
class TurnNeckTest : public ActionTest
{
protected:
    TurnNeckTest()
    {
        // Every cycle of these tests runs TurnNeck for the ball alone, and the other body parts
        // stay at 0.
        mSkill->body = [](ProbeSkill& s) { s.TurnNeck(false, BALL); };
    }

    std::string Head()
    {
        const std::string command = Cycle(*mSkill);
        // Only the head part of the command, from "(he2" to the end, is compared.
        return command.substr(command.find("(he2"));
    }
};

TEST_F(TurnNeckTest, TracksTheSeenBall)
{
    SeeLandmarks(3);
    struct Case
    {
        double theta, phi;
        float tilt;
        const char* head;
    };
    // Worked case: ball at 20 degrees and tilt -10 give a pan speed printed 3.49 and a tilt speed
    // of -5.235. At 380 degrees the ball wraps back to 20. With 0.5 degrees, or with tilt close to
    // the ball or at its -24.5 limit, that axis holds at 0.
    const Case cases[] = {
        {20.0, -30.0, -10.0f, "(he2 -5.235)(he1 3.49)"},
        {20.0, -10.5, -10.0f, "(he2 0)(he1 3.49)"},     // tilt close enough
        {20.0, -30.0, -24.5f, "(he2 0)(he1 3.49)"},     // tilt at its limit
        {380.0, -30.0, -10.0f, "(he2 -5.235)(he1 3.49)"}, // wrapped
        {0.5, -30.0, -10.0f, "(he2 0)(he1 -0)"},        // centred
    };
    for (const Case& c : cases)
    {
        SeeBall(c.theta, c.phi);
        SetJoint(JID_HEAD_2, c.tilt);
        // Cleared before each case, so the following EXPECT shows that seeing the ball sets
        // mBallFind again.
        mSkill->mBallFind = false;
        EXPECT_EQ(Head(), c.head) << c.theta << ", " << c.phi;
        EXPECT_TRUE(mSkill->mBallFind);
    }
}

TEST_F(TurnNeckTest, ScansWhenTheBallIsUnseen)
{
    SetJoint(JID_HEAD_1, 119.5f);
    // Unseen ball with the pan at 119.5 degrees: the scan sends -17.453 for he1 and -4.188 for
    // tilt. A single 0 is recorded, because no landmarks are in view.
    EXPECT_EQ(Head(), "(he2 -4.188)(he1 -17.453)");
    EXPECT_EQ(mSkill->flagsee, std::vector<int>{0});
}

TEST_F(TurnNeckTest, TooFewLandmarksInEverySampleStopTheTracking)
{
    SeeBall(20.0, -30.0);
    SeeLandmarks(1);
    // Identical ball to the tracking case, but one landmark: the head scans (he1 17.453).
    EXPECT_EQ(Head(), "(he2 -4.188)(he1 17.453)"); // scans although the ball is seen
    // A call without a new sample (its tenths digit is the never-set last one) holds still with
    // three landmarks in view.
    SeeLandmarks(3);
    // At this time no new sample is taken, so flagsee keeps its one entry. With three landmarks in
    // view the head holds still.
    mModel->mSimTime = -0.15f;
    EXPECT_EQ(Head(), "(he2 0)(he1 -0)");
    EXPECT_EQ(mSkill->flagsee.size(), 1u);
    // A sampling call with three landmarks adds a 2: tracking again.
    mModel->mSimTime = 0.0f;
    // A sample at time 0 adds 2 at the front, and the head tracks again as in the first tracking
    // case.
    EXPECT_EQ(Head(), "(he2 -5.235)(he1 3.49)");
    EXPECT_EQ(mSkill->flagsee, (std::vector<int>{2, 0}));
}

TEST_F(TurnNeckTest, KeepsTheTenNewestSamples)
{
    // Cycles 0–13 see i % 6 landmarks. The ten newest saw 1, 0, 5, 4, 3, 2, 1, 0, 5, 4, stored as
    // 0, 0, 3, 3, 2, 1, 0, 0, 3, 3: counts of 0 and 1 give 0, 2 to 4 give one less, and 5 gives 3.
    for (int i = 0; i < 14; ++i)
    {
        SeeLandmarks(i % 6);
        Cycle(*mSkill);
    }
    // Samples of 1, 0, 5, 4, 3, 2, 1, 0, 5, 4 landmarks, newest first.
    EXPECT_EQ(mSkill->flagsee, (std::vector<int>{0, 0, 3, 3, 2, 1, 0, 0, 3, 3}));
}

TEST_F(TurnNeckTest, TwoReversalsWithoutTheBallClearTheFind)
{
    // The pan goes 0, then 70, then -70 with no ball in view; mBallFind starts true and survives
    // the first cycles. After the two reversals mFindCounter is 2 and the find is cleared, and one
    // sight of the ball resets both.
    const float pans[] = {0.0f, 70.0f, -70.0f};
    for (float pan : pans)
    {
        EXPECT_TRUE(mSkill->mBallFind) << pan;
        SetJoint(JID_HEAD_1, pan);
        Cycle(*mSkill);
    }
    EXPECT_EQ(mSkill->mFindCounter, 2);
    EXPECT_FALSE(mSkill->mBallFind);
    SeeBall(0.0, 0.0);
    Cycle(*mSkill);
    EXPECT_TRUE(mSkill->mBallFind);
    EXPECT_EQ(mSkill->mFindCounter, 0);
}

} // namespace
