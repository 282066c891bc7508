/*
 * Tests of the walk-to skill's field-frame decisions. Place writes the robot's position, its
 * heading and the ball into the world model, and Start sets a field-frame parameter. The tests
 * then call UpdateWalkState or the per-state step methods directly, or run whole cycles through
 * Step. The decision table sets the inputs named in its cases (ball seen, team side, previous
 * state, speed counter, step count, near flag) and checks the state, angle, side offset, counter
 * and near flag that come out. The later tests check how states set the gait's step, when a point
 * walk ends, how fast the forward step grows, and how dribble retargeting holds its facing.
 */
#include "walkfixture.h"

#include <tesmar3d/agent/worldmodel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

class WalkStateTest : public WalkFixture
{
protected:
    // The robot at me with its forward axis at heading degrees (field frame), the ball at ball.
    void Place(zoro::Vector2f me, float heading, zoro::Vector2f ball)
    {
        mModel->mPlayerStateMap[0].rp = zoro::Vector3f(me[0], me[1], 0.35f);
        // The body's forward axis is its y axis, so rotating by heading - 90 points it at heading.
        // Heading 0 faces field +x.
        mModel->mRobotPartMatrixMap[PART_BODY].RotationZ((heading - 90.0f) * 0.017453292f);
        mModel->mBallState.rp = zoro::Vector3f(ball[0], ball[1], 0.04f);
    }

    // A new field-frame walk.
    void Start(zoro::Vector2f target, float dirAng, eWalkToType type,
               zoro::Vector2f bounds = zoro::Vector2f(-10.0f, 10.0f))
    {
        WalkToParam p = Param(target[0], target[1], type);
        // Marks the target point and DirAng as field-frame values.
        p.UseWorldInf = true;
        p.DirAng = dirAng;
        p.ErrBnd = bounds;
        mWalk->SetParam(boost::any(p));
    }
};

