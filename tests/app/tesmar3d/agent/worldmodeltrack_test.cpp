// Ball and player tracking driven directly: the tests set the torso pose, the seen flags and the
// torso-frame readings, then run one tracking step at a time.
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using zoro::Vector3f;

// Drives the ball and player trackers one step at a time without parsing any message. Each helper
// clears the seen flags, sets the time and the vision and hearing inputs, and writes a torso-frame
// reading built from a field point with the model's own CastPosInWorldToLocal. It then calls
// UpdateBallPos or UpdatePlayerPos. The constructor places the agent, number 7, at (9, 2) with a
// torso matrix that sends local y to field +x, so each reading converts back to the intended field
// point. The tests compare mBallState, the history mBallPos, the trace mBallTracePos and
// mPlayerStateMap with numbers traced through the filter.
class WorldModelTrackTest : public WorldModelFixture
{
protected:
    WorldModelTrackTest()
    {
        mModel->UpdatePlayFieldSettings();
        // Own number 7 at (9, 2), the torso's forward axis along field +x.
        mModel->mGameState.unum = 7;
        // The own position lives at entry unum − 1, here 6; the keeper test below uses number 1
        // and entry 0 in the same way.
        mModel->mPlayerStateMap[6].rp = Vector3f(9.0f, 2.0f, BodyWalkingHeight);
        // Row-major: the columns send local x to field −y and local y to field +x, with the
        // position (9, 2, BodyWalkingHeight) in the last column.
        mModel->mRobotPartMatrixMap[PART_BODY].Set(0, 1, 0, 9, -1, 0, 0, 2, 0, 0, 1,
                                                   BodyWalkingHeight, 0, 0, 0, 1);
        // Copied so that TorsoFrameMat holds the same pose as the part map.
        mModel->TorsoFrameMat = mModel->mRobotPartMatrixMap[PART_BODY];
        mModel->Rotation2D = zoro::Vector2f(1.0f, 0.0f);
    }

    // A vision cycle at time that sees the ball at field (x, y).
    void SeeBall(float time, float x, float y)
    {
        NewCycle(time, true);
        mModel->vo_loc_num[BALL] = 1;
        // Built with the model's own world-to-local conversion, so converting back lands on (x, y,
        // BallHeight) up to float error, which the 1e-5 tolerances allow for.
        mModel->mVisionSenseMap[BALL].localPos =
            mModel->CastPosInWorldToLocal(Vector3f(x, y, BallHeight));
        mModel->UpdateBallPos();
    }

    void NewCycle(float time, bool vision)
    {
        // Clears every flag, so only what the caller marks after this call counts as seen in this
        // cycle.
        for (int& seen : mModel->vo_loc_num)
        {
            seen = 0;
        }
        mModel->mSimTime = time;
        mModel->receive_vision_info = vision;
        // Hearing is off unless a test turns it on after this call, so a heard ball or robot from
        // an earlier step cannot feed this one.
        mModel->hear_ball = false;
        mModel->hearRobot = 0;
    }

    // A vision cycle at time that sees teammate n's lower arms around field (x, y).
    void SeeTeammate(int n, float time, float x, float y)
    {
        NewCycle(time, true);
        // Each teammate has five vision objects counted from TEAMMATE_1_HEAD, so teammate 9's head
        // lies 40 past teammate 1's. head + 1 and head + 2 are its two lower arms.
        const int head = TEAMMATE_1_HEAD + 5 * (n - 1);
        mModel->vo_loc_num[head + 1] = 1;
        mModel->vo_loc_num[head + 2] = 1;
        // The arms lie 0.2 m apart across y at height 0.3. The tests expect the midpoint (x, y) as
        // position, with z replaced by BodyWalkingHeight.
        mModel->mVisionSenseMap[static_cast<VisionObject>(head + 1)].localPos =
            mModel->CastPosInWorldToLocal(Vector3f(x, y + 0.1f, 0.3f));
        mModel->mVisionSenseMap[static_cast<VisionObject>(head + 2)].localPos =
            mModel->CastPosInWorldToLocal(Vector3f(x, y - 0.1f, 0.3f));
        mModel->UpdatePlayerPos();
    }

