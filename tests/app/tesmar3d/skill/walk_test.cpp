/*
 * Checks the Walk skill through WalkFixture: how SetStepSize and SetTurnStepSize clamp and filter
 * step requests, and what plan they hand the Trajectory planner, compared pose by pose with a
 * planner set up by hand. The later tests follow the phases of a walk from PREPARE through
 * FIRST_STEP, NORMAL_STEP and LAST_STEP to STOP, one GaitStep per cycle, whose flag is set once
 * the walk should end. Arm speeds are checked against worked values, and a last test links a
 * WalkTo with no planner.
 */
#include "walkfixture.h"

#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/utils/trajectory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using WalkTest = WalkFixture;

// The poses of two planners agree at a few times of each kind of step.
void ExpectSamePlan(Trajectory& a, Trajectory& b)
{
    // The start step is sampled at t and the normal step at t + 0.11, which the timeline test
    // gives as the length of the start step.
    for (float t : {0.0f, 0.04f, 0.1f})
    {
        zoro::Matrix pa[3];
        zoro::Matrix pb[3];
        ASSERT_TRUE(a.GetStartTrajectoryMatrix(t, pa[0], pa[1], pa[2], true));
        ASSERT_TRUE(b.GetStartTrajectoryMatrix(t, pb[0], pb[1], pb[2], true));
        for (int m = 0; m < 3; ++m)
        {
            // For the start step only elements 12 to 14 of each of the three matrices are
            // compared, while the normal step compares elements 0 to 14.
            for (int e = 12; e < 15; ++e)
            {
                EXPECT_NEAR(pa[m].m[e], pb[m].m[e], 1e-6f) << "start t " << t << " pose " << m;
            }
        }
        ASSERT_TRUE(a.GetTrajectoryMatrix(t + 0.11f, pa[0], pa[1], pa[2], true));
        ASSERT_TRUE(b.GetTrajectoryMatrix(t + 0.11f, pb[0], pb[1], pb[2], true));
        for (int m = 0; m < 3; ++m)
        {
            for (int e = 0; e < 15; ++e)
            {
                EXPECT_NEAR(pa[m].m[e], pb[m].m[e], 1e-6f) << "normal t " << t << " pose " << m;
            }
        }
    }
}

