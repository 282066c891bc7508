// The decision cycle: the first cycle, the cycle without a challenge, the handover from the
// running skill to the wanted one (test skills record what they are asked), the script functions
// and linking.
#include "behaviorfixture.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <sexpparser/sexpparser.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <map>
#include <string>
#include <vector>

namespace
{

// Argument lists passed through Call to the behaviour's script functions.
typedef std::vector<boost::any> Arguments;

// The exact reply expected from the first cycle, whatever the perception holds.
const char* const kInit = "(init (unum 0)(teamname Tesmar3D))";

// Joins times copies of text; a count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
    {
        all += text;
    }
    return all;
}

class BehaviorTest : public BehaviorFixture
{
protected:
    // Wants skill with the parameter value.
    void Want(const std::string& skill, const boost::any& value)
    {
        mBehavior->SetActionType(skill);
        mBehavior->SetActionParam(value);
    }
};

TEST_F(BehaviorTest, FirstCycleAnswersTheInitMessageAlone)
{
    const boost::shared_ptr<TestSkill> walk = LinkTestSkill("walkto");
    Want("walkto", 1.0f);
    mBehavior->mFormation = FM_Opp_Corner;

    // Even a perception that cannot be parsed gets the init reply in the first cycle.
    EXPECT_EQ(mBehavior->Think("not a perception (((("), kInit);

    EXPECT_EQ(mBehavior->mCycle, 1);
    EXPECT_EQ(mModel->CurrentCycle, 0);                  // the world model was updated
    EXPECT_FLOAT_EQ(mModel->mGameState.fieldlength, 30); // and read the field settings
    // A skill is linked and wanted, yet the first cycle neither hands it its parameter nor runs
    // it.
    EXPECT_EQ(walk->executed, 0);
    EXPECT_TRUE(walk->setParams.empty());
    EXPECT_EQ(mBehavior->mActionType, "");
    EXPECT_EQ(TakeErrors().find("(Behavior)"), std::string::npos);
}

TEST_F(BehaviorTest, TeamModelUpdatesOnOddCyclesWithThePreviousCyclesFormation)
{
    mBehavior->mChallengeType = Behavior::eVERSUS;
    LinkNode("KeepPos", "keeppos");
    const std::map<RobotRole, zoro::Vector2f> initial = mOppM->mRolePosMap;
    Start(3, PM_BeforeKickOff);
    // Start's cycle is odd, but the team model does not update in it.
    EXPECT_EQ(mOppM->mRolePosMap, initial);
    Think(); // cycle 2: the handler chooses the kick-off layout; no update
    EXPECT_EQ(mOppM->mRolePosMap, initial);
    EXPECT_EQ(mBehavior->mFormation, FM_Kick_Off);

    mModel->mGameState.play_mode = PM_PlayOn;
    Think(); // cycle 3: the update takes the kick-off layout, the handler chooses open play
    EXPECT_EQ(mBehavior->mFormation, FM_Play_On);
    // The positions after cycle 3 equal what SetRolePosMap gives for the kick-off layout and
    // differ from open play's. This shows the update used the formation chosen in cycle 2, not the
    // one chosen in cycle 3.
    const std::map<RobotRole, zoro::Vector2f> updated = mOppM->mRolePosMap;
    mOppM->SetRolePosMap(FM_Kick_Off);
    EXPECT_EQ(mOppM->mRolePosMap, updated);
    mOppM->SetRolePosMap(FM_Play_On);
    EXPECT_NE(mOppM->mRolePosMap, updated);
}

TEST_F(BehaviorTest, WithoutChallengeEveryCycleReportsItAndRunsNoSkill)
{
    Start(3);
    testing::internal::CaptureStdout();
    std::string replies;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        replies += Think();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              Repeat("(Think) Unknown challenge type!\n", 3));
    // The wanted skill is empty, so its name leaves a double space in the message; it is logged
    // once per cycle, as is the line on stdout.
    EXPECT_EQ(TakeErrors(), Repeat("(Behavior) ERROR:  not found\n", 3));
    EXPECT_EQ(replies.find("(lle1"), std::string::npos) << replies;
}