    const ObjectStates& Ball() { return mModel->mBallState; }

    // Checks each component separately so a failure names the axis; a tolerance of 0 demands exact
    // equality.
    static void ExpectNear(const Vector3f& actual, const Vector3f& expected, double tolerance)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
        }
    }
};

TEST_F(WorldModelTrackTest, ARollingBallIsFilteredOnceBothAxesRun)
{
    // Number 1, with the own position at entry 0. The next test uses number 7 and gets no trace
    // from the same sightings.
    mModel->mGameState.unum = 1;
    mModel->mPlayerStateMap[0].rp = Vector3f(9.0f, 2.0f, BodyWalkingHeight);
    // The first two sightings take the reading as the state with zero velocity; filtering starts
    // at the third.
    SeeBall(1.00f, 3.00f, 2.0f);
    ExpectNear(Ball().rp, Vector3f(3.0f, 2.0f, BallHeight), 1e-5);
    ExpectNear(Ball().rv, Vector3f(0, 0, 0), 0);
    SeeBall(1.06f, 3.06f, 2.0f);
    ExpectNear(Ball().rp, Vector3f(3.06f, 2.0f, BallHeight), 1e-5);
    ExpectNear(Ball().rv, Vector3f(0, 0, 0), 0);

    // Expected filter output for each further sighting, with the ball moving 0.06 m every 0.06 s.
    // Position, velocity and acceleration on x are compared by ratio, so 1e-4 acts as a relative
    // tolerance.
    const struct
    {
        float time;
        float x;
        float rp;
        float rv;
        float ra;
    } steps[] = {{1.12f, 3.12f, 3.11915f, 1.4150f, 15.25f},
                 {1.18f, 3.18f, 3.18277f, 1.4385f, 8.2063f},
                 {1.24f, 3.24f, 3.24506f, 1.3689f, 4.7414f}};
    for (const auto& s : steps)
    {
        SeeBall(s.time, s.x, 2.0f);
        EXPECT_NEAR(Ball().rp.x() / s.rp, 1.0, 1e-4) << s.time;
        EXPECT_NEAR(Ball().rv.x() / s.rv, 1.0, 1e-4) << s.time;
        EXPECT_NEAR(Ball().ra.x() / s.ra, 1.0, 1e-4) << s.time;
        // z is held at exactly BallHeight whatever the filter does on x.
        EXPECT_EQ(Ball().rp.z(), BallHeight);
        EXPECT_EQ(Ball().time, s.time);
        if (s.time == 1.12f)
        {
            EXPECT_NEAR(mModel->GetBallStopPos().x(), 3.1848, 1e-4);
        }
        if (s.time == 1.18f)
        {
            // The second trace point lies 1.5 times the last history step beyond the first.
            // 3.18277 − 3.11915 = 0.06362, times 1.5 gives 0.09543, and 3.18277 + 0.09543 =
            // 3.27820.
            ASSERT_EQ(mModel->mBallTracePos.size(), 2u);
            ExpectNear(mModel->mBallTracePos[0], Vector3f(3.18277f, 2.0f, BallHeight), 1e-4);
            ExpectNear(mModel->mBallTracePos[1], Vector3f(3.27820f, 2.0f, BallHeight), 1e-4);
        }
    }
    // Five sightings give five entries, with the newest at the front.
    EXPECT_EQ(mModel->mBallPos.size(), 5u);
    EXPECT_EQ(mModel->mBallPos.front(), Ball().rp);
    // Where the ball is seen, its field position is the filtered one.
    ExpectNear(mModel->mVisionSenseMap[BALL].realPos, Ball().rp, 0);
}

TEST_F(WorldModelTrackTest, OnlyTheKeeperPredictsTheBallsPath)
{
    // The same rolling ball as above, seen by number 7 from the constructor.
    const float xs[] = {3.00f, 3.06f, 3.12f, 3.18f};
    float time = 1.0f;
    for (float x : xs)
    {
        SeeBall(time, x, 2.0f);
        time += 0.06f;
    }
    EXPECT_TRUE(mModel->mBallTracePos.empty());
}