TEST_F(WalkTest, ForwardStepIsLimitedAndTighterInKickOff)
{
    // Forward and backward steps are clamped to ±0.16, or ±0.08 in either kick-off play mode; 0.2
    // becomes 0.16 and -0.3 becomes -0.16.
    mWalk->SetStepSize(0.2f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(mWalk->mDsX, 0.16f);
    mWalk->SetStepSize(-0.3f, 0.5f, 40.0f);
    EXPECT_FLOAT_EQ(mWalk->mDsX, -0.16f);
    EXPECT_FLOAT_EQ(mWalk->mDsY, 0.5f); // sideways and turn stay unlimited
    EXPECT_FLOAT_EQ(mWalk->mTurnAngleDeg, 40.0f);
    for (TPlayMode mode : {PM_KickOff_Left, PM_KickOff_Right})
    {
        mModel->mGameState.play_mode = mode;
        mWalk->SetStepSize(0.2f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(mWalk->mDsX, 0.08f) << mode;
        mWalk->SetStepSize(-0.2f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(mWalk->mDsX, -0.08f) << mode;
    }
}

TEST_F(WalkTest, BackwardStepPlansShorterHipShiftsAndALowerFoot)
{
    mWalk->SetStepSize(-0.05f, 0.0f, 0.0f);
    Trajectory expected;
    // A backward step of -0.05 goes in second; set against the 0.1 forward step below, the sixth
    // and seventh values are halved, 0.036 and 0.015 against 0.072 and 0.03, and the ninth is 0.09
    // against 0.14.
    const float params[Trajectory::kParamCount] = {0.0f,   -0.05f, 0.11f, 0.022f, 0.055f,
                                                   0.036f, 0.015f, 0.23f, 0.09f,  0.0f};
    expected.SetParams(params);
    ASSERT_TRUE(expected.General());
    ExpectSamePlan(*mWalk->mTrajectory.get(), expected);
}

TEST_F(WalkTest, SidewaysStepGoesFirstToThePlanner)
{
    mWalk->SetStepSize(0.1f, 0.03f, 5.0f);
    Trajectory expected;
    // The planner takes sideways 0.03 first, forward 0.1 second and the turn of 5 last, an order
    // that differs from SetStepSize's arguments.
    const float params[Trajectory::kParamCount] = {0.03f,  0.1f,  0.11f, 0.022f, 0.055f,
                                                   0.072f, 0.03f, 0.23f, 0.14f,  5.0f};
    expected.SetParams(params);
    ASSERT_TRUE(expected.General());
    ExpectSamePlan(*mWalk->mTrajectory.get(), expected);
}

TEST_F(WalkTest, SmallChangeKeepsThePlan)
{
    mWalk->SetStepSize(0.1f, 0.0f, 0.0f);
    // Changes of 0.0005 to forward and sideways together with a turn of 9 are all ignored, leaving
    // 0.1 and no turn, while a turn of 10 is taken.
    mWalk->SetStepSize(0.1005f, 0.0005f, 9.0f);
    EXPECT_FLOAT_EQ(mWalk->mDsX, 0.1f);
    EXPECT_FLOAT_EQ(mWalk->mTurnAngleDeg, 0.0f);
    mWalk->SetStepSize(0.1f, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(mWalk->mTurnAngleDeg, 10.0f);
    // The stored step is the clamped one: asking for 0.2 again changes nothing.
    mWalk->SetStepSize(0.2f, 0.0f, 10.0f);
    mWalk->mDsY = 0.7f;
    mWalk->SetStepSize(0.2f, 0.7f, 10.0f);
    EXPECT_FLOAT_EQ(mWalk->mDsX, 0.16f);
}

TEST_F(WalkTest, TurnOnTheSpotIsAtLeastSevenAndAtMostTen)
{
    struct Case
    {
        float before;
        float asked;
        float turn;
    };
    // A nonzero turn on the spot is raised to ±7 or capped at ±10, keeping its sign, while 0 stays
    // 0; for example 3 becomes 7 and -25 becomes -10.
    const Case cases[] = {
        {20.0f, 3.0f, 7.0f},   {20.0f, -3.0f, -7.0f}, {20.0f, 0.0f, 0.0f},
        {0.0f, 25.0f, 10.0f},  {0.0f, -25.0f, -10.0f}, {0.0f, 8.5f, 8.5f},
        {7.0f, 7.5f, 7.0f}, // below 1 degree of change: ignored
    };
    for (const Case& c : cases)
    {
        mWalk->mTurnAngleDeg = c.before;
        mWalk->mDsX = 0.1f;
        mWalk->SetTurnStepSize(c.asked);
        EXPECT_FLOAT_EQ(mWalk->mTurnAngleDeg, c.turn) << c.asked;
    }
    // The turn plan keeps only 0.00001 forward and 0 sideways, the second and first planner values
    // below.
    mWalk->mTurnAngleDeg = 0.0f;
    mWalk->SetTurnStepSize(-100.0f);
    EXPECT_FLOAT_EQ(mWalk->mDsX, 0.00001f);
    EXPECT_FLOAT_EQ(mWalk->mDsY, 0.0f);
    Trajectory expected;
    // Against a forward step the fourth and fifth values rise to 0.044 and 0.099, the sixth and
    // seventh are 0, and the last is the clamped -10.
    const float params[Trajectory::kParamCount] = {0.0f, 0.00001f, 0.11f, 0.044f, 0.099f,
                                                   0.0f, 0.0f,     0.23f, 0.1f,   -10.0f};
    expected.SetParams(params);
    ASSERT_TRUE(expected.General());
    ExpectSamePlan(*mWalk->mTrajectory.get(), expected);
}

TEST_F(WalkTest, PrepareLastsUntilBothKneesMatchTheStartPose)
{
    MatchStartPose();
    // JID_RLEG_4 read 1.6 off the start pose keeps PREPARE and moves the legs; 1.4 off in the
    // other direction lets the walk go on to FIRST_STEP.
    const float knee = mModel->mHingeJointSenseMap[JID_RLEG_4].angle;
    SetJoint(JID_RLEG_4, knee + 1.6f);
    GaitStep(false);
    EXPECT_EQ(mWalk->mPhase, Walk::PREPARE);
    EXPECT_TRUE(LegsMoved());
    SetJoint(JID_RLEG_4, knee - 1.4f);
    GaitStep(false);
    EXPECT_EQ(mWalk->mPhase, Walk::FIRST_STEP);
}

// One expected state after a cycle: the phase, its cycle and time counters, whether legs moved,
// and the number of steps counted.
struct Sample
{
    Walk::TPhase phase;
    int phaseCycle;
    double phaseTime;
    bool legs;
    int steps;
};

TEST_F(WalkTest, TimelineOfAWalkOfTwoNormalSteps)
{
    MatchStartPose();
    std::vector<Sample> expected;
    for (int c = 0; c <= 6; ++c)
    {
        // The seventh cycle lies beyond the start step's 0.11 s.
        expected.push_back({Walk::FIRST_STEP, c, 0.02 * c, c < 6, 0});
    }
    // Each normal step counts cycles 6 to 11 with phase time 0.12 to 0.22, not from 0, and
    // mTotalStep is 1, then 2.
    for (int step = 1; step <= 2; ++step)
    {
        for (int c = 6; c <= 11; ++c)
        {
            expected.push_back({Walk::NORMAL_STEP, c, 0.02 * c, true, step});
        }
    }
    for (int c = 0; c <= 7; ++c)
    {
        // 0 and 0.02 are the double support at 0.11 and 0.13, 0.04 ... 0.12 the end step at
        // 0.018 ... 0.098; at 0.14 the end step is over.
        expected.push_back({Walk::LAST_STEP, c, 0.02 * c, c < 7, 3});
    }
    // 7 start cycles and two normal steps of 6 cycles each; from entry 19 on, GaitStep asks to
    // stop, which starts LAST_STEP.
    const int walking = 7 + 12;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        GaitStep(static_cast<int>(i) >= walking);
        const Sample& e = expected[i];
        EXPECT_EQ(mWalk->mPhase, e.phase) << i;
        EXPECT_EQ(mWalk->mPhaseCycle, e.phaseCycle) << i;
        EXPECT_NEAR(mWalk->mPhaseTime, e.phaseTime, 1e-9) << i;
        EXPECT_EQ(LegsMoved(), e.legs) << i;
        EXPECT_EQ(mWalk->mTotalStep, e.steps) << i;
        EXPECT_FALSE(mWalk->IsDone()) << i;
    }
    // One more stopping cycle after the end step reaches STOP and done; the legs stay still while
    // both arm joints still get speed.
    GaitStep(true);
    EXPECT_EQ(mWalk->mPhase, Walk::STOP);
    EXPECT_TRUE(mWalk->IsDone());
    EXPECT_FALSE(LegsMoved());
    EXPECT_NE(mWalk->mJVel[JID_LARM_1], 0.0f);
    EXPECT_NE(mWalk->mJVel[JID_RARM_3], 0.0f);
}

TEST_F(WalkTest, StopWhilePreparingEndsOnceThePoseIsReached)
{
    mWalk->mDsX = 1.0f; // make SetParam's step replan
    GaitStep(true);
    EXPECT_EQ(mWalk->mPhase, Walk::PREPARE);
    MatchStartPose();
    // STOP comes only once the pose matches, and done one cycle after STOP.
    GaitStep(true);
    EXPECT_EQ(mWalk->mPhase, Walk::STOP);
    EXPECT_FALSE(mWalk->IsDone());
    GaitStep(true);
    EXPECT_TRUE(mWalk->IsDone());
}

TEST_F(WalkTest, ArmsHoldAPostureAndShouldersSwingInNormalSteps)
{
    MatchStartPose();
    GaitStep(false);
    // Arm joints and their history at 0: the rule gives the target times 5 A + 4 B.
    const float gain = (5.0f * 11.551185f - 4.0f * 11.55f) * 0.017453292f;
    const float hold = mWalk->mJVel[JID_LARM_1];
    EXPECT_NEAR(hold, -70.0f * gain, 1e-3f);
    EXPECT_FLOAT_EQ(mWalk->mJVel[JID_RARM_1], hold);
    // The second and third arm joints take opposite signs on the left and right, and the fourth
    // gets no speed.
    EXPECT_FLOAT_EQ(mWalk->mJVel[JID_LARM_2], -mWalk->mJVel[JID_RARM_2]);
    EXPECT_FLOAT_EQ(mWalk->mJVel[JID_LARM_3], -mWalk->mJVel[JID_RARM_3]);
    EXPECT_EQ(mWalk->mJVel[JID_LARM_4], 0.0f);
    for (int i = 0; i < 7; ++i)
    {
        GaitStep(false);
    }
    ASSERT_EQ(mWalk->mPhase, Walk::NORMAL_STEP);
    ASSERT_EQ(mWalk->mTotalStep, 1);
    // Odd step at 0.12: s = (0.01 / 0.11) 60 - 60; left gets s - 70, right -70 - s.
    const float s = (0.01f / 0.11f) * 60.0f - 60.0f;
    // The shoulders swing against each other around -70: s is about -54.5, so left aims at about
    // -124.5 and right at about -15.5.
    EXPECT_NEAR(mWalk->mJVel[JID_LARM_1], (s - 70.0f) * gain, 1e-3f);
    EXPECT_NEAR(mWalk->mJVel[JID_RARM_1], (-70.0f - s) * gain, 1e-3f);
    EXPECT_FLOAT_EQ(mWalk->mJVel[JID_LARM_3], -mWalk->mJVel[JID_RARM_3]);
}

TEST_F(WalkTest, WithoutPlannerWalkingLogsAndNothingMoves)
{
    // The walk is linked into agent 2's tree with its model, opponent model and kinematics but no
    // Trajectory node, so the planner lookup fails when it is linked and again in Walking.
    LinkModel(AgentPath(2) + "/worldmodel");
    LinkNode("OppModel", "oppmodel", 2);
    LinkNode("Kinematics", "kinematics", 2);
    TakeErrors();
    const boost::shared_ptr<WalkTo> lone =
        boost::dynamic_pointer_cast<WalkTo>(LinkNode("WalkTo", "walkto", 2));
    ASSERT_TRUE(lone);
    EXPECT_EQ(TakeErrors(), "(Walk) ERROR: Trajectory not found.\n");
    lone->StartCycle();
    lone->Walking();
    EXPECT_EQ(TakeErrors(), "(Walk) ERROR: Trajectory not found.\n");
    // Execute then plans nothing and leaves each leg speed, JID_LLEG_1 through JID_RLEG_6, at 0.
    lone->Execute();
    EXPECT_FALSE(lone->GeneralTrajectory());
    for (int id = JID_LLEG_1; id <= JID_RLEG_6; ++id)
    {
        EXPECT_EQ(lone->mJVel[id], 0.0f) << id;
    }
}

} // namespace