TEST_F(WalkStateTest, DecisionTable)
{
    struct Case
    {
        const char* name;
        zoro::Vector2f me;
        float heading;
        zoro::Vector2f ball;
        bool ballFound;
        TTeamIndex team;
        eWalkToType type;
        zoro::Vector2f target;
        float dirAng;
        zoro::Vector2f bounds;
        WalkTo::eWalkState previous;
        // Speed counter before the decision. In "keeps moving" a FORWARD walk with counter 5 keeps
        // going and drops the counter to 2, while counter 2 in "then turns" switches to TURN.
        float counter;
        int steps;
        // Incoming boundarySame. A target 0.2 away keeps it set; 0.3 away clears it, and on the
        // next decision the walk goes FORWARD.
        bool near;
        // Expected.
        WalkTo::eWalkState state;
        float deltaAngle;
        float deltaLocalY;
        float counterAfter;
        bool nearAfter;
    };
    const zoro::Vector2f o(0.0f, 0.0f);
    const zoro::Vector2f ahead(1.0f, 0.0f);
    const zoro::Vector2f bnd(-10.0f, 10.0f);
    // For example, "far aside" puts the target at (0, 5) while facing +x, which is 90 degrees to
    // the left, and gives TURN with delta -90. "ball lost" gives TURN with 100 whatever the
    // target.
    const Case cases[] = {
        {"point reached", o, 10.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {0.5f, 0.0f}, 0.0f, bnd,
         WalkTo::WAITING, 0, 0, false, WalkTo::WAITING, 0.0f, 0.0f, 0, false},
        {"ball lost", o, 10.0f, ahead, false, TI_LEFT, WALK_TO_POINT, {0.5f, 0.0f}, 0.0f, bnd,
         WalkTo::WAITING, 0, 0, false, WalkTo::TURN, 100.0f, 0.0f, 0, false},
        {"far ahead", o, 0.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {5.0f, 0.0f}, 0.0f, bnd,
         WalkTo::FORWARD, 10, 3, false, WalkTo::FORWARD, 0.0f, 0.0f, 3, false},
        {"far aside", o, 0.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {0.0f, 5.0f}, 0.0f, bnd,
         WalkTo::WAITING, 0, 3, false, WalkTo::TURN, -90.0f, 0.0f, 0, false},
        {"keeps moving", o, 0.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {0.0f, 5.0f}, 0.0f, bnd,
         WalkTo::FORWARD, 5, 10, false, WalkTo::FORWARD, -90.0f, 0.0f, 2, false},
        {"then turns", o, 0.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {0.0f, 5.0f}, 0.0f, bnd,
         WalkTo::FORWARD, 2, 10, false, WalkTo::TURN, -90.0f, 0.0f, 0, false},
        {"near stays near", o, 0.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {0.2f, 0.0f}, 30.0f,
         bnd, WalkTo::TURN, 0, 3, true, WalkTo::TURN, -30.0f, 0.1f, 0, true},
        {"near released", o, 0.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {0.3f, 0.0f}, 30.0f, bnd,
         WalkTo::TURN, 0, 3, true, WalkTo::TURN, -30.0f, 0.15f, 0, false},
        {"then far", o, 0.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {0.3f, 0.0f}, 30.0f, bnd,
         WalkTo::TURN, 0, 3, false, WalkTo::FORWARD, 0.0f, 0.0f, 0, false},
        {"kick lines up", o, 0.0f, {0.2f, -0.03f}, true, TI_LEFT, WALK_TO_KICK, {0.0f, 0.0f},
         0.0f, bnd, WalkTo::WAITING, 0, 3, false, WalkTo::MARKING, 0.0f, -0.025f, 0, true},
        {"right side flips", o, -10.0f, ahead, true, TI_RIGHT, WALK_TO_POINT, {0.1f, 0.0f},
         170.0f, {0.0f, 20.0f}, WalkTo::WAITING, 0, 3, false, WalkTo::WAITING, 0.0f, 0.0f, 0,
         false},
        {"left side does not", o, -10.0f, ahead, true, TI_LEFT, WALK_TO_POINT, {0.1f, 0.0f},
         170.0f, {0.0f, 20.0f}, WalkTo::WAITING, 0, 3, false, WalkTo::TURN, 180.0f, 0.017365f, 0,
         true},
    };
    for (const Case& c : cases)
    {
        mModel->mGameState.team_index = c.team;
        Place(c.me, c.heading, c.ball);
        Start(c.target, c.dirAng, c.type, c.bounds);
        mWalk->mBallFind = c.ballFound;
        mWalk->mWalkState = c.previous;
        mWalk->mWalkingCounter = c.counter;
        mWalk->mCurrentStep = c.steps;
        mWalk->boundarySame = c.near;
        // All of the case's inputs are written before this single decision call.
        mWalk->UpdateWalkState();
        EXPECT_EQ(mWalk->mWalkState, c.state) << c.name;
        EXPECT_NEAR(std::fabs(mWalk->mDeltaAngle), std::fabs(c.deltaAngle), 1e-3f) << c.name;
        if (std::fabs(c.deltaAngle) < 180.0f) // +-180 is one heading
        {
            EXPECT_EQ(mWalk->mDeltaAngle < 0.0f, c.deltaAngle < 0.0f) << c.name;
        }
        EXPECT_NEAR(mWalk->mDeltaLocalY, c.deltaLocalY, 1e-4f) << c.name;
        EXPECT_FLOAT_EQ(mWalk->mWalkingCounter, c.counterAfter) << c.name;
        EXPECT_EQ(mWalk->boundarySame, c.nearAfter) << c.name;
    }
}