TEST_F(WorldModelTrackTest, BallResetsAndSkippedSteps)
{
    SeeBall(1.00f, 3.0f, 2.0f);
    SeeBall(1.06f, 3.0f, 2.0f);
    SeeBall(1.12f, 3.0f, 2.0f);
    // 6 m off on x: both axes jump.
    SeeBall(1.18f, 9.0f, 2.5f);
    // A jump makes the reading the new state with velocity and acceleration zeroed, as at a fresh
    // start.
    ExpectNear(Ball().rp, Vector3f(9.0f, 2.5f, BallHeight), 1e-5);
    ExpectNear(Ball().rv, Vector3f(0, 0, 0), 0);
    ExpectNear(Ball().ra, Vector3f(0, 0, 0), 0);
    // 0.005 s later: no filter step, though the reading is written through.
    SeeBall(1.185f, 9.1f, 2.5f);
    // The state's time stays at the last filtered step, 1.18.
    EXPECT_EQ(Ball().time, 1.18f);
    ExpectNear(Ball().rp, Vector3f(9.0f, 2.5f, BallHeight), 1e-5);
}

TEST_F(WorldModelTrackTest, ANonFiniteObservationKeepsTheState)
{
    SeeBall(1.00f, 3.0f, 2.0f);
    // No vision but hear_ball is set, so the step takes the heard realPos written below, whose x
    // is NaN.
    NewCycle(1.06f, false);
    mModel->hear_ball = true;
    mModel->mVisionSenseMap[BALL].realPos =
        Vector3f(std::numeric_limits<float>::quiet_NaN(), 1.0f, BallHeight);
    mModel->UpdateBallPos();
    // The NaN reading is refused: position and time stay those of the sighting at 1.00.
    ExpectNear(Ball().rp, Vector3f(3.0f, 2.0f, BallHeight), 1e-5);
    EXPECT_EQ(Ball().time, 1.00f);
}

TEST_F(WorldModelTrackTest, ABallSeenWhileFallenIsNotFilteredAsSeen)
{
    SeeBall(1.00f, 3.0f, 2.0f);
    // While fallen, the sighting at x 4 does not move the state.
    mModel->SetFallState(true);
    SeeBall(1.06f, 4.0f, 2.0f);
    // The old state is the observation, yet the seen ball's field position is rewritten.
    EXPECT_NEAR(Ball().rp.x(), 3.0f, 1e-5);
    ExpectNear(mModel->mVisionSenseMap[BALL].realPos, Vector3f(3.0f, 2.0f, BallHeight), 1e-5);
}

TEST_F(WorldModelTrackTest, TheHistoryRestartsAfterAJump)
{
    // The history sits at (1, 1) while the state is at (3.5, 1), 2.5 m away. An update with
    // nothing seen or heard cuts the history down to the current state alone.
    mModel->mBallPos = {Vector3f(1, 1, BallHeight), Vector3f(1, 1, BallHeight),
                        Vector3f(1, 1, BallHeight)};
    mModel->mBallState.rp = Vector3f(3.5f, 1.0f, BallHeight);
    NewCycle(1.0f, false);
    mModel->UpdateBallPos();
    ASSERT_EQ(mModel->mBallPos.size(), 1u);
    EXPECT_EQ(mModel->mBallPos[0], Vector3f(3.5f, 1.0f, BallHeight));
}

TEST_F(WorldModelTrackTest, TheTraceNeedsABallThatMoves)
{
    // The step is the distance between the two newest history entries. 0.1 m gives a trace, while
    // 0.01 m and 0.5 m give none. Each case overwrites mBallPos, so an empty trace after the 0.1
    // case also shows that old points are dropped.
    const struct
    {
        float step;
        bool trace;
    } cases[] = {{0.1f, true}, {0.01f, false}, {0.5f, false}};
    for (const auto& c : cases)
    {
        mModel->mBallState.rp = Vector3f(2.0f + c.step, 1.0f, BallHeight);
        mModel->mBallPos = {mModel->mBallState.rp, Vector3f(2.0f, 1.0f, BallHeight)};
        mModel->CalBallMoveTrace();
        ASSERT_EQ(mModel->mBallTracePos.size(), c.trace ? 2u : 0u) << c.step;
        if (c.trace)
        {
            ExpectNear(mModel->mBallTracePos[0], mModel->mBallState.rp, 0);
            // 0.15 is 1.5 times the 0.1 step, the same ratio as in the rolling test.
            ExpectNear(mModel->mBallTracePos[1],
                       mModel->mBallState.rp + Vector3f(0.15f, 0.0f, 0.0f), 1e-5);
        }
    }
}

