// The kicking skills in every switch set: the quick kick's targets follow TESMAR_KICK_TABLE, the
// long kick exists with TESMAR_HAS_KICKOFF only and traces its stages with TESMAR_PROFILE_KEEPER,
// the shot is the same everywhere. Joints and their histories read 0 unless a test sets them.
#include "skillfixture.h"

#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/kick.h>
#if TESMAR_HAS_KICKOFF
#include <tesmar3d/skill/kickoff.h>
#endif
#include <tesmar3d/skill/shoot.h>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace
{

// A parameter of a type no kick takes.
struct OtherParam
{
    float x;
};

// The values a kick must refuse: only an int names a foot.
std::vector<boost::any> NonIntParams()
{
    // Float, double, long, short, string, empty and a foreign struct: boost::any_cast to int needs
    // the stored type to be exactly int, so every one of these fails the cast.
    return {boost::any(1.0f), boost::any(1.0),         boost::any(1L),
            boost::any(short{1}), boost::any(std::string("1")), boost::any(),
            boost::any(OtherParam{1.0f})};
}

class KickTest : public SkillFixture
{
protected:
    KickTest() : mSkill(LinkSkill<Kick>("Kick")) {}

    // Each element of mirrored equals the element of right with the legs exchanged.
    static void ExpectLegsExchanged(const std::string& right, const std::string& mirrored)
    {
        // Only names present in right are checked, and a name missing from mirrored reads as an
        // empty string, so it fails.
        std::map<std::string, std::string> r = Elements(right);
        std::map<std::string, std::string> m = Elements(mirrored);
        for (const auto& element : r)
        {
            std::string partner = element.first;
            // Characters 1–2 are "le" only for leg names, so arms and the head keep their own
            // names, since mirroring leaves them alone.
            if (partner.compare(1, 2, "le") == 0)
            {
                partner[0] = partner[0] == 'l' ? 'r' : 'l';
            }
            EXPECT_EQ(m[partner], element.second) << element.first;
        }
    }

    boost::shared_ptr<Kick> mSkill;
};

#if TESMAR_KICK_TABLE
// The two builds send different targets in the first cycle, but in both the arms get the same
// speeds.
const char* const kKickFirstCycle =
    "(lle1 0)(rle1 0)(lle2 0)(rle2 0)(lle3 -20.82)(rle3 -1.52)(lle4 2.398)(rle4 41.15)"
    "(lle5 7.816)(rle5 27.104)(lle6 0)(rle6 0)(lae1 -23.575)(rae1 -23.575)(lae2 0)(rae2 0)"
    "(lae3 -23.575)(rae3 23.575)(lae4 0)(rae4 0)(he2 0)(he1 -0)";
#else
const char* const kKickFirstCycle =
    "(lle1 0)(rle1 0)(lle2 0)(rle2 0)(lle3 8.276)(rle3 6.548)(lle4 -8.996)(rle4 -28.813)"
    "(lle5 6.194)(rle5 -11.787)(lle6 0)(rle6 0)(lae1 -23.575)(rae1 -23.575)(lae2 0)(rae2 0)"
    "(lae3 -23.575)(rae3 23.575)(lae4 0)(rae4 0)(he2 0)(he1 -0)";
#endif

TEST_F(KickTest, FirstCycleDrawsTheKickingLegBack)
{
    mSkill->SetParam(boost::any(1));
    const std::string right = Cycle(*mSkill);
    EXPECT_EQ(right, kKickFirstCycle);
    // A left kick (-1) from the same start must send the right kick's command with the legs
    // exchanged, element by element.
    mSkill->SetParam(boost::any(-1));
    ExpectLegsExchanged(right, Cycle(*mSkill));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(KickTest, IntParameterChoosesTheFootAndRestarts)
{
    struct Case
    {
        int param;
        RobotPart foot;
        bool mirror;
        float lean;
        int lr;
    };
    // Zero and every positive int choose the right foot; every negative int chooses the left foot
    // with mirroring, a lean of -13 and an mLRFactor of -1.
    const Case cases[] = {
        {1, PART_RFOOT, false, 13.0f, 1},   {0, PART_RFOOT, false, 13.0f, 1},
        {INT_MAX, PART_RFOOT, false, 13.0f, 1}, {-1, PART_LFOOT, true, -13.0f, -1},
        {INT_MIN, PART_LFOOT, true, -13.0f, -1},
    };
    // Both hips are at 100 degrees, past the swing threshold in either build, so each warm-up kick
    // is done within its 5 cycles.
    SetJoint(JID_RLEG_3, 100.0f);
    SetJoint(JID_LLEG_3, 100.0f);
    for (const Case& c : cases)
    {
        // Finish a kick first, so that the restart shows.
        mSkill->SetParam(boost::any(1));
        for (int cycle = 1; cycle <= 5; ++cycle)
        {
            Cycle(*mSkill);
        }
        ASSERT_TRUE(mSkill->IsDone());
        // SetParam must restart the kick even right after one finished: back to MOVE_BACK_LEG with
        // a zero counter.
        mSkill->SetParam(boost::any(c.param));
        EXPECT_EQ(mSkill->mKickFoot, c.foot) << c.param;
        EXPECT_EQ(mSkill->mUseMirror, c.mirror) << c.param;
        EXPECT_EQ(mSkill->mLeanAngle, c.lean) << c.param;
        EXPECT_EQ(mSkill->mLRFactor, c.lr) << c.param;
        EXPECT_FALSE(mSkill->IsDone()) << c.param;
        EXPECT_EQ(mSkill->mPhase, Kick::MOVE_BACK_LEG) << c.param;
        EXPECT_EQ(mSkill->mPhaseCountrer, 0) << c.param;
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(KickTest, OtherParameterTypesAreLoggedAndChangeNothing)
{
    // A left kick is finished first, so the checks show that bad parameters leave the finished
    // state as it was: SWING, a counter of 1, left foot and mirroring.
    SetJoint(JID_LLEG_3, 100.0f);
    mSkill->SetParam(boost::any(-1));
    for (int cycle = 1; cycle <= 5; ++cycle)
    {
        Cycle(*mSkill);
    }
    ASSERT_TRUE(mSkill->IsDone());
    for (const boost::any& param : NonIntParams())
    {
        mSkill->SetParam(param);
        // The message has two spaces after "ERROR:", and each bad parameter yields exactly one
        // line.
        EXPECT_EQ(TakeErrors(), "ERROR:  (Kick) bad_any_cast!\n") << param.type().name();
        EXPECT_EQ(mSkill->mKickFoot, PART_LFOOT);
        EXPECT_TRUE(mSkill->mUseMirror);
        EXPECT_EQ(mSkill->mPhase, Kick::SWING);
        EXPECT_EQ(mSkill->mPhaseCountrer, 1);
        EXPECT_TRUE(mSkill->IsDone());
    }
}

TEST_F(KickTest, SwingStartsInCycleFourAndEndsPastTheHipThreshold)
{
#if TESMAR_KICK_TABLE
    // The hip thresholds lie between the two values: above 83.6 and at most 84 with the kick
    // table, above 69.5 and at most 69.6 without it.
    const float through = 84.0f;
    const float notThrough = 83.6f;
    const char* const kicking[] = {"0", "0", "0"};
    const char* const support[] = {"-7.708", "-31.94", "-32.383"};
#else
    const float through = 69.6f;
    const float notThrough = 69.5f;
    const char* const kicking[] = {"70", "100", "100"};
    const char* const support[] = {"-0.21", "-3.338", "-2.187"};
#endif
    struct Case
    {
        int param;
        float hip; // of the kicking leg, held from the first cycle
        bool doneInCycleFour;
    };
    // Each foot is tested with its hip held through and just short of the threshold.
    const Case cases[] = {
        {1, through, true}, {1, notThrough, false}, {-1, through, true}, {-1, notThrough, false}};
    for (const Case& c : cases)
    {
        const bool left = c.param < 0;
        const JointID hip = left ? JID_LLEG_3 : JID_RLEG_3;
        const std::string k = left ? "lle" : "rle";
        const std::string s = left ? "rle" : "lle";
        // Both hips are reset to 0 first, so only the kicking hip carries this case's angle.
        SetJoint(JID_LLEG_3, 0.0f);
        SetJoint(JID_RLEG_3, 0.0f);
        SetJoint(hip, c.hip);
        mSkill->SetParam(boost::any(c.param));
        // Cycles 1–3 stay in MOVE_BACK_LEG whatever the hip angle; the switch to SWING comes in
        // cycle 4.
        for (int cycle = 1; cycle <= 3; ++cycle)
        {
            Cycle(*mSkill);
            EXPECT_EQ(mSkill->mPhase, Kick::MOVE_BACK_LEG) << c.hip << " cycle " << cycle;
            EXPECT_FALSE(mSkill->IsDone()) << c.hip << " cycle " << cycle;
        }
        std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
        EXPECT_EQ(mSkill->mPhase, Kick::SWING) << c.hip;
        EXPECT_EQ(mSkill->IsDone(), c.doneInCycleFour) << c.param << " " << c.hip;
        for (int j = 0; j < 3; ++j)
        {
            const std::string n = std::to_string(3 + j);
            EXPECT_EQ(e[k + n], kicking[j]) << c.param << " kicking " << n;
            // Only the right kick's support-leg speeds are pinned; the left kick checks the
            // kicking leg only.
            if (!left)
            {
                EXPECT_EQ(e[s + n], support[j]) << "support " << n;
            }
        }
        if (!c.doneInCycleFour)
        {
            // A swing short of the threshold ends in the next cycle once the hip reads through.
            SetJoint(hip, through);
            Cycle(*mSkill);
            EXPECT_TRUE(mSkill->IsDone()) << c.param << " once the hip is through";
        }
    }
    EXPECT_EQ(TakeErrors(), "");
}

#if TESMAR_HAS_KICKOFF
class KickOffTest : public SkillFixture
{
protected:
    // Every kickoff test starts with a right-foot kick.
    KickOffTest() : mSkill(LinkSkill<Kickoff>("Kickoff")) { mSkill->SetParam(boost::any(1)); }

    void RunCycles(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Cycle(*mSkill);
            // The kickoff must not report done in any cycle these tests run.
            ASSERT_FALSE(mSkill->IsDone());
        }
    }

    boost::shared_ptr<Kickoff> mSkill;
};

TEST_F(KickOffTest, PosturePhasesLastTheirCycles)
{
    struct Case
    {
        int cycle;
        Kickoff::TPhase phase;
        const char* lle3; // the left hip's speed tells the posture apart
        const char* lle1;
    };
    // Phase lengths: STABLE takes cycles 1–11, STANDUP 12–24, LEAN 25–51, and MOVE_BACK_LEG starts
    // at cycle 52 with its stage counter at 1.
    const Case cases[] = {
        {1, Kickoff::STABLE, "10.215", "0"},        {11, Kickoff::STABLE, "10.215", "0"},
        {12, Kickoff::STANDUP, "3.654", "0"},       {24, Kickoff::STANDUP, "3.654", "0"},
        {25, Kickoff::LEAN, "1.949", "0"},          {51, Kickoff::LEAN, "1.949", "0"},
        {52, Kickoff::MOVE_BACK_LEG, "3.654", "-9.168"},
    };
    int cycle = 0;
    for (const Case& c : cases)
    {
        // Runs up to the cycle before c.cycle, so the next Cycle is cycle c.cycle. Example: after
        // cycle 1, running 11 - 1 - 1 = 9 cycles covers 2–10, and the Cycle below is 11.
        RunCycles(c.cycle - cycle - 1);
        std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
        cycle = c.cycle;
        EXPECT_EQ(mSkill->mPhase, c.phase) << "cycle " << c.cycle;
        EXPECT_EQ(e["lle3"], c.lle3) << "cycle " << c.cycle;
        EXPECT_EQ(e["lle1"], c.lle1) << "cycle " << c.cycle;
    }
    EXPECT_EQ(mSkill->mMoveBackLegCounter, 1);
}

TEST_F(KickOffTest, StageCounterPicksTheStage)
{
    const std::string stage1 =
        "(lle1 -9.168)(rle1 0)(lle2 -3.143)(rle2 -3.143)(lle3 3.654)(rle3 6.25)(lle4 -7.858)"
        "(rle4 -22.434)(lle5 3.465)(rle5 12.254)(lle6 3.143)(rle6 3.143)(lae1 -23.575)"
        "(rae1 -23.575)(lae2 1.309)(rae2 -1.309)(lae3 -23.575)(rae3 23.575)(lae4 -15.716)"
        "(rae4 15.716)(he2 0)(he1 -0)";
    const std::string stage2 =
        "(lle1 0)(rle1 0)(lle2 -3.143)(rle2 -3.143)(lle3 7.449)(rle3 7.449)(lle4 -12.135)"
        "(rle4 45.491)(lle5 8.12)(rle5 23.575)(lle6 3.143)(rle6 3.143)(lae1 -13.097)"
        "(rae1 -13.097)(lae2 0)(rae2 0)(lae3 0)(rae3 0)(lae4 0)(rae4 0)(he2 0)(he1 -0)";
    const std::string stage3 =
        "(lle1 -13.097)(rle1 0)(lle2 -3.143)(rle2 -3.143)(lle3 0)(rle3 -10.477)(lle4 0)"
        "(rle4 -39.291)(lle5 0)(rle5 -13.097)(lle6 3.143)(rle6 3.143)(lae1 -13.097)"
        "(rae1 -13.097)(lae2 0)(rae2 0)(lae3 0)(rae3 0)(lae4 0)(rae4 0)(he2 0)(he1 -0)";
    const std::string stage4 =
        "(lle1 0)(rle1 0)(lle2 -3.143)(rle2 -3.143)(lle3 -2.619)(rle3 23.575)(lle4 -7.858)"
        "(rle4 0)(lle5 -2.619)(rle5 -2.619)(lle6 3.143)(rle6 3.143)(lae1 -31.433)"
        "(rae1 -31.433)(lae2 0)(rae2 0)(lae3 0)(rae3 0)(lae4 0)(rae4 0)(he2 0)(he1 -0)";
    const std::string stage5 =
        "(lle1 0)(rle1 -10.477)(lle2 -3.143)(rle2 -3.143)(lle3 -7.858)(rle3 23.575)"
        "(lle4 -15.716)(rle4 0)(lle5 -7.858)(rle5 10.477)(lle6 3.143)(rle6 3.143)"
        "(lae1 -39.291)(rae1 -39.291)(lae2 0)(rae2 0)(lae3 0)(rae3 0)(lae4 0)(rae4 0)(he2 0)"
        "(he1 -0)";
    const std::string none =
        "(lle1 0)(rle1 0)(lle2 0)(rle2 0)(lle3 0)(rle3 0)(lle4 0)(rle4 0)(lle5 0)(rle5 0)"
        "(lle6 0)(rle6 0)(lae1 -23.575)(rae1 -23.575)(lae2 1.309)(rae2 -1.309)(lae3 -23.575)"
        "(rae3 23.575)(lae4 -15.716)(rae4 15.716)(he2 0)(he1 -0)";
    struct Case
    {
        int n;
        const std::string& command;
        int counterAfter;
    };
    // The stages last 19, 10, 15, 5 and 60 cycles, 109 in all. At n = 110 the skill sends only the
    // arm posture and resets the counter to 0.
    const Case cases[] = {
        {1, stage1, 1},   {19, stage1, 19}, {20, stage2, 20},  {29, stage2, 29},
        {30, stage3, 30}, {44, stage3, 44}, {45, stage4, 45},  {49, stage4, 49},
        {50, stage5, 50}, {109, stage5, 109}, {110, none, 0},
    };
    for (const Case& c : cases)
    {
        // Setting the counter to n - 1 makes the cycle raise it to n, so each case checks the
        // command for stage count n.
        mSkill->mPhase = Kickoff::MOVE_BACK_LEG;
        mSkill->mMoveBackLegCounter = c.n - 1;
        EXPECT_EQ(Cycle(*mSkill), c.command) << "n " << c.n;
        EXPECT_EQ(mSkill->mMoveBackLegCounter, c.counterAfter) << "n " << c.n;
    }
}

#if TESMAR_PROFILE_KEEPER
// The trace the keeper build is expected to print: one line per cycle of the stage.
std::string StageLines(int stage, int cycles)
{
    std::string lines;
    for (int i = 0; i < cycles; ++i)
    {
        lines += "phase" + std::to_string(stage) + " called\n";
    }
    return lines;
}
#endif

TEST_F(KickOffTest, RoundRepeatsNeverEndsAndTracesOnlyInTheKeeperBuild)
{
    // mStopSignal is set, yet RunCycles asserts that the kickoff never reports done.
    mSkill->mStopSignal = true;
    testing::internal::CaptureStdout();
    // Cycles 1–51 run through the posture phases without printing anything.
    RunCycles(51);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    // Cycles 52–160 are one full round of stages 1–5.
    RunCycles(109);
    const std::string round = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // Cycle 161 is the pause with the counter at 0; cycle 162 starts the next round at stage 1.
    RunCycles(1);
    const std::string pause = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mSkill->mMoveBackLegCounter, 0);
    testing::internal::CaptureStdout();
    RunCycles(1);
    const std::string again = testing::internal::GetCapturedStdout();
#if TESMAR_PROFILE_KEEPER
    EXPECT_EQ(round, StageLines(1, 19) + StageLines(2, 10) + StageLines(3, 15) +
                         StageLines(4, 5) + StageLines(5, 60));
    EXPECT_EQ(again, "phase1 called\n");
#else
    EXPECT_EQ(round, "");
    EXPECT_EQ(again, "");
#endif
    EXPECT_EQ(pause, "");
    EXPECT_EQ(mSkill->mMoveBackLegCounter, 1);

    testing::internal::CaptureStdout();
    // Runs up to cycle 500 in all; the output is captured only to keep it off the screen, and the
    // phase must still be MOVE_BACK_LEG.
    RunCycles(500 - 162);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mSkill->mPhase, Kickoff::MOVE_BACK_LEG);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(KickOffTest, LeanRollsSlowlyTowardTheFoot)
{
    // Cycles 1–24 end STANDUP, so the hand-run cycle below is cycle 25, the first of LEAN.
    RunCycles(24);
    // Only the present reading of the left hip roll is off, by 10 degrees: the speed is A * 10.
    SetJoint(JID_LLEG_2, -22.0f);
    SetHistory(JID_LLEG_2, {-12.0f, -12.0f, -12.0f, -12.0f});
    mSkill->StartCycle();
    mSkill->Execute();
    ASSERT_EQ(mSkill->mPhase, Kickoff::LEAN);
    EXPECT_FLOAT_EQ(mSkill->mJVel[JID_LLEG_2],
                    static_cast<float>(8.000889f * 10.0f * 0.017453292519943295));
    std::map<std::string, std::string> right = Elements(mSkill->EndCycle());
    // The right leg's hip roll and ankle roll (joints 2 and 6) are pinned with opposite signs, at
    // -1.676 and 1.676.
    EXPECT_EQ(right["rle2"], "-1.676");
    EXPECT_EQ(right["rle6"], "1.676");

    SetJoint(JID_LLEG_2, 0.0f);
    SetHistory(JID_LLEG_2, {0.0f, 0.0f, 0.0f, 0.0f});
    // Histories are reset first, and then the left foot is chosen: lean -12 and mirroring on.
    mSkill->SetParam(boost::any(-1));
    EXPECT_EQ(mSkill->mLeanAngle, -12.0f);
    EXPECT_EQ(mSkill->mKickFoot, PART_LFOOT);
    EXPECT_TRUE(mSkill->mUseMirror);
    // After 24 more cycles plus one, both hip rolls expect 1.676 and both ankle rolls -1.676.
    RunCycles(24);
    std::map<std::string, std::string> left = Elements(Cycle(*mSkill));
    for (const char* roll : {"lle2", "rle2"})
    {
        EXPECT_EQ(left[roll], "1.676") << roll;
    }
    for (const char* roll : {"lle6", "rle6"})
    {
        EXPECT_EQ(left[roll], "-1.676") << roll;
    }
}

TEST_F(KickOffTest, OtherParameterTypesAreLoggedAndChangeNothing)
{
    // Cycle 30 is the sixth cycle of LEAN (which starts at 25), hence a phase counter of 5 that
    // bad parameters must not change.
    RunCycles(30);
    for (const boost::any& param : NonIntParams())
    {
        mSkill->SetParam(param);
        EXPECT_EQ(TakeErrors(), "ERROR:  (Kickoff) bad_any_cast!\n") << param.type().name();
        EXPECT_EQ(mSkill->mPhase, Kickoff::LEAN);
        EXPECT_EQ(mSkill->mPhaseCountrer, 5);
        EXPECT_EQ(mSkill->mKickFoot, PART_RFOOT);
        EXPECT_EQ(mSkill->mLeanAngle, 12.0f);
    }
}
#endif

class ShootTest : public SkillFixture
{
protected:
    // Every shoot test starts with a right-foot kick, in DESCEND_BODY with a counter of 0.
    ShootTest() : mSkill(LinkSkill<Shoot>("Shoot")) { mSkill->SetParam(boost::any(1)); }

    // Knees, hip rolls and body as the crouch must leave them before the leg goes back.
    void Settle()
    {
        // Knees at -65.2, hip rolls at 0.05 and no rotation are a crouch the test below counts as
        // settled; small moves off it are tested there.
        SetJoint(JID_LLEG_4, -65.2f);
        SetJoint(JID_RLEG_4, -65.2f);
        SetJoint(JID_LLEG_2, 0.05f);
        SetJoint(JID_RLEG_2, 0.05f);
        mModel->mGyroAngularVel = zoro::Vector3f(0.0f, 0.0f, 0.0f);
    }

    boost::shared_ptr<Shoot> mSkill;
};

// One table for every build: the shot is the same in all of them.
TEST_F(ShootTest, EachPhaseSendsItsPosture)
{
    struct Case
    {
        Shoot::TPhase phase;
        const char* command;
    };
    // DESCEND_BODY and DESCEND_BODY_SLOW send the same crouch, and so do the arms of GET_BACK.
    // Only the leg targets tell GET_BACK apart.
    const Case cases[] = {
        {Shoot::DESCEND_BODY,
         "(lle1 0)(rle1 0)(lle2 0)(rle2 0)(lle3 6.911)(rle3 6.911)(lle4 -11.387)(rle4 -11.387)"
         "(lle5 6.221)(rle5 6.221)(lle6 0)(rle6 0)(lae1 -15.707)(rae1 -15.707)(lae2 0.872)"
         "(rae2 -0.872)(lae3 -15.707)(rae3 15.707)(lae4 -10.471)(rae4 10.471)(he2 0)(he1 -0)"},
        {Shoot::MOVE_BACK_LEG,
         "(lle1 0)(rle1 0)(lle2 -2.268)(rle2 -2.268)(lle3 1.151)(rle3 11.344)(lle4 -5.278)"
         "(rle4 -17.453)(lle5 4.825)(rle5 -7.853)(lle6 2.268)(rle6 2.268)(lae1 -15.707)"
         "(rae1 -15.707)(lae2 0)(rae2 0)(lae3 -15.707)(rae3 15.707)(lae4 0)(rae4 0)(he2 0)"
         "(he1 -0)"},
        {Shoot::SWING,
         "(lle1 0)(rle1 0)(lle2 -2.268)(rle2 -2.268)(lle3 -0.942)(rle3 70)(lle4 0)(rle4 100)"
         "(lle5 4.127)(rle5 100)(lle6 2.268)(rle6 2.268)(lae1 -15.707)(rae1 -15.707)(lae2 0)"
         "(rae2 0)(lae3 -15.707)(rae3 15.707)(lae4 0)(rae4 0)(he2 0)(he1 -0)"},
        {Shoot::GET_BACK,
         "(lle1 0)(rle1 0)(lle2 -2.268)(rle2 -2.268)(lle3 6.911)(rle3 9.779)(lle4 -11.387)"
         "(rle4 -18.121)(lle5 6.221)(rle5 10.088)(lle6 2.268)(rle6 2.268)(lae1 -15.707)"
         "(rae1 -15.707)(lae2 0.872)(rae2 -0.872)(lae3 -15.707)(rae3 15.707)(lae4 -10.471)"
         "(rae4 10.471)(he2 0)(he1 -0)"},
        {Shoot::DESCEND_BODY_SLOW,
         "(lle1 0)(rle1 0)(lle2 0)(rle2 0)(lle3 6.911)(rle3 6.911)(lle4 -11.387)(rle4 -11.387)"
         "(lle5 6.221)(rle5 6.221)(lle6 0)(rle6 0)(lae1 -15.707)(rae1 -15.707)(lae2 0.872)"
         "(rae2 -0.872)(lae3 -15.707)(rae3 15.707)(lae4 -10.471)(rae4 10.471)(he2 0)(he1 -0)"},
    };
    // Level hip rolls and a swaying body: neither GET_BACK nor the slow crouch moves on.
    SetJoint(JID_RLEG_2, 0.0f);
    // A roll rate of 5 degrees/s keeps each phase where it was set. With a zero counter,
    // MOVE_BACK_LEG and SWING with hip 0 cannot move on either.
    mModel->mGyroAngularVel = zoro::Vector3f(5.0f, 0.0f, 0.0f);
    for (const Case& c : cases)
    {
        mSkill->mPhase = c.phase;
        mSkill->mPhaseCountrer = 0;
        EXPECT_EQ(Cycle(*mSkill), c.command) << c.phase;
        EXPECT_EQ(mSkill->mPhase, c.phase);
        EXPECT_FALSE(mSkill->IsDone()) << c.phase;
    }
}

TEST_F(ShootTest, IntParameterChoosesFootAndSideKick)
{
    struct Case
    {
        int param;
        RobotPart foot;
        bool mirror;
        int lr;
        bool side;
    };
    // Only ±2 turn on the side kick. 0, 1 and 3 are plain right kicks, and -1 and INT_MIN plain
    // left kicks; the lean is 13 times mLRFactor.
    const Case cases[] = {
        {0, PART_RFOOT, false, 1, false},  {1, PART_RFOOT, false, 1, false},
        {2, PART_RFOOT, false, 1, true},   {3, PART_RFOOT, false, 1, false},
        {-1, PART_LFOOT, true, -1, false}, {-2, PART_LFOOT, true, -1, true},
        {INT_MIN, PART_LFOOT, true, -1, false},
    };
    for (const Case& c : cases)
    {
        // The phase and counter are moved off the start first, so each case shows that SetParam
        // resets them to DESCEND_BODY and 0.
        mSkill->mPhase = Shoot::SWING;
        mSkill->mPhaseCountrer = 4;
        mSkill->SetParam(boost::any(c.param));
        EXPECT_EQ(mSkill->mKickFoot, c.foot) << c.param;
        EXPECT_EQ(mSkill->mUseMirror, c.mirror) << c.param;
        EXPECT_EQ(mSkill->mLRFactor, c.lr) << c.param;
        EXPECT_EQ(mSkill->mLeanAngle, 13.0f * static_cast<float>(c.lr)) << c.param;
        EXPECT_EQ(mSkill->mSideKickFlag, c.side) << c.param;
        EXPECT_EQ(mSkill->mPhase, Shoot::DESCEND_BODY) << c.param;
        EXPECT_EQ(mSkill->mPhaseCountrer, 0) << c.param;
    }
    EXPECT_EQ(TakeErrors(), "");

    mSkill->mPhase = Shoot::SWING;
    // The last valid case, INT_MIN, left the left foot and no side kick; bad parameters keep both
    // and the SWING set just before.
    for (const boost::any& param : NonIntParams())
    {
        mSkill->SetParam(param);
        EXPECT_EQ(TakeErrors(), "ERROR:  (Shoot) bad_any_cast!\n") << param.type().name();
        EXPECT_EQ(mSkill->mPhase, Shoot::SWING);
        EXPECT_EQ(mSkill->mKickFoot, PART_LFOOT);
        EXPECT_FALSE(mSkill->mSideKickFlag);
    }
}

TEST_F(ShootTest, BackLegWaitsForASettledCrouch)
{
    struct Case
    {
        const char* what;
        JointID joint; // the one joint the case moves off the settled crouch
        float angle;
        zoro::Vector3f gyro; // degrees/s
        bool settled;
    };
    const zoro::Vector3f still(0.0f, 0.0f, 0.0f);
    // A knee 0.1 or 0.15 degrees off -65.2, a hip roll of ±0.15, or any roll or pitch rate keeps
    // the crouch going; a yaw rate of 5 degrees/s does not.
    const Case cases[] = {
        {"settled", JID_LLEG_1, 0.0f, still, true},
        {"yaw rate only", JID_LLEG_1, 0.0f, zoro::Vector3f(0.0f, 0.0f, 5.0f), true},
        {"left knee", JID_LLEG_4, -65.1f, still, false},
        {"right knee", JID_RLEG_4, -65.35f, still, false},
        {"left hip roll", JID_LLEG_2, 0.15f, still, false},
        {"right hip roll", JID_RLEG_2, -0.15f, still, false},
        {"swaying", JID_LLEG_1, 0.0f, zoro::Vector3f(0.5f, 0.7f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        // Each case restarts at DESCEND_BODY and rebuilds the settled crouch before moving its one
        // joint or rate.
        mSkill->SetParam(boost::any(1));
        Settle();
        SetJoint(c.joint, c.angle);
        mModel->mGyroAngularVel = c.gyro;
        std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
        EXPECT_EQ(mSkill->mPhase, c.settled ? Shoot::MOVE_BACK_LEG : Shoot::DESCEND_BODY)
            << c.what;
        // The back leg's hip target goes out in the cycle of the switch.
        EXPECT_EQ(e["rle3"], c.settled ? "11.344" : "6.911") << c.what;
        EXPECT_FALSE(mSkill->IsDone()) << c.what;
    }
}

TEST_F(ShootTest, KickRunsThroughItsPhasesToDone)
{
    Settle();
    struct Step
    {
        int cycles;
        float hip;     // kicking hip pitch
        float hipRoll; // kicking hip roll
        float gyroX;   // degrees/s
        Shoot::TPhase phase;
        const char* rle3;
        bool done;
    };
    // MOVE_BACK_LEG lasts 7 cycles. SWING holds with the hip at 89 and ends at 89.5. GET_BACK
    // needs the hip roll turned inward (-0.6). The slow crouch ends only when the roll rate drops
    // from 0.6 to 0.4.
    const Step steps[] = {
        {7, 0.0f, 0.05f, 0.0f, Shoot::MOVE_BACK_LEG, "11.344", false}, // t .. t + 6
        {1, 0.0f, 0.05f, 0.0f, Shoot::SWING, "70", false},             // t + 7
        {1, 89.0f, 0.05f, 0.0f, Shoot::SWING, "70", false},
        {1, 89.5f, 0.05f, 0.0f, Shoot::GET_BACK, "-5.841", false},
        {1, 56.2f, 0.05f, 0.0f, Shoot::GET_BACK, "-0.029", false}, // roll not inward yet
        {1, 56.2f, -0.6f, 0.0f, Shoot::DESCEND_BODY_SLOW, "-2.897", false},
        {1, 56.2f, -0.3f, 0.6f, Shoot::DESCEND_BODY_SLOW, "-2.897", false},
        {1, 56.2f, -0.3f, 0.4f, Shoot::DESCEND_BODY_SLOW, "-2.897", true},
    };
    int step = 0;
    for (const Step& s : steps)
    {
        // The joint and gyro values of a step are set before its cycles and stay fixed through
        // them.
        SetJoint(JID_RLEG_3, s.hip);
        SetJoint(JID_RLEG_2, s.hipRoll);
        mModel->mGyroAngularVel = zoro::Vector3f(s.gyroX, 0.0f, 0.0f);
        for (int i = 0; i < s.cycles; ++i)
        {
            std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
            EXPECT_EQ(mSkill->mPhase, s.phase) << "step " << step << " cycle " << i;
            EXPECT_EQ(e["rle3"], s.rle3) << "step " << step << " cycle " << i;
            if (s.phase == Shoot::SWING)
            {
                // During SWING the support knee speed must stay 0.
                EXPECT_EQ(e["lle4"], "0") << "the support knee holds";
            }
            EXPECT_EQ(mSkill->IsDone(), s.done) << "step " << step;
        }
        ++step;
    }
}

TEST_F(ShootTest, LegBackAndLevelEndTheKickInOneCycle)
{
    struct Case
    {
        int param;
        float roll;  // kicking hip roll, physical joint
        float hip;   // kicking hip pitch, physical joint
        Shoot::TPhase phase;
        bool done;
    };
    // For a right kick the hip pitch must lie in a window around 56 degrees, with 55.6 and 56.2
    // inside and 55.4 and 56.6 outside, and the roll must be -0.3. A left kick needs +0.3, as
    // mirroring flips the sign. Then GET_BACK ends and the kick is done in the same cycle.
    const Case cases[] = {
        {1, -0.3f, 56.2f, Shoot::DESCEND_BODY_SLOW, true},
        {1, -0.3f, 55.6f, Shoot::DESCEND_BODY_SLOW, true},
        {1, -0.3f, 56.6f, Shoot::GET_BACK, false},
        {1, -0.3f, 55.4f, Shoot::GET_BACK, false},
        {1, 0.3f, 56.2f, Shoot::GET_BACK, false},
        {-1, 0.3f, 56.2f, Shoot::DESCEND_BODY_SLOW, true},
        {-1, -0.3f, 56.2f, Shoot::GET_BACK, false},
    };
    mModel->mGyroAngularVel = zoro::Vector3f(0.0f, 0.0f, 0.0f);
    for (const Case& c : cases)
    {
        const bool left = c.param < 0;
        SetJoint(JID_LLEG_2, 0.0f);
        SetJoint(JID_RLEG_2, 0.0f);
        // Only the kicking leg's roll and hip pitch carry the case values; the other hip pitch and
        // roll are 0.
        SetJoint(left ? JID_LLEG_2 : JID_RLEG_2, c.roll);
        SetJoint(left ? JID_LLEG_3 : JID_RLEG_3, c.hip);
        SetJoint(left ? JID_RLEG_3 : JID_LLEG_3, 0.0f);
        mSkill->SetParam(boost::any(c.param));
        mSkill->mPhase = Shoot::GET_BACK;
        Cycle(*mSkill);
        EXPECT_EQ(mSkill->mPhase, c.phase) << c.param << " " << c.roll << " " << c.hip;
        EXPECT_EQ(mSkill->IsDone(), c.done) << c.param << " " << c.roll << " " << c.hip;
    }
}

TEST_F(ShootTest, SideKickHoldsTheOutwardRolledLegOnTheWayBack)
{
    struct Case
    {
        int param;
        float roll; // kicking hip roll, physical joint
        bool holds;
    };
    // The leg is held only for a side kick (±2) whose hip rolls outward: +1 for the right leg, -1
    // for the left; any other pairing moves it.
    const Case cases[] = {
        {2, 1.0f, true},  {2, -1.0f, false}, {1, 1.0f, false},
        {-2, -1.0f, true}, {-2, 1.0f, false}, {-1, -1.0f, false},
    };
    for (const Case& c : cases)
    {
        const bool left = c.param < 0;
        const std::string leg = left ? "lle" : "rle";
        SetJoint(JID_LLEG_2, 0.0f);
        SetJoint(JID_RLEG_2, 0.0f);
        SetJoint(left ? JID_LLEG_2 : JID_RLEG_2, c.roll);
        mSkill->SetParam(boost::any(c.param));
        mSkill->mPhase = Shoot::GET_BACK;
        std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
        EXPECT_EQ(mSkill->mPhase, Shoot::GET_BACK);
        // Hip, knee and ankle pitch speeds of a GET_BACK that moves the leg; a held leg sends 0
        // for all three.
        const char* const moving[] = {"9.779", "-18.121", "10.088"};
        for (int j = 0; j < 3; ++j)
        {
            const std::string name = leg + std::to_string(3 + j);
            EXPECT_EQ(e[name], c.holds ? "0" : moving[j]) << c.param << " " << c.roll << name;
        }
    }
}

} // namespace