TEST_F(BehaviorTest, OtherWantedSkillStopsTheRunningOneUntilItIsDone)
{
    const boost::shared_ptr<TestSkill> walk = LinkTestSkill("walkto");
    const boost::shared_ptr<TestSkill> kick = LinkTestSkill("kick");
    Start();
    Want("walkto", 1.0f);
    Think();
    ASSERT_EQ(walk->setParams.size(), 1u);
    // The first wanted skill gets its parameter through setParams exactly once.
    EXPECT_EQ(boost::any_cast<float>(walk->setParams[0]), 1.0f);
    EXPECT_FALSE(walk->mStopSignal);

    Want("kick", 2);
    Think();
    Think();
    // Wanting kick signals the walk to stop, but the walk keeps running: 1 + 2 = 3 executions,
    // while kick has none.
    EXPECT_TRUE(walk->mStopSignal);
    EXPECT_EQ(walk->executed, 3);
    EXPECT_EQ(kick->executed, 0);
    EXPECT_EQ(mBehavior->mActionType, "walkto");

    walk->done = true;
    const std::string reply = Think();
    // The walk reports done, and in that same cycle kick gets its parameter 2 and runs once in the
    // walk's place.
    EXPECT_EQ(walk->executed, 3);
    EXPECT_EQ(kick->executed, 1);
    ASSERT_EQ(kick->setParams.size(), 1u);
    EXPECT_EQ(boost::any_cast<int>(kick->setParams[0]), 2);
    EXPECT_EQ(mBehavior->mActionType, "kick");
    EXPECT_EQ(reply.rfind("(lle1 0)", 0), 0u) << reply;
}

TEST_F(BehaviorTest, WantedWalkFollowsTheNewestTargetWithoutRestarting)
{
    const boost::shared_ptr<TestSkill> walk = LinkTestSkill("walkto");
    Start();
    for (float target : {1.0f, 2.0f, 3.0f})
    {
        Want("walkto", target);
        Think();
    }
    // Wanting the running walk again does not restart it. The first target arrives through
    // setParams, and the later ones, 2 then 3, through targets. The walk is never signalled to
    // stop.
    ASSERT_EQ(walk->setParams.size(), 1u);
    EXPECT_EQ(boost::any_cast<float>(walk->setParams[0]), 1.0f);
    ASSERT_EQ(walk->targets.size(), 2u);
    EXPECT_EQ(boost::any_cast<float>(walk->targets[0]), 2.0f);
    EXPECT_EQ(boost::any_cast<float>(walk->targets[1]), 3.0f);
    EXPECT_FALSE(walk->mStopSignal);
    EXPECT_EQ(walk->executed, 3);
}

class BehaviorBlockTest : public BehaviorTest, public testing::WithParamInterface<int>
{
};

TEST_P(BehaviorBlockTest, BlockCutsTheWalkShortOnlyAfterMoreThanThreePredictions)
{
    const int buffer = GetParam();
    const boost::shared_ptr<TestSkill> walk = LinkTestSkill("walkto");
    const boost::shared_ptr<TestSkill> block = LinkTestSkill("block");
    Start();
    Want("walkto", 1.0f);
    Think(); // cycle 2: the walk starts
    Think(); // cycle 3: the team model's update
    Want("block", 1.0f);
    // The block only takes over at once if the team model's buffer of predictions is above 3. With
    // 3, the walk is signalled to stop but stays the running skill.
    mOppM->mBlockBuffer = buffer;
    Think();
    EXPECT_TRUE(walk->mStopSignal);
    EXPECT_EQ(block->executed, buffer > 3 ? 1 : 0);
    EXPECT_EQ(mBehavior->mActionType, buffer > 3 ? "block" : "walkto");
}

INSTANTIATE_TEST_SUITE_P(Buffer, BehaviorBlockTest, testing::Values(3, 4));

struct FallCase
{
    const char* name;
    int cyclesAfterBeam;
    // standForce and sinceBeam sit just on either side of the rule's limits.
    float standForce; // N, the summed history the rule reads
    float sinceBeam;  // s
    const char* running;
    bool getsUp;
};

class BehaviorFallTest : public BehaviorTest, public testing::WithParamInterface<FallCase>
{
};

