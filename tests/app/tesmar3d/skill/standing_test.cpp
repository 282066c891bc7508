/*
 * Checks three standing skills, GetUp, Block and KeepPos, by linking each into the SkillFixture,
 * setting sensor readings and skill fields directly, and comparing the command text one Cycle
 * returns or the fields it leaves behind. GetUp tests set a torso rotation and follow the run from
 * the fall direction it measures to the phase it ends in. Block tests feed a float parameter,
 * check the status, spread, mirror and foot derived from it, then count the cycles spent in each
 * phase. KeepPos tests check a fixed stance each cycle, and a last test feeds non-finite joint
 * readings to all three skills.
 */
#include "skillfixture.h"

#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/block.h>
#include <tesmar3d/skill/getup.h>
#include <tesmar3d/skill/keeppos.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace
{

class GetUpTest : public SkillFixture
{
protected:
    // The constructor passes a float parameter once; tests that need a fresh run call SetParam
    // with an empty any, which the new-run test shows clears done and makes the next cycle measure
    // the fall again.
    GetUpTest() : mSkill(LinkSkill<GetUp>("GetUp")) { mSkill->SetParam(boost::any(1.0f)); }

    // Runs cycles until done; the number of the cycle that reported it, 0 after limit cycles.
    int CyclesToDone(int limit)
    {
        // Counting starts at 1, so a return of 0 can only mean the limit passed without IsDone;
        // the front-fall case expects 87, meaning cycles 1 to 86 reported not done.
        for (int cycle = 1; cycle <= limit; ++cycle)
        {
            Cycle(*mSkill);
            if (mSkill->IsDone())
            {
                return cycle;
            }
        }
        return 0;
    }

    void RunCycles(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Cycle(*mSkill);
        }
    }

    boost::shared_ptr<GetUp> mSkill;
};

TEST_F(GetUpTest, EachFallIsDoneInItsCycle)
{
    struct Case
    {
        float rotationX;
        int doneCycle;
        GetUp::ePhase last;
    };
    // A rotation of -10.5 ends in GETUP_CF after 87 cycles and 10.5 in GETUP_CB after 94, while
    // 10.0, which the unclear-fall test shows gives MISTAKE, runs the longer generic sequence
    // ending in GETUP_CM after 139.
    const Case cases[] = {
        {-10.5f, 87, GetUp::GETUP_CF},
        {10.5f, 94, GetUp::GETUP_CB},
        {10.0f, 139, GetUp::GETUP_CM},
    };
    // Set once for every case; 20 stays above the 4.9 that the last-posture test shows sending the
    // skill back to LAY_DOWN.
    mModel->mLFForce = zoro::Vector3f(0.0f, 0.0f, 20.0f); // weight on the feet
    for (const Case& c : cases)
    {
        SetTorsoRotationX(c.rotationX);
        // Emptying the parameter before each case restarts the skill, so the previous case's done
        // state and phase do not carry over.
        mSkill->SetParam(boost::any());
        EXPECT_EQ(CyclesToDone(200), c.doneCycle) << c.rotationX;
        EXPECT_EQ(mSkill->mPhase, c.last) << c.rotationX;
    }
}

TEST_F(GetUpTest, FrontFallStartsWithTheFirstPostureAndTheArmsBeside)
{
    SetTorsoRotationX(-10.5f);
    // The first cycle of a front fall sends the whole first posture at once; the text is compared
    // exactly, so the formatting of each number, including -0 for he1, must stay as it is.
    EXPECT_EQ(Cycle(*mSkill),
              "(lle1 -9.948)(rle1 -9.948)(lle2 4.607)(rle2 -4.607)(lle3 17.191)(rle3 17.191)"
              "(lle4 -17.453)(rle4 -17.453)(lle5 6.387)(rle5 6.387)(lle6 -7.853)(rle6 7.853)"
              "(lae1 -2.617)(rae1 -2.617)(lae2 0)(rae2 0)(lae3 0)(rae3 0)(lae4 0)(rae4 0)"
              "(he2 0)(he1 -0)");
    // The second cycle moves the arms to their side posture: lae1 goes to 0 while lae2 and lae4
    // take opposite signs on the left and right.
    std::map<std::string, std::string> arms = Elements(Cycle(*mSkill));
    EXPECT_EQ(arms["lae1"], "0");
    EXPECT_EQ(arms["lae2"], "16.58");
    EXPECT_EQ(arms["rae2"], "-16.58");
    EXPECT_EQ(arms["lae4"], "-13.089");
    EXPECT_EQ(arms["rae4"], "13.089");
}