TEST_F(WalkStateTest, StatesBecomeSteps)
{
    Place({0.0f, 0.0f}, 0.0f, {1.0f, 0.0f});
    Start({5.0f, 0.0f}, 0.0f, WALK_TO_POINT);

    // A lost ball turns by the most the gait allows, clockwise.
    mWalk->mDeltaAngle = 100.0f;
    // A delta of 100 is clipped to the gait's turn limit and the sign flips, giving -10.
    mWalk->ExecuteTurn();
    EXPECT_FLOAT_EQ(mWalk->mTurnAngleDeg, -10.0f);

    // The speed counter sets the forward step; it brakes within (step + 0.03)(counter/2 + 1).
    mWalk->mPhase = Walk::NORMAL_STEP;
    struct Speed
    {
        float counter;
        float dis;
        float step;
        bool brake;
    };
    // The step is 0.03 + 0.01 * counter. With counter 6 the step is 0.09 and the brake distance is
    // (0.09 + 0.03)(6/2 + 1) = 0.48, so 0.479 brakes and 0.481 does not. With counter 5 the
    // distance is (0.08 + 0.03)(5/2 + 1) = 0.385.
    const Speed speeds[] = {
        {3, 5.0f, 0.06f, false},   {6, 0.479f, 0.09f, true},  {6, 0.481f, 0.09f, false},
        {5, 0.384f, 0.08f, true}, {5, 0.386f, 0.08f, false}, {20, 10.0f, 0.16f, false},
    };
    for (const Speed& s : speeds)
    {
        mWalk->mWalkingCounter = s.counter;
        mWalk->mDeltaLocalY = 0.0f;
        mWalk->mDeltaAngle = 0.0f;
        mWalk->ExecuteFastSpeed(s.dis, false);
        EXPECT_NEAR(mWalk->mDsX, s.step, 1e-6f) << s.counter << " " << s.dis;
        EXPECT_EQ(mWalk->mBrakeFlag, s.brake) << s.counter << " " << s.dis;
    }
    EXPECT_FLOAT_EQ(mWalk->mWalkingCounter, 14.0f);

    // Marking limits the side step to 0.02 and the turn to 5.
    mWalk->mMarkCounter = 0;
    mWalk->mLocalVec = zoro::Vector2f(0.1f, 0.0f);
    mWalk->mDeltaLocalY = -0.025f;
    mWalk->mDeltaAngle = -12.0f;
    // The side offset -0.025 is clipped to -0.02, and the angle -12 becomes a turn of 5 with the
    // opposite sign. The local vector (0.1, 0) gives a forward step of 0.04.
    mWalk->ExecuteMarking();
    EXPECT_FLOAT_EQ(mWalk->mDsY, -0.02f);
    EXPECT_FLOAT_EQ(mWalk->mDsX, 0.04f);
    EXPECT_FLOAT_EQ(mWalk->mTurnAngleDeg, 5.0f);
    EXPECT_EQ(mWalk->mMarkCounter, 1);

    // Forward clears the dribble bounds; nothing is stepped while the gait prepares.
    mWalk->mPhase = Walk::PREPARE;
    mWalk->mDirErrBnd = zoro::Vector2f(-5.0f, 5.0f);
    // In PREPARE, ExecuteForward leaves mDirErrBnd alone; in NORMAL_STEP it zeroes it.
    mWalk->ExecuteForward();
    EXPECT_EQ(mWalk->mDirErrBnd, zoro::Vector2f(-5.0f, 5.0f));
    mWalk->mPhase = Walk::NORMAL_STEP;
    mWalk->ExecuteForward();
    EXPECT_EQ(mWalk->mDirErrBnd, zoro::Vector2f(0.0f, 0.0f));
}

TEST_F(WalkStateTest, PointWithinReachEndsTheWalkAndALostBallTurnsIt)
{
    Place({0.0f, 0.0f}, 10.0f, {1.0f, 0.0f});
    MatchStartPose();
    Start({0.5f, 0.0f}, 0.0f, WALK_TO_POINT);
    // The target is 0.5 away with the ball seen: the first cycle decides WAITING and sets
    // mStopFlag, and the next cycle finishes the walk.
    Step();
    EXPECT_EQ(mWalk->mWalkState, WalkTo::WAITING);
    EXPECT_TRUE(mWalk->mStopFlag);
    Step();
    EXPECT_TRUE(mWalk->IsDone());

    Start({0.5f, 0.0f}, 0.0f, WALK_TO_POINT);
    // With the ball lost, every cycle stays in TURN at the -10 limit. The walk never finishes and
    // takes more than three steps in 40 cycles.
    mWalk->mBallFind = false;
    for (int i = 0; i < 40; ++i)
    {
        Step();
        EXPECT_EQ(mWalk->mWalkState, WalkTo::TURN) << i;
        EXPECT_FALSE(mWalk->IsDone()) << i;
    }
    EXPECT_FLOAT_EQ(mWalk->mTurnAngleDeg, -10.0f);
    EXPECT_GT(mWalk->mTotalStep, 3);
}

