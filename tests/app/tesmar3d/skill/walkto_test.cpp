/*
 * Tests of the walk-to skill built on WalkFixture. Each test drives the skill in one of two ways:
 * whole cycles through Step, or single calls such as ExecuteRevolve, SuccedStep and
 * ExecuteMarking, after which it reads the skill's internal fields. Torso-frame cases set a
 * parameter and call StartCycle before the single calls. Tests that run whole cycles first call
 * MatchStartPose so that the prepare phase can end. The checks cover the first cycle's joints,
 * when step decisions fall, the rate limiter on the reported step, turn and arrival rules, the
 * stop signal, parameters of the wrong type and non-finite input.
 */
#include "walkfixture.h"

#include <tesmar3d/agent/worldmodel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

namespace
{

// Quiet NaN fed into step requests, targets and positions, to check that commands stay finite or
// unchanged.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class WalkToTest : public WalkFixture
{
protected:
    // Calls of the torso-frame step until the rate limiter has reached the step.
    void Converge()
    {
        // Forty calls give plenty of room: in ReportedStepFollowsAtLimitedRates the forward value
        // already reaches its 0.1 request by the fifth call.
        for (int i = 0; i < 40; ++i)
        {
            mWalk->ExecuteRevolve();
        }
    }

    // Sets the parameter and starts a cycle so that the single-step calls see this target; the
    // world model's cycle counter is not stepped.
    void StartTorsoWalk(const WalkToParam& p)
    {
        mWalk->SetParam(boost::any(p));
        mWalk->StartCycle();
    }
};

TEST_F(WalkToTest, FirstCycleHoldsTheStartPoseAndSearchesForTheBall)
{
    // One full cycle toward the fixture's default target of (0, 3). MatchStartPose is not called
    // here, so the gait is still preparing.
    std::map<std::string, std::string> e = Elements(Step());
    const std::map<std::string, float> legs = {
        {"lle1", 0.0f},      {"rle1", 0.0f},      {"lle2", 0.0f},  {"rle2", 0.0f},
        {"lle3", 7.676f},    {"rle3", 7.676f},    {"lle4", -13.171f}, {"rle4", -13.171f},
        {"lle5", 7.511f},    {"rle5", 7.511f},    {"lle6", 0.0f},  {"rle6", 0.0f},
    };
    for (const auto& leg : legs)
    {
        // Leg angles come from the start pose's inverse kinematics, so they are parsed and
        // compared within 0.002. The other joints are compared as exact text.
        EXPECT_NEAR(std::atof(e[leg.first].c_str()), leg.second, 0.002) << leg.first;
    }
    const std::map<std::string, std::string> rest = {
        {"lae1", "-14.118"}, {"rae1", "-14.118"}, {"lae2", "1.008"}, {"rae2", "-1.008"},
        {"lae3", "-20.168"}, {"rae3", "20.168"},  {"lae4", "0"},     {"rae4", "0"},
        {"he2", "-4.188"},   {"he1", "17.453"},
    };
    for (const auto& joint : rest)
    {
        EXPECT_EQ(e[joint.first], joint.second) << joint.first;
    }
    EXPECT_EQ(mWalk->mPhase, Walk::PREPARE);
    EXPECT_EQ(mWalk->mWalkState, WalkTo::REVOLVE);
}

TEST_F(WalkToTest, DecisionsFallInTheThirdCycleOfOddStepsAndTheFifthOfEvenOnes)
{
    MatchStartPose();
    int decisions = 0;
    // The loop runs 7 + 6 * 6 cycles, after which the test expects exactly six NORMAL_STEP
    // decisions and six total steps.
    for (int cycle = 0; cycle < 7 + 6 * 6; ++cycle)
    {
        // A target that moves every cycle changes the step only where a decision falls.
        WalkToParam p = Param(0.3f * std::sin(0.7f * cycle), 3.0f - 0.05f * cycle);
        mWalk->ResetTarget(boost::any(p));
        const int before = mWalk->mCurrentStep;
        const Walk::TPhase phase = mWalk->mPhase;
        const float dsX = mWalk->mDsX;
        const float dsY = mWalk->mDsY;
        const float turn = mWalk->mTurnAngleDeg;
        Step();
        // A cycle that started in PREPARE counts as decided, as does one that changes
        // mCurrentStep. Only NORMAL_STEP decisions are counted and timed.
        const bool decided = phase == Walk::PREPARE || mWalk->mCurrentStep != before;
        if (phase == Walk::NORMAL_STEP && decided)
        {
            ++decisions;
            // mPhaseCycle minus 5 gives the cycle within the step: odd steps such as step 1 must
            // decide in cycle 3, even steps in cycle 5.
            const int inStep = mWalk->mPhaseCycle - 5;
            EXPECT_EQ(inStep, mWalk->mTotalStep % 2 != 0 ? 3 : 5) << "step " << mWalk->mTotalStep;
        }
        if (!decided)
        {
            // Without a decision the planned step must stay exactly as it was, even though the
            // target moved.
            EXPECT_EQ(mWalk->mDsX, dsX) << cycle;
            EXPECT_EQ(mWalk->mDsY, dsY) << cycle;
            EXPECT_EQ(mWalk->mTurnAngleDeg, turn) << cycle;
        }
    }
    EXPECT_EQ(decisions, 6);
    EXPECT_EQ(mWalk->mTotalStep, 6);
}

TEST_F(WalkToTest, ReportedStepFollowsAtLimitedRates)
{
    // A first request of 0.1 forward leaves the side and turn values at zero.
    mWalk->SuccedStep(0.1f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(mWalk->mCurrentStepSize[0], 0.0f);
    EXPECT_FLOAT_EQ(mWalk->mCurrentStepSize[2], 0.0f);
    // Each call raises the forward value toward the 0.1 request: 0.021, 0.041, 0.061, 0.081, then
    // it holds at 0.1.
    for (float forward : {0.021f, 0.041f, 0.061f, 0.081f, 0.1f, 0.1f})
    {
        EXPECT_FLOAT_EQ(mWalk->mCurrentStepSize[1], forward);
        mWalk->SuccedStep(0.1f, 0.0f, 0.0f);
    }
    // A jump to a side request of -0.5 and a turn of 10 is limited to one call's change: side
    // -0.01 and turn 3.
    mWalk->SuccedStep(0.1f, -0.5f, 10.0f);
    EXPECT_FLOAT_EQ(mWalk->mCurrentStepSize[0], -0.01f);
    EXPECT_FLOAT_EQ(mWalk->mCurrentStepSize[2], 3.0f);
    const zoro::Vector3f before = mWalk->mCurrentStepSize;
    // A NaN in any one component must leave the whole step exactly as it was.
    mWalk->SuccedStep(kNaN, 0.0f, 0.0f);
    mWalk->SuccedStep(0.0f, kNaN, 0.0f);
    mWalk->SuccedStep(0.0f, 0.0f, kNaN);
    EXPECT_EQ(mWalk->mCurrentStepSize, before);
}

TEST_F(WalkToTest, TorsoFrameStepKeepsTheDirectionWithinTheLimits)
{
    struct Case
    {
        WalkToParam param;
        zoro::Vector3f step; // sideways, forward, turn once the rate limiter has caught up
    };
    // Torso-frame targets, x sideways and y forward. For example, (1, 0) on a kick walk settles at
    // a pure side step of 0.06, and (-1, 2) at side -0.06, forward 0.12 and turn 4.944272 *
    // 1.293945.
    const Case cases[] = {
        {Param(0.0f, 3.0f), zoro::Vector3f(0.0f, 0.16f, 0.0f)},
        {Param(1.0f, 0.0f, WALK_TO_KICK), zoro::Vector3f(0.06f, 0.0f, 0.0f)},
        {Param(-1.0f, 2.0f), zoro::Vector3f(-0.06f, 0.12f, 4.944272f * 1.293945f)},
        // Within a metre the point walk turns to the wanted facing.
        {Param(0.0f, 0.5f, WALK_TO_POINT, -0.5f, 0.866025f), zoro::Vector3f(0.0f, 0.16f, 8.0f)},
        // Dribbling straight at the ball does not turn.
        {Param(0.005f, 3.0f, WALK_TO_DRIBBLE, -0.5f, 0.866025f),
         zoro::Vector3f(0.0f, 0.16f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // Each case resets the parameter and then runs Converge, so the compared values are the
        // limiter's settled ones.
        StartTorsoWalk(c.param);
        Converge();
        const std::string where =
            std::to_string(c.param.TgtPnt[0]) + "," + std::to_string(c.param.TgtPnt[1]);
        EXPECT_NEAR(mWalk->mCurrentStepSize[0], c.step[0], 1e-4f) << where;
        EXPECT_NEAR(mWalk->mCurrentStepSize[1], c.step[1], 1e-4f) << where;
        EXPECT_NEAR(mWalk->mCurrentStepSize[2], c.step[2], 2e-3f) << where;
        // The gait keeps a plan that differs by less than 0.001.
        EXPECT_NEAR(mWalk->mDsX, c.step[1], 1.5e-3f) << where;
        EXPECT_EQ(mWalk->mWalkState, WalkTo::WAITING) << where; // no decision ran
    }
}

TEST_F(WalkToTest, FirstStepTowardAPointBehindTheLeftIsRateLimited)
{
    StartTorsoWalk(Param(-1.0f, 2.0f));
    // A single call already moves every value: side -0.009, forward 0.021 and turn 3.001. The
    // gait's mDsY, mDsX and mTurnAngleDeg take the same values.
    mWalk->ExecuteRevolve();
    EXPECT_NEAR(mWalk->mCurrentStepSize[0], -0.009f, 1e-6f);
    EXPECT_NEAR(mWalk->mCurrentStepSize[1], 0.021f, 1e-6f);
    EXPECT_NEAR(mWalk->mCurrentStepSize[2], 3.001f, 1e-5f);
    EXPECT_NEAR(mWalk->mDsX, 0.021f, 1e-6f);
    EXPECT_NEAR(mWalk->mDsY, -0.009f, 1e-6f);
    EXPECT_NEAR(mWalk->mTurnAngleDeg, 3.001f, 1e-5f);
}

TEST_F(WalkToTest, FacingWithinTheErrorBoundsCountsAsStraight)
{
    struct Case
    {
        float facing; // degrees, counter-clockwise from forward
        zoro::Vector2f bounds;
        float turn;
    };
    // A facing inside the bounds gives no turn. Outside them, the turn settles at 8 with the sign
    // of the facing; bounds of (-10, 40) do not cover -30, so that case turns by -8.
    const Case cases[] = {
        {3.0f, zoro::Vector2f(-4.0f, 4.0f), 0.0f},
        {30.0f, zoro::Vector2f(-40.0f, 40.0f), 0.0f},
        {30.0f, zoro::Vector2f(-10.0f, 10.0f), 8.0f},
        {-30.0f, zoro::Vector2f(-10.0f, 40.0f), -8.0f},
    };
    for (const Case& c : cases)
    {
        // Degrees to radians. The direction (-sin a, cos a) puts positive facings to the left of
        // forward.
        const float a = c.facing * 0.017453292f;
        WalkToParam p = Param(0.0f, 0.5f, WALK_TO_POINT, -std::sin(a), std::cos(a));
        p.ErrBnd = c.bounds;
        StartTorsoWalk(p);
        Converge();
        EXPECT_NEAR(mWalk->mCurrentStepSize[2], c.turn, 2e-3f) << c.facing;
    }
}

TEST_F(WalkToTest, KickWalkReportsArrivalNearTheSpotAndFacing)
{
    struct Case
    {
        WalkToParam param;
        bool before;
        bool reached;
    };
    // A kick target at (0.03, 0.05) with a straight facing counts as reached. Moving it to (0,
    // 0.09), or turning the facing 12 degrees off, clears the flag.
    const Case cases[] = {
        {Param(0.03f, 0.05f, WALK_TO_KICK), false, true},
        {Param(0.0f, 0.09f, WALK_TO_KICK), true, false},
        {Param(0.03f, 0.05f, WALK_TO_KICK, -0.2079f, 0.9781f), true, false}, // 12 degrees off
        {Param(0.0f, 0.5f, WALK_TO_POINT), true, true}, // only a kick walk tells
    };
    for (const Case& c : cases)
    {
        // The flag is preset opposite to the kick cases' expectation so that both setting and
        // clearing are seen. The point-walk case shows the flag is left as it was.
        mModel->ReachedDesiredPos = c.before;
        StartTorsoWalk(c.param);
        mWalk->ExecuteRevolve();
        EXPECT_EQ(mModel->ReachedDesiredPos, c.reached) << c.param.TgtPnt[1];
    }
}

TEST_F(WalkToTest, KickWalkAboutToOvershootTakesSmallUnscaledSteps)
{
    StartTorsoWalk(Param(0.0f, 0.2f, WALK_TO_KICK, -0.5f, 0.866025f));
    // The step is preset to forward 0.1 and turn 24, so the overshoot check starts from a fast
    // step.
    mWalk->mCurrentStepSize = zoro::Vector3f(0.0f, 0.1f, 24.0f);
    // Braking from 0.1 covers 0.1 + 0.08 + 0.06 + 0.04; with 0.06 that is beyond 0.2. The step
    // then aims at 0.03 forward and the whole turn of 25, not the scaled 20.
    mWalk->ExecuteRevolve();
    // One call lowers forward by a single limiter step, from 0.1 to 0.08, while the turn goes from
    // 24 to the full 25.
    EXPECT_FLOAT_EQ(mWalk->mCurrentStepSize[1], 0.08f);
    EXPECT_NEAR(mWalk->mCurrentStepSize[2], 25.0f, 1e-4f);
    EXPECT_FLOAT_EQ(mWalk->mCurrentStepSize[0], 0.0f);
}

TEST_F(WalkToTest, ZeroStepsGiveFiniteCommands)
{
    MatchStartPose();
    // A torso-frame target at the origin. The step computed toward it must stay finite.
    StartTorsoWalk(Param(0.0f, 0.0f));
    Converge();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isfinite(mWalk->mCurrentStepSize[i])) << i;
    }
    for (int i = 0; i < 30; ++i)
    {
        Elements(Step());
    }
    // The same zero target in the field frame, with ExecuteMarking fed a zero local vector, zero
    // side offset and zero angle.
    WalkToParam p = Param(0.0f, 0.0f);
    p.UseWorldInf = true;
    mWalk->SetParam(boost::any(p));
    mWalk->mLocalVec = zoro::Vector2f(0.0f, 0.0f);
    mWalk->mDeltaLocalY = 0.0f;
    mWalk->mDeltaAngle = 0.0f;
    mWalk->ExecuteMarking();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isfinite(mWalk->mCurrentStepSize[i])) << i;
    }
    for (int i = 0; i < 30; ++i)
    {
        // Thirty further cycles must still produce output that Elements can parse.
        Elements(Step());
    }
}