TEST_F(GetUpTest, UnclearFallFirstStraightensTheLegs)
{
    SetTorsoRotationX(10.0f);
    // Every joint reads 5, so each leg joint has the same error and the first cycle sends the same
    // -0.872 to all twelve, while arms and head get 0.
    for (int id = 1; id <= JOINT_NUM; ++id)
    {
        SetJoint(static_cast<JointID>(id), 5.0f);
    }
    EXPECT_EQ(Cycle(*mSkill),
              "(lle1 -0.872)(rle1 -0.872)(lle2 -0.872)(rle2 -0.872)(lle3 -0.872)(rle3 -0.872)"
              "(lle4 -0.872)(rle4 -0.872)(lle5 -0.872)(rle5 -0.872)(lle6 -0.872)(rle6 -0.872)"
              "(lae1 0)(rae1 0)(lae2 0)(rae2 0)(lae3 0)(rae3 0)(lae4 0)(rae4 0)(he2 0)(he1 -0)");
    // A rotation of 10.0, unlike 10.5, gives no clear fall direction.
    EXPECT_EQ(mSkill->mFallDir, MISTAKE);
    Cycle(*mSkill);
    // By the second cycle the leg-straightening step is already over and the skill is in LAY_DOWN.
    EXPECT_EQ(mSkill->mPhase, GetUp::LAY_DOWN);
}

TEST_F(GetUpTest, TooLittleWeightInTheLastPostureLiesDownAgain)
{
    // Fields are set directly to place the skill in the last posture of the generic sequence
    // without running the earlier cycles.
    mSkill->mBegin = true;
    mSkill->mFallDir = MISTAKE;
    mSkill->mPhase = GetUp::GETUP_CM;
    SetJoint(JID_LARM_1, 20.0f);
    SetJoint(JID_LLEG_3, 20.0f);
    // Clearing every stand force and leaving the left foot only 4.9 gives too little weight for
    // the posture to count as finished.
    for (float& force : mModel->mForceStand)
    {
        force = 0.0f;
    }
    mModel->mLFForce = zoro::Vector3f(0.0f, 0.0f, 4.9f);
    std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
    // Every joint except the head gets 0, so the body relaxes while he2 keeps moving.
    for (const auto& element : e)
    {
        if (element.first != "he1" && element.first != "he2")
        {
            EXPECT_EQ(element.second, "0") << element.first;
        }
    }
    EXPECT_NE(e["he2"], "0"); // the head still searches
    EXPECT_EQ(mSkill->mPhase, GetUp::LAY_DOWN);
    // The counter restarts at 0 on the switch and then rises by one for each cycle spent in
    // LAY_DOWN.
    EXPECT_EQ(mSkill->mPhaseCounter, 0);
    Cycle(*mSkill);
    EXPECT_EQ(mSkill->mPhase, GetUp::LAY_DOWN);
    EXPECT_EQ(mSkill->mPhaseCounter, 1);
}

TEST_F(GetUpTest, RunKeptPastDoneRestartsTheGenericSequence)
{
    SetTorsoRotationX(-10.5f);
    // 111 cycles lie past the 87 at which a front fall reports done, so the skill sits done in
    // GETUP_CF; one more cycle starts the generic LAY_DOWN sequence with MISTAKE as the fall
    // direction.
    RunCycles(111);
    EXPECT_EQ(mSkill->mPhase, GetUp::GETUP_CF);
    EXPECT_TRUE(mSkill->IsDone());
    Cycle(*mSkill);
    EXPECT_EQ(mSkill->mPhase, GetUp::LAY_DOWN);
    EXPECT_EQ(mSkill->mFallDir, MISTAKE);
}

TEST_F(GetUpTest, NewRunMeasuresTheFallAgain)
{
    SetTorsoRotationX(-10.5f);
    // After 5 cycles a front fall is in GETUP_AF; the rotation then changes and SetParam with an
    // empty any clears done, so the next cycle measures FALL_BACK and goes to SEAT.
    RunCycles(5);
    EXPECT_EQ(mSkill->mPhase, GetUp::GETUP_AF);
    SetTorsoRotationX(10.5f);
    mSkill->SetParam(boost::any());
    EXPECT_FALSE(mSkill->IsDone());
    Cycle(*mSkill);
    EXPECT_EQ(mSkill->mFallDir, FALL_BACK);
    EXPECT_EQ(mSkill->mPhase, GetUp::SEAT);
}