TEST_F(WalkStateTest, FarPointGrowsTheStepByOnePerStep)
{
    Place({0.0f, 0.0f}, 0.0f, {1.0f, 0.0f});
    MatchStartPose();
    Start({20.0f, 0.0f}, 0.0f, WALK_TO_POINT);
    Step();
    EXPECT_EQ(mWalk->mWalkState, WalkTo::FORWARD);
    // The first cycle still prepares, so mDsX holds -0.02 rather than a forward step.
    EXPECT_FLOAT_EQ(mWalk->mDsX, -0.02f); // no step while preparing
    int decisions = 0;
    // 7 + 6 * 16 cycles must hold exactly 16 decisions, and by the last one the step has reached
    // its 0.16 cap.
    for (int i = 0; i < 7 + 6 * 16; ++i)
    {
        const int before = mWalk->mCurrentStep;
        Step();
        if (mWalk->mCurrentStep == before)
        {
            continue;
        }
        ++decisions;
        // The counter was raised by one after the step was set.
        const float counter = mWalk->mWalkingCounter - 1.0f;
        EXPECT_LE(counter, static_cast<float>(mWalk->mCurrentStep));
        // For example, counter 5 gives 0.08; counters of 13 and above hit the 0.16 cap.
        EXPECT_NEAR(mWalk->mDsX, std::min(0.03f + 0.01f * counter, 0.16f), 1e-6f) << i;
        EXPECT_EQ(mWalk->mWalkState, WalkTo::FORWARD);
    }
    EXPECT_EQ(decisions, 16);
    EXPECT_FLOAT_EQ(mWalk->mDsX, 0.16f);
}

TEST_F(WalkStateTest, DribbleKeepsItsDirectionUntilTheForwardStepClearsTheBounds)
{
    // The first dribble goes to (2, 0) facing 30, with nonzero bounds of (-20, -20).
    Start({2.0f, 0.0f}, 30.0f, WALK_TO_DRIBBLE, {-20.0f, -20.0f});
    WalkToParam p = Param(3.0f, 0.0f, WALK_TO_DRIBBLE);
    p.UseWorldInf = true;
    p.DirAng = 60.0f;
    p.ErrBnd = zoro::Vector2f(-5.0f, -5.0f);
    // While mDirErrBnd is nonzero, a dribble retarget takes the new point but keeps the facing of
    // 30. Once the bounds are zeroed, as ExecuteForward does, the facing 60 and the new bounds are
    // taken.
    mWalk->ResetTarget(boost::any(p));
    EXPECT_EQ(mWalk->mTargetPoint, zoro::Vector2f(3.0f, 0.0f));
    EXPECT_FLOAT_EQ(mWalk->mTargetDirAng, 30.0f);
    mWalk->mDirErrBnd = zoro::Vector2f(0.0f, 0.0f);
    mWalk->ResetTarget(boost::any(p));
    EXPECT_FLOAT_EQ(mWalk->mTargetDirAng, 60.0f);
    EXPECT_EQ(mWalk->mDirErrBnd, zoro::Vector2f(-5.0f, -5.0f));
    p.type = WALK_TO_POINT;
    p.DirAng = 90.0f;
    // A point walk takes the new facing even though mDirErrBnd is nonzero.
    mWalk->ResetTarget(boost::any(p));
    EXPECT_FLOAT_EQ(mWalk->mTargetDirAng, 90.0f);
}

} // namespace