TEST_F(WorldModelTrackTest, ASeenTeammateIsFilteredFromItsArms)
{
    // Teammate 9 lives at entry 8.
    ObjectStates& mate = mModel->mPlayerStateMap[8];
    SeeTeammate(9, 52.46f, 12.00328f, 4.00214f);
    ExpectNear(mate.rp, Vector3f(12.00328f, 4.00214f, BodyWalkingHeight), 1e-4);
    // The second sighting again takes the reading, with velocity still zero.
    SeeTeammate(9, 52.52f, 12.05f, 4.0f);
    ExpectNear(mate.rp, Vector3f(12.05f, 4.0f, BodyWalkingHeight), 1e-4);
    ExpectNear(mate.rv, Vector3f(0, 0, 0), 0);
    SeeTeammate(9, 52.58f, 12.11f, 4.0f);
    // The third sighting is the first filtered one: x is 12.10002 rather than the 12.11 seen, with
    // velocity 0.5 along x.
    EXPECT_NEAR(mate.rp.x(), 12.10002, 1e-4);
    EXPECT_NEAR(mate.rv.x(), 0.50, 1e-3);
    EXPECT_EQ(mate.time, 52.58f);
    // lp keeps the torso-frame arm midpoint at the arms' height 0.3, unlike rp, whose z is
    // replaced.
    ExpectNear(mate.lp, mModel->CastPosInWorldToLocal(Vector3f(12.11f, 4.0f, 0.3f)), 1e-4);
    // The player filter leaves the acceleration at zero.
    EXPECT_EQ(mate.ra, Vector3f(0, 0, 0));
}

TEST_F(WorldModelTrackTest, WithoutANumberTeammateOneIsTheAgentItself)
{
    // With number 0, the teammate 1 sighting is not written to entry 0, which keeps (-30, -30,
    // -30).
    mModel->mGameState.unum = 0;
    SeeTeammate(1, 1.0f, 12.0f, 4.0f);
    EXPECT_EQ(mModel->mPlayerStateMap[0].rp, Vector3f(-30, -30, -30));
    // With number 7, teammate 1 is another player, and entry 0 takes the sighting.
    mModel->mGameState.unum = 7;
    SeeTeammate(1, 1.06f, 12.0f, 4.0f);
    ExpectNear(mModel->mPlayerStateMap[0].rp, Vector3f(12.0f, 4.0f, BodyWalkingHeight), 1e-4);
}

TEST_F(WorldModelTrackTest, AHeardTeammateIsFilteredFromItsHead)
{
    NewCycle(9.34f, false);
    // Teammate 3 is heard, not seen: its head's realPos stands for it and goes to entry 2.
    mModel->hearRobot = 3;
    mModel->mVisionSenseMap[TEAMMATE_3_HEAD].realPos = Vector3f(-4.5f, -2.0f, BodyWalkingHeight);
    mModel->UpdatePlayerPos();
    const ObjectStates& mate = mModel->mPlayerStateMap[2];
    ExpectNear(mate.rp, Vector3f(-4.5f, -2.0f, BodyWalkingHeight), 1e-5);
    // Seen from (9, 2) facing +x: 4 m to the right, 13.5 m behind.
    ExpectNear(mate.lp, Vector3f(4.0f, -13.5f, 0.0f), 1e-4);
    // Neither seen nor heard: kept.
    NewCycle(9.40f, true);
    mModel->UpdatePlayerPos();
    // The state's time stays at the heard cycle.
    EXPECT_EQ(mate.time, 9.34f);
}

} // namespace