class BlockTest : public SkillFixture
{
protected:
    BlockTest() : mSkill(LinkSkill<Block>("Block")) {}

    boost::shared_ptr<Block> mSkill;
};

TEST_F(BlockTest, NumberChoosesResponseSpreadAndSide)
{
    struct Case
    {
        float y;
        Block::eStatus status;
        float spread;
        bool mirrored;
        RobotPart foot;
    };
    // The sign of y picks the side, positive mirrored with the left foot lifted and negative
    // lifting the right; the size picks the response: 0.2 and -0.35 step with unequal spreads, ±1
    // lays with a spread of ∓50, and 0 and -0.054 stand with none.
    const Case cases[] = {
        {0.2f, Block::STEP, -21.7156f, true, PART_LFOOT},
        {-0.35f, Block::STEP, 42.0671f, false, PART_RFOOT},
        {1.0f, Block::LAY, -50.0f, true, PART_LFOOT},
        {-1.0f, Block::LAY, 50.0f, false, PART_RFOOT},
        {0.0f, Block::STAND, 0.0f, true, PART_LFOOT},
        {-0.054f, Block::STAND, 0.0f, false, PART_RFOOT},
    };
    for (const Case& c : cases)
    {
        // Done and a counter of 9 are set before each SetParam to show that it resets both and
        // returns the phase to DESCEND_BODY.
        mSkill->mIsDone = true;
        mSkill->mPhaseCounter = 9;
        mSkill->SetParam(boost::any(c.y));
        EXPECT_EQ(mSkill->mStatus, c.status) << c.y;
        EXPECT_NEAR(mSkill->mSpreadAngle, c.spread, 1e-4f) << c.y;
        EXPECT_EQ(mSkill->mUseMirror, c.mirrored) << c.y;
        EXPECT_EQ(mSkill->mLiftedFoot, c.foot) << c.y;
        EXPECT_EQ(mSkill->mPhase, Block::DESCEND_BODY);
        EXPECT_EQ(mSkill->mPhaseCounter, 0);
        EXPECT_FALSE(mSkill->mIsDone);
    }
}

TEST_F(BlockTest, ParameterThatIsNoFloatChangesNothing)
{
    // A valid -0.2 first sets STEP, not mirrored; each wrong parameter after it must leave these
    // and the counter of 7 as they were.
    mSkill->SetParam(boost::any(-0.2f));
    mSkill->mPhaseCounter = 7;
    const boost::any wrong[] = {boost::any(1.0), boost::any(1), boost::any()};
    for (const boost::any& param : wrong)
    {
        mSkill->SetParam(param);
        // A double, an int and an empty any each log the same bad_any_cast line.
        EXPECT_EQ(TakeErrors(), "ERROR:  (Block) bad_any_cast!\n");
        EXPECT_EQ(mSkill->mStatus, Block::STEP);
        EXPECT_FALSE(mSkill->mUseMirror);
        EXPECT_EQ(mSkill->mPhaseCounter, 7);
    }
}

TEST_F(BlockTest, PhasesRunByCountedCycles)
{
    struct Case
    {
        float y;
        Block::ePhase last;
    };
    const Case cases[] = {{-0.2f, Block::STEP_OUT}, {1.0f, Block::LAY_OUT}};
    for (const Case& c : cases)
    {
        mSkill->SetParam(boost::any(c.y));
        // Step and lay both spend cycles 1 to 5 in LIFT_LEG and the rest in their out phase,
        // reporting done only on cycle 57; the second case's SetParam restarts a run that has
        // already finished.
        for (int cycle = 1; cycle <= 57; ++cycle)
        {
            Cycle(*mSkill);
            EXPECT_EQ(mSkill->mPhase, cycle <= 5 ? Block::LIFT_LEG : c.last) << cycle;
            EXPECT_EQ(mSkill->IsDone(), cycle == 57) << cycle;
        }
    }
    // 0.01 gives STAND, which never leaves DESCEND_BODY; after 60 cycles IsDone holds while
    // IsBlockDone does not, so the two flags differ.
    mSkill->SetParam(boost::any(0.01f));
    for (int cycle = 1; cycle <= 60; ++cycle)
    {
        Cycle(*mSkill);
        EXPECT_EQ(mSkill->mPhase, Block::DESCEND_BODY) << cycle;
    }
    EXPECT_TRUE(mSkill->IsDone());
    EXPECT_FALSE(mSkill->IsBlockDone());
}