TEST_P(BehaviorFallTest, GettingUpRule)
{
    const FallCase& c = GetParam();
    // The first cycle (Start) leaves the wanted skill unrun; the Think at 20.0 s runs it once.
    const boost::shared_ptr<TestSkill> running = LinkTestSkill(c.running);
    const boost::shared_ptr<TestSkill> getup = LinkTestSkill("getup");
    Start();
    Want(c.running, 1.0f);
    SetNextTime(20.0);
    Think();

    mBehavior->mCycleAfterBeam = c.cyclesAfterBeam;
    // The second Think runs at 20.02 s, so the last beam falls sinceBeam seconds earlier. For
    // example, 1.01 puts it at 19.01 s.
    mBehavior->lastBeamTime = 20.02f - c.sinceBeam;
    // The rule's sample pushes this history back by one and adds no foot force.
    for (float& force : mModel->mForceStand)
    {
        force = 0.0f;
    }
    // Only the newest sample holds force, so the summed history is standForce.
    mModel->mForceStand[0] = c.standForce;
    Think();

    // The counter since the beam rises by one each cycle, whether the agent gets up or not.
    EXPECT_EQ(mBehavior->mCycleAfterBeam, c.cyclesAfterBeam + 1);
    EXPECT_EQ(mBehavior->mActionType, c.getsUp ? "getup" : c.running);
    EXPECT_EQ(mBehavior->mNewActionType, c.getsUp ? "getup" : c.running);
    EXPECT_EQ(getup->executed, c.getsUp ? 1 : 0);
    // Getting up runs getup instead of the running skill in that cycle, so the running skill keeps
    // its single execution.
    EXPECT_EQ(running->executed, c.getsUp ? 1 : 2);
    // Blocking counts as fallen too, although it does not trigger getting up.
    EXPECT_EQ(mModel->mIamFall, c.getsUp || std::string(c.running) == "block");
    // Sampled in every cycle, the wait included.
    EXPECT_EQ(mModel->mForceStand[1], c.standForce);
}

// The agent gets up only with all four conditions: more than 150 cycles since the beam (151), a
// force below 10 N (9.9), more than 1 s since the beam (1.01), and a running skill that is not
// block. Each row breaks one of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, BehaviorFallTest,
    testing::Values(FallCase{"waits 150 cycles", 150, 9.9f, 1.01f, "walkto", false},
                    FallCase{"lying 151 cycles after", 151, 9.9f, 1.01f, "walkto", true},
                    FallCase{"standing", 151, 10.0f, 1.01f, "walkto", false},
                    FallCase{"one second only", 151, 9.9f, 1.0f, "walkto", false},
                    FallCase{"blocking", 151, 9.9f, 1.01f, "block", false}),
    [](const testing::TestParamInfo<FallCase>& info) { return std::to_string(info.index); });

// A walk puts its weight on one foot at a time and leaves both in the air for a cycle or two
// between steps: no fall, also right after the wait.
TEST_F(BehaviorTest, BothFeetInTheAirBetweenStepsIsNoFall)
{
    const boost::shared_ptr<TestSkill> walk = LinkTestSkill("walkto");
    const boost::shared_ptr<TestSkill> getup = LinkTestSkill("getup");
    Start();
    SetNextTime(20.0);
    Want("walkto", 1.0f);
    // 150 cycles with 45 N on the left foot fill the history and pass the wait. The three cycles
    // after them carry no foot contact at all.
    for (int cycle = 0; cycle < 150; ++cycle)
    {
        Think("(FRP (n lf) (c 0 0 -0.01) (f 0 0 45))");
    }
    Think();
    Think();
    Think();
    EXPECT_EQ(mBehavior->mActionType, "walkto");
    EXPECT_EQ(getup->executed, 0);
}

class BehaviorBeamTest : public BehaviorTest, public testing::WithParamInterface<const char*>
{
};

// When a beam happens, a running skill other than the walk gets its parameter again (a second
// setParams), while the walk does not. Both keep running, and the flag is cleared in the same
// cycle.
TEST_P(BehaviorBeamTest, BeamReleasesEveryRunningSkillButTheWalk)
{
    const std::string skill = GetParam();
    const boost::shared_ptr<TestSkill> running = LinkTestSkill(skill);
    Start();
    Want(skill, 1.0f);
    Think();
    mBehavior->mBeamFlag = true; // as a beam in this cycle's handler leaves it
    Think();
    EXPECT_FALSE(mBehavior->mBeamFlag);
    EXPECT_EQ(running->setParams.size(), skill == "walkto" ? 1u : 2u);
    EXPECT_EQ(running->executed, 2);
}