TEST_F(WalkToTest, StopSignalEndsTheWalkAfterTheNextDecision)
{
    MatchStartPose();
    // Runs whole cycles until two steps are done, so the stop signal arrives in the middle of a
    // walk.
    while (mWalk->mTotalStep < 2)
    {
        Step();
    }
    mWalk->mStopSignal = true;
    int cycles = 0;
    while (!mWalk->mStopFlag && cycles < 20)
    {
        const int before = mWalk->mCurrentStep;
        Step();
        ++cycles;
        // mStopFlag must turn on exactly in the cycle whose decision changes mCurrentStep, and in
        // no earlier cycle.
        EXPECT_EQ(mWalk->mStopFlag, mWalk->mCurrentStep != before) << cycles;
    }
    ASSERT_TRUE(mWalk->mStopFlag);
    // From the decision in step 2's fifth cycle: its sixth, the last step's eight and the stop.
    int more = 0;
    while (!mWalk->IsDone() && more < 30)
    {
        WalkToParam p = Param(0.5f, 2.0f);
        mWalk->ResetTarget(boost::any(p)); // retargeting never restarts an ending walk
        Step();
        ++more;
    }
    EXPECT_TRUE(mWalk->IsDone());
    EXPECT_EQ(mWalk->mPhase, Walk::STOP);
    EXPECT_EQ(more, 1 + 8 + 1);
}