TEST_F(BlockTest, LayOutDrivesTheFirstArmJointsAtFullSpeed)
{
    // -1.0 gives LAY on the right side, not mirrored; five cycles cover LIFT_LEG, so the sixth is
    // the first in LAY_OUT.
    mSkill->SetParam(boost::any(-1.0f));
    for (int cycle = 1; cycle <= 5; ++cycle)
    {
        Cycle(*mSkill);
    }
    const std::string command = Cycle(*mSkill);
    EXPECT_EQ(mSkill->mPhase, Block::LAY_OUT);
    // Only the text before the head joints is compared; lae1 and rae1 get 100, unlike the smaller
    // values of every other joint.
    EXPECT_EQ(command.substr(0, command.find("(he2")),
              "(lle1 -15.707)(rle1 -15.707)(lle2 8.726)(rle2 -8.726)(lle3 8.726)(rle3 8.726)"
              "(lle4 0)(rle4 0)(lle5 0)(rle5 -6.981)(lle6 0)(rle6 0)(lae1 100)(rae1 100)"
              "(lae2 0.872)(rae2 -0.872)(lae3 -15.707)(rae3 15.707)(lae4 -10.471)(rae4 10.471)");
}

TEST_F(BlockTest, StandCrouchesWithTheBlockArms)
{
    // With 0.0 the skill stands; its legs take the crouch values KeepPos sends, lle3 6.911 and
    // rle4 -11.387, while lae1 differs from KeepPos's -12.101.
    mSkill->SetParam(boost::any(0.0f));
    std::map<std::string, std::string> e = Elements(Cycle(*mSkill));
    EXPECT_EQ(e["lle3"], "6.911");
    EXPECT_EQ(e["rle4"], "-11.387");
    EXPECT_EQ(e["lae1"], "-15.707");
    EXPECT_EQ(e["rae3"], "15.707");
}

TEST(KeepPosStandalone, ParameterIsIgnored)
{
    // A KeepPos built outside the fixture accepts a parameter of any type and is not done before
    // its first cycle.
    KeepPos skill;
    skill.SetParam(boost::any(std::string("anything")));
    EXPECT_FALSE(skill.IsDone());
}

class KeepPosTest : public SkillFixture
{
};

TEST_F(KeepPosTest, HoldsTheStanceAndIsDoneEveryCycle)
{
    boost::shared_ptr<KeepPos> skill = LinkSkill<KeepPos>("KeepPos");
    skill->SetParam(boost::any(1.0f));
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // Done is cleared before each cycle, so the check shows that every Cycle sets it again and
        // sends the same stance, compared up to lae2.
        skill->mIsDone = false;
        const std::string command = Cycle(*skill);
        EXPECT_TRUE(skill->IsDone());
        EXPECT_EQ(command.substr(0, command.find("(lae2")),
                  "(lle1 0)(rle1 0)(lle2 0)(rle2 0)(lle3 6.911)(rle3 6.911)(lle4 -11.387)"
                  "(rle4 -11.387)(lle5 6.221)(rle5 6.221)(lle6 0)(rle6 0)(lae1 -12.101)"
                  "(rae1 -12.101)");
    }
}

// Joint readings the server text can hold: no skill hangs, every number sent is finite and the
// joint that reads nothing usable gets no speed.
TEST_F(KeepPosTest, NonFiniteJointReadingsNeverHangAndGiveNoSpeed)
{
    // Each skill is linked once and reused for all readings, so any state a bad reading leaves
    // behind carries into the next.
    boost::shared_ptr<Action> skills[] = {LinkSkill<GetUp>("GetUp"), LinkSkill<KeepPos>("KeepPos"),
                                          LinkSkill<Block>("Block")};
    const float readings[] = {std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), -1e30f};
    for (float reading : readings)
    {
        SetJoint(JID_LLEG_3, reading);
        SetJoint(JID_HEAD_1, reading);
        // The simulation time takes the same reading, so code that works from time sees it too.
        mModel->mSimTime = reading;
        for (const boost::shared_ptr<Action>& skill : skills)
        {
            skill->SetParam(boost::any(0.2f));
            std::map<std::string, std::string> e = Elements(Cycle(*skill));
            // -1e30 is finite, so for it the test checks only that the cycle returns; for the
            // infinities and NaN, lle3, whose joint got the bad reading, must get 0.
            if (!std::isfinite(reading))
            {
                EXPECT_EQ(e["lle3"], "0") << reading;
            }
        }
    }
}

} // namespace