INSTANTIATE_TEST_SUITE_P(Skill, BehaviorBeamTest, testing::Values("walkto", "kick"));

#if TESMAR_HAS_KICKOFF
// The kick-off kick never reports done and ignores the stop signal: only a beam (or a fall)
// releases it.
TEST_F(BehaviorTest, KickOffKickRunsUntilABeamReleasesIt)
{
    const std::string kick = ACTION_KICKOFF;
    LinkNode("Kickoff", kick);
    LinkNode("KeepPos", "keeppos");
    const boost::shared_ptr<TestSkill> walk = LinkTestSkill("walkto");
    Start(5, PM_PlayOn);
    // With no challenge, every cycle prints the unknown-challenge line; capturing stdout keeps
    // those lines out of the output.
    testing::internal::CaptureStdout();
    Want(kick, 0);
    Think();
    Want("walkto", 1.0f);
    // Over 20 cycles, neither the wanted walk nor the stop signal replaces the kick-off kick.
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        Think();
        ASSERT_EQ(mBehavior->mActionType, kick) << cycle;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(walk->executed, 0);

    mBehavior->mChallengeType = Behavior::eVERSUS;
    // In versus, a goal mode beams player 5 to its spot (-1, -4), and KeepPos becomes the running
    // skill in that same cycle.
    mModel->mGameState.play_mode = PM_Goal_Left;
    const std::string reply = Think(); // away from the spot (-1, -4)
    EXPECT_EQ(reply.rfind("(beam -1 -4 0)(lle1 ", 0), 0u) << reply;
    EXPECT_EQ(mBehavior->mActionType, "keeppos");
}
#endif

TEST_F(BehaviorTest, ScriptFunctionTable)
{
    const boost::shared_ptr<dazozoziz::Class> classObject = mBehavior->GetClass();
    ASSERT_TRUE(classObject);
    EXPECT_EQ(classObject->GetBaseClasses(), dazozoziz::Class::TStringList{"dazozoziz/Leaf"});
    // Exactly six script functions are registered, and the class has Leaf as its only base.
    EXPECT_EQ(classObject->GetCommandMap().size(), 6u);
    for (const char* name : {"setCmdMsg", "getCmdMsg", "resetAction", "setActionType",
                             "setActionParamFloat", "setActionParamVector3f"})
    {
        EXPECT_EQ(classObject->GetCommandMap().count(name), 1u) << name;
    }
}

struct ScriptCase
{
    const char* function;
    Arguments arguments;
    bool result;
};

TEST_F(BehaviorTest, ScriptFunctionsCheckTheirArgumentsAndChangeNothingOnFalse)
{
    // Every call with the wrong number of arguments returns false. The last row takes three values
    // of mixed types, the string "2" among them, and is the only one to change the parameter.
    const ScriptCase cases[] = {
        {"setCmdMsg", {}, false},
        {"setCmdMsg", {std::string("a"), std::string("b")}, false},
        {"setActionType", {}, false},
        {"setActionParamFloat", {}, false},
        {"setActionParamFloat", {1.0f, 2.0f}, false},
        {"setActionParamVector3f", {1.0f, 2.0f}, false},
        {"setActionParamVector3f", {1.0f, 2.0f, 3.0f, 4.0f}, false},
        {"setActionParamVector3f", {1.0f, std::string("2"), 3}, true},
    };
    for (const ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.function);
        mBehavior->SetCmdMsg("before");
        Want("before", std::string("before"));
        EXPECT_TRUE(c.result ? IsTrue(Call(*mBehavior, c.function, c.arguments))
                             : IsFalse(Call(*mBehavior, c.function, c.arguments)));
        // No row, including the true one, touches the command message or the wanted skill.
        EXPECT_EQ(mBehavior->GetCmdMsg(), "before");
        EXPECT_EQ(mBehavior->mNewActionType, "before");
        if (!c.result)
        {
            EXPECT_EQ(boost::any_cast<std::string>(mBehavior->mParam), "before");
        }
    }
    const zoro::Vector3f* v = boost::any_cast<zoro::Vector3f>(&mBehavior->mParam);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, zoro::Vector3f(1, 2, 3));
}