TEST_F(WalkToTest, ParameterOfAnotherTypeIsLoggedAndChangesNothing)
{
    MatchStartPose();
    for (int i = 0; i < 10; ++i)
    {
        Step();
    }
    const Walk::TPhase phase = mWalk->mPhase;
    const int steps = mWalk->mTotalStep;
    // Drains errors logged so far, so the next checks see only the cast errors.
    TakeErrors();
    // Neither a float nor a string is a WalkToParam. Each call must log bad_any_cast and leave the
    // phase, the step count and the (0, 3) target unchanged.
    mWalk->SetParam(boost::any(1.0f));
    EXPECT_EQ(TakeErrors(), "ERROR:  (WalkTo) bad_any_cast!\n");
    mWalk->ResetTarget(boost::any(std::string("walkto")));
    EXPECT_EQ(TakeErrors(), "ERROR:  (WalkTo) bad_any_cast!\n");
    EXPECT_EQ(mWalk->mPhase, phase);
    EXPECT_EQ(mWalk->mTotalStep, steps);
    EXPECT_EQ(mWalk->mTargetPoint, zoro::Vector2f(0.0f, 3.0f));
    // The following cycle logs nothing, so the failed casts leave no lasting error.
    Step();
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(WalkToTest, NonFinitePositionsGiveFiniteCommands)
{
    MatchStartPose();
    // A field-frame target of NaN and 1e30 and a torso-frame target of infinity and NaN. For each,
    // the robot and ball positions are also made NaN or huge.
    WalkToParam field = Param(kNaN, 1e30f);
    field.UseWorldInf = true;
    WalkToParam torso = Param(std::numeric_limits<float>::infinity(), kNaN);
    for (const WalkToParam& p : {field, torso})
    {
        mWalk->SetParam(boost::any(p));
        mModel->mPlayerStateMap[0].rp = zoro::Vector3f(kNaN, 1e30f, 0.0f);
        mModel->mBallState.rp = zoro::Vector3f(-1e30f, kNaN, 0.0f);
        for (int i = 0; i < 40; ++i)
        {
            // Forty cycles for each parameter. Every output must parse and the final step must
            // stay finite.
            Elements(Step());
        }
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(std::isfinite(mWalk->mCurrentStepSize[i])) << i;
        }
    }
}

} // namespace