TEST_F(BehaviorTest, ScriptFunctionsSteerTheCycle)
{
    const boost::shared_ptr<TestSkill> walk = LinkTestSkill("walkto");
    Start();
    EXPECT_TRUE(IsTrue(Call(*mBehavior, "setActionType", {std::string("walkto")})));
    // The int argument 2 is stored as the float 2.0, as the skill receives it below.
    EXPECT_TRUE(IsTrue(Call(*mBehavior, "setActionParamFloat", {2})));
    const std::string reply = Think();
    ASSERT_EQ(walk->setParams.size(), 1u);
    EXPECT_EQ(boost::any_cast<float>(walk->setParams[0]), 2.0f); // a float, not the int given
    std::string last;
    // getCmdMsg returns the full reply of the last cycle.
    EXPECT_TRUE(Call(*mBehavior, "getCmdMsg", {}).GetString(last));
    EXPECT_EQ(last, reply);

    // resetAction returns true despite its two arguments. It drops the current skill and clears
    // the wanted one.
    EXPECT_TRUE(IsTrue(Call(*mBehavior, "resetAction", {1, 2})));
    EXPECT_FALSE(mBehavior->mAction);
    EXPECT_EQ(mBehavior->mNewActionType, "");

    // An int argument becomes the skill name "3", which no linked skill has, so each later cycle
    // logs it as not found.
    EXPECT_TRUE(IsTrue(Call(*mBehavior, "setActionType", {3})));
    EXPECT_EQ(mBehavior->mNewActionType, "3");
    ForgetLog();
    Think();
    Think();
    EXPECT_EQ(TakeErrors(), Repeat("(Behavior) ERROR: 3 not found\n", 2));

    EXPECT_TRUE(IsTrue(Call(*mBehavior, "setCmdMsg", {std::string("(say x)")})));
    EXPECT_EQ(mBehavior->GetCmdMsg(), "(say x)");
    EXPECT_EQ(Think().find("(say x)"), std::string::npos); // emptied by the next cycle
}

class BehaviorLinkTest : public BehaviorFixture
{
protected:
    // The fixture is given false; these tests link the behaviour themselves through LinkBehavior.
    BehaviorLinkTest() : BehaviorFixture(false) {}
};

TEST_F(BehaviorLinkTest, BindsItsPartnersAndReadsTheChallenge)
{
    DefineChallenge(7);
    const boost::shared_ptr<Behavior> behavior = LinkBehavior();
    ASSERT_TRUE(behavior);
    EXPECT_EQ(behavior->mChallengeType, Behavior::EChallengeType(7));
    // The action path is the agent node's path, with a trailing slash.
    EXPECT_EQ(behavior->mActionPath, "/sys/server/tesmar1/");
    EXPECT_EQ(behavior->mWM, mModel);
    EXPECT_TRUE(behavior->mOppM);
    EXPECT_TRUE(behavior->mTactic);
    // Seventeen play modes have a handler; PM_NONE has none.
    EXPECT_EQ(behavior->mBehaviorMap.size(), 17u);
    EXPECT_EQ(behavior->mBehaviorMap.count(PM_NONE), 0u);
}

TEST_F(BehaviorLinkTest, AbsentChallengeKeepsNone)
{
    EXPECT_EQ(LinkBehavior()->mChallengeType, Behavior::eNONE);
}

// An agent node with its world model and team model but no tactic, in a core of its own.
void LinkWithoutTactic()
{
    // Registers the world model, the team model and the behaviour, but no Tactic class, so no
    // tactic can be bound.
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    core->RegisterClassObject(new Class_SexpParser(), "");
    core->RegisterClassObject(new Class_WorldModel(), "tesmar/");
    core->RegisterClassObject(new Class_OppModel(), "tesmar/");
    core->RegisterClassObject(new Class_Behavior(), "tesmar/");
    const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
    context->New("tesmar/WorldModel", "/sys/server/tesmar1/worldmodel");
    context->New("tesmar/OppModel", "/sys/server/tesmar1/oppmodel");
    // Creating the behaviour node is the step that ends the process in the death test below.
    context->New("tesmar/Behavior", "/sys/server/tesmar1/behavior");
}

TEST(BehaviorDeathTest, LinkingWithoutTheTacticEndsTheProgram)
{
    // The expected output is a regular expression, so the parentheses are escaped; the process
    // must exit with code 1.
    EXPECT_EXIT(LinkWithoutTactic(), testing::ExitedWithCode(1),
                "\\(Behavior\\) ERROR: mTactic not bound in agent/behavior\n");
}

} // namespace
