// The world model's read side: own-side view, frame conversions, ball, self, body parts, joints
// and teammates, on a linked model whose state the tests set directly.
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using zoro::Matrix;
using zoro::Vector2f;
using zoro::Vector3f;

// Each test sets the model's fields directly, then reads them back through the query methods,
// starting from the field settings.
class WorldModelQueriesTest : public WorldModelFixture
{
protected:
    WorldModelQueriesTest() { mModel->UpdatePlayFieldSettings(); }

    static void ExpectNear(const Vector2f& actual, const Vector2f& expected)
    {
        EXPECT_NEAR(actual.x(), expected.x(), 1e-5);
        EXPECT_NEAR(actual.y(), expected.y(), 1e-5);
    }

    static void ExpectNear(const Vector3f& actual, const Vector3f& expected)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], 1e-5) << "component " << i;
        }
    }

    // The torso at (9, 2, 0.3431) facing the field's -y: its x axis (the robot's right) points
    // to the field's -x.
    void PlaceTorso()
    {
        // Rows are given in order, with translation last. The forward y column is field +x and the
        // x column is field -y. So field point (11, 1) sits at offset (2, -1) and reads as local
        // (1, 2).
        mModel->TorsoFrameMat.Set(0, 1, 0, 9, -1, 0, 0, 2, 0, 0, 1, 0.3431f, 0, 0, 0, 1);
        // Heading (1, 0) means forward along field +x, matching the matrix above.
        mModel->Rotation2D = Vector2f(1, 0);
    }

    void SetTeam(int team) { mModel->mGameState.team_index = static_cast<TTeamIndex>(team); }
};

TEST_F(WorldModelQueriesTest, FlipViewTurnsTheRightTeamAround)
{
    SetTeam(TI_LEFT);
    // For the left team every value passes through unchanged.
    EXPECT_EQ(mModel->FlipView(Vector2f(3, 1)), Vector2f(3, 1));
    EXPECT_EQ(mModel->FlipView(Vector3f(3, 1, 2)), Vector3f(3, 1, 2));
    EXPECT_EQ(mModel->FlipView(90.0f), 90.0f);
    ExpectNear(mModel->GetOppGoal(), Vector2f(15, 0));

    SetTeam(TI_RIGHT);
    // For the right team, x and y change sign and height is kept. Angles turn by 180 degrees into
    // the range (-180, 180], so -170 becomes 10, and both 180 and -180 become 0.
    EXPECT_EQ(mModel->FlipView(Vector2f(3, 1)), Vector2f(-3, -1));
    EXPECT_EQ(mModel->FlipView(Vector3f(3, 1, 2)), Vector3f(-3, -1, 2));
    const float angles[][2] = {{90, -90}, {-170, 10}, {0, 180}, {180, 0}, {-180, 0}};
    for (const auto& a : angles)
    {
        EXPECT_FLOAT_EQ(mModel->FlipView(a[0]), a[1]) << a[0];
    }
    ExpectNear(mModel->GetOppGoal(), Vector2f(-15, 0));

    SetTeam(3); // no team this model knows
    // A team index that is neither left nor right gives zeros.
    EXPECT_EQ(mModel->FlipView(Vector2f(3, 1)), Vector2f(0, 0));
    EXPECT_EQ(mModel->FlipView(Vector3f(3, 1, 2)), Vector3f(0, 0, 0));
    EXPECT_EQ(mModel->FlipView(90.0f), 0.0f);
}

TEST_F(WorldModelQueriesTest, FrameConversions)
{
    PlaceTorso();
    ExpectNear(mModel->CastPosInWorldToLocal(Vector2f(11, 1)), Vector2f(1, 2));
    ExpectNear(mModel->CastPosInLocalToWorld(Vector2f(1, 2)), Vector2f(11, 1));
    // The offset (-13.5016, -4.006, 0) projected on the x and y columns gives (4.006, -13.5016).
    ExpectNear(mModel->CastPosInWorldToLocal(Vector3f(-4.5016f, -2.006f, 0.3431f)),
               Vector3f(4.006f, -13.5016f, 0));
    ExpectNear(mModel->CastPosInLocalToWorld(Vector3f(4.006f, -13.5016f, 0)),
               Vector3f(-4.5016f, -2.006f, 0.3431f));
    // With heading (1, 0) the robot's right is field -y, so field (0, 1) becomes local (-1, 0).
    ExpectNear(mModel->CastVecInWorldToLocal(Vector2f(0, 1)), Vector2f(-1, 0));
    const Vector2f v(0.3f, -2.0f);
    EXPECT_EQ(mModel->CastVecInLocalToWorld(mModel->CastVecInWorldToLocal(v)), v);

    // Vectors turn with the heading alone, even when the pose says otherwise.
    mModel->Rotation2D = Vector2f(0, 1);
    EXPECT_EQ(mModel->CastVecInWorldToLocal(v), v);
    EXPECT_EQ(mModel->CastVecInLocalToWorld(v), v);
    // Positions still go through TorsoFrameMat, so they ignore the changed heading.
    ExpectNear(mModel->CastPosInWorldToLocal(Vector2f(11, 1)), Vector2f(1, 2));
}

TEST_F(WorldModelQueriesTest, PlanePositionsDropTheHeightBeforeTheTurn)
{
    // A torso tilted 90 degrees about x: a field point's height would become local y.
    mModel->TorsoFrameMat.Set(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0.5f, 0, 0, 0, 1);
    // The plane point is taken at height 0. The offset (0, 2, -0.5) gives local (0, -0.5, -2), and
    // its x and y are returned.
    ExpectNear(mModel->CastPosInWorldToLocal(Vector2f(0, 2)), Vector2f(0, -0.5f));
    // Here the offset is (0, 2, 0), so field y lands in local z.
    ExpectNear(mModel->CastPosInWorldToLocal(Vector3f(0, 2, 0.5f)), Vector3f(0, 0, -2));
}

TEST_F(WorldModelQueriesTest, AnglesAndDirections)
{
    EXPECT_NEAR(mModel->CastVecToAngle(Vector2f(0, -1)), -90.0f, 1e-4);
    // The angle for (1, 0) comes out as negative zero: it equals 0 but has its sign bit set.
    EXPECT_TRUE(std::signbit(mModel->CastVecToAngle(Vector2f(1, 0))));
    EXPECT_EQ(mModel->CastVecToAngle(Vector2f(1, 0)), 0.0f);
    ExpectNear(mModel->CastAngleToVec(90.0f), Vector2f(0, 1));
    mModel->Rotation2D = Vector2f(1, 0);
    // World angle 0 lies along the heading, which is local +y, straight ahead.
    ExpectNear(mModel->CastAngleInWorldToLocalVec(0.0f), Vector2f(0, 1)); // ahead
    EXPECT_NEAR(mModel->CastLocalVecToAngleInWorld(Vector2f(0, 1)), -0.0f, 1e-3);
}

TEST_F(WorldModelQueriesTest, BallPositionByAge)
{
    mModel->mBallState.rp = Vector3f(1, 2, 0.04f);
    mModel->mBallPos = {Vector3f(1, 2, 0.04f)};
    EXPECT_EQ(mModel->GetBallPos(), Vector3f(1, 2, 0.04f));
    // Asking for an age beyond the stored history gives (0, 0, -100).
    EXPECT_EQ(mModel->GetBallPos(1), Vector3f(0, 0, -100));
    mModel->mBallPos.push_back(Vector3f(5, 6, 7));
    EXPECT_EQ(mModel->GetBallPos(1), Vector3f(5, 6, 7));

    mModel->mBallTracePos = {Vector3f(1, 1, 1)};
    // Setting the ball position leaves one history entry and empties the trace.
    mModel->SetBallPos(Vector3f(3, 3, 3));
    ASSERT_EQ(mModel->mBallPos.size(), 1u);
    EXPECT_EQ(mModel->mBallPos[0], Vector3f(3, 3, 3));
    EXPECT_TRUE(mModel->mBallTracePos.empty());
}

TEST_F(WorldModelQueriesTest, BallStopPosition)
{
    ObjectStates& ball = mModel->mBallState;
    ball.rp = Vector3f(1, 1, 0);
    ball.rv = Vector3f(1, 0, 0);
    ball.ra = Vector3f(-2, 0, 0);
    // The stop point lies v^2 / (2|a|) ahead along the velocity: 1 + 1/4 = 1.25.
    ExpectNear(mModel->GetBallStopPos(), Vector2f(1.25f, 1));

    // A ball that does not slow down rests where it is, the moving test and field test with it.
    ball.ra = Vector3f(0, 0, 0);
    EXPECT_EQ(mModel->GetBallStopPos(), Vector2f(1, 1));
    mModel->mLastBallStopPos = Vector2f(1, 1);
    // The ball counts as not moving when its stop point equals the last stored stop point.
    EXPECT_FALSE(mModel->IsBallMoving());
    EXPECT_TRUE(mModel->IsBallInPlayField());
    ball.ra = Vector3f(1e-30f, 0, 0);
    ball.rv = Vector3f(1e30f, 0, 0);
    // Dividing 1e30 squared by a tiny deceleration gives no finite distance, so the ball stays
    // where it is.
    EXPECT_EQ(mModel->GetBallStopPos(), Vector2f(1, 1)); // no finite stop

    ball.rp = Vector3f(15.9f, 0, 0);
    EXPECT_TRUE(mModel->IsBallInPlayField());
    ball.rp = Vector3f(0, -11.0f, 0);
    // x = 15.9 still counts as in the field, but y = -11 does not.
    EXPECT_FALSE(mModel->IsBallInPlayField());
    mModel->mLastBallStopPos = Vector2f(0, -7.9f);
    EXPECT_TRUE(mModel->IsBallMoving());
}

// One break-goal case: the team, the ball trace, where the ball rests, and the expected point and
// time left.
struct BreakGoalCase
{
    const char* name;
    TTeamIndex team;
    std::vector<Vector3f> trace;
    Vector2f ballAt; // resting ball
    Vector3f point;
    float time;
};

TEST_F(WorldModelQueriesTest, BreakGoalPoint)
{
    // Time left is 0.02 s per trace index of the first point inside the box before the own goal,
    // counting edges as inside. If no point is inside, the time is 0.02 times the trace length,
    // and the point is (0, 0, -1), or the last trace point when the ball rests there. An empty
    // trace gives -1 s, with the resting ball's y used when it lies before the own goal.
    const BreakGoalCase cases[] = {
        {"left team, second point inside",
         TI_LEFT,
         {Vector3f(-13, 0.5f, 0.1f), Vector3f(-14.9f, 0.2f, 0.1f)},
         Vector2f(5, 5),
         Vector3f(-14.9f, 0.2f, 0.1f),
         0.02f},
        {"right team, mirrored box",
         TI_RIGHT,
         {Vector3f(13, -0.5f, 0.1f), Vector3f(14.9f, -0.2f, 0.1f)},
         Vector2f(5, 5),
         Vector3f(14.9f, -0.2f, 0.1f),
         0.02f},
        {"box edges are inside",
         TI_LEFT,
         {Vector3f(-14.7f, 1.05f, 0.8f)},
         Vector2f(5, 5),
         Vector3f(-14.7f, 1.05f, 0.8f),
         0.0f},
        {"no point inside, ball rests elsewhere",
         TI_LEFT,
         {Vector3f(-13, 0, 0), Vector3f(-14, 0, 0), Vector3f(-14, 3, 0)},
         Vector2f(5, 5),
         Vector3f(0, 0, -1),
         0.06f},
        {"no point inside, ball rests before the goal: the last trace point",
         TI_LEFT,
         {Vector3f(-13, 0, 0), Vector3f(-14, 0.2f, 0)},
         Vector2f(-14, 0.2f),
         Vector3f(-14, 0.2f, 0),
         0.04f},
        {"empty trace", TI_LEFT, {}, Vector2f(5, 5), Vector3f(0, 0, -1), -1.0f},
        {"empty trace, ball rests before the own goal",
         TI_RIGHT,
         {},
         Vector2f(3, 0.4f),
         Vector3f(0, 0.4f, -1),
         -1.0f},
    };
    for (const BreakGoalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetTeam(c.team);
        mModel->mBallTracePos = c.trace;
        mModel->mBallState.rp = Vector3f(c.ballAt.x(), c.ballAt.y(), 0.04f);
        mModel->mBallState.rv = Vector3f(0, 0, 0);
        mModel->CalBreakGoalPoint();
        ExpectNear(mModel->mBreakGoalPoint, c.point);
        EXPECT_NEAR(mModel->mBreakGoalTimeLeft, c.time, 1e-6);
        EXPECT_EQ(mModel->GetBreakGoalPoint(), mModel->mBreakGoalPoint);
    }
}

TEST_F(WorldModelQueriesTest, CoefficientByBallSpeed)
{
    // At 30 and above the value stays at 0.9887. Speed 1.01 gives 0.802, while 1.0 and 1.0055 both
    // give 0.
    const float cases[][2] = {{40, 0.9887f},   {30, 0.9887f}, {20, 0.9855f},  {10.14f, 0.9763f},
                              {1.01f, 0.802f}, {1.0f, 0.0f},  {1.0055f, 0.0f}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(GetCoeffZ(c[0]), c[1]) << "speed " << c[0];
    }
}

TEST_F(WorldModelQueriesTest, BodyVelocityFromThePositionHistory)
{
    WorldModel& model = *mModel;
    // Positions are stored by cycle, and cycles are 0.02 s apart.
    model.CurrentCycle = 30;
    EXPECT_EQ(model.GetBodyVel(), Vector3f(0, 0, 0)); // nothing stored

    model.mBodyPosArray.Setdata(Vector3f(1.2f, 0, 0.3f), 30);
    EXPECT_EQ(model.GetBodyVel(), Vector3f(0, 0, 0)); // only now

    model.mBodyPosArray.Setdata(Vector3f(1.0f, 0, 0.3f), 20);
    // A move of 0.2 m over 10 cycles, which is 0.2 s, is 1 m/s.
    ExpectNear(model.GetBodyVel(), Vector3f(1, 0, 0));

    model.mBodyPosArray.Setdata(Vector3f(1.1f, 0, 0.3f), 25); // 10 cycles wins over 5
    // A move of 0.1 m over 5 cycles is also 1 m/s, so either choice gives the same result.
    ExpectNear(model.GetBodyVel(), Vector3f(1, 0, 0));

    // Writing cycle 10 replaces the entry for cycle 30, so the current position counts as missing
    // and the velocity is zero.
    model.mBodyPosArray.Setdata(Vector3f(1.0f, 0, 0.3f), 10); // the slot of now, stale
    EXPECT_EQ(model.GetBodyVel(), Vector3f(0, 0, 0));
}

TEST_F(WorldModelQueriesTest, StandForceAdvancesOnEveryCall)
{
    mModel->mLFForce = Vector3f(0, 0, 10);
    mModel->mRFForce = Vector3f(0, 0, 12);
    // The two calls see the same foot forces yet give different results, 20.8 apart, because each
    // call moves the stored history on.
    EXPECT_NEAR(mModel->GetStandForce(), 32.8f, 1e-4);
    EXPECT_NEAR(mModel->GetStandForce(), 53.6f, 1e-4);
    EXPECT_EQ(mModel->mForceStand[1], 22.0f);
    EXPECT_EQ(mModel->mForceStand[2], 1.2f);
}

TEST_F(WorldModelQueriesTest, StepSizeFlagTellsAChange)
{
    mModel->GetMyLastStepSize(Vector3f(0.05f, 0, 0));
    // The flag is set only when the step size differs from the stored one.
    EXPECT_TRUE(mModel->SuccedGetingStepSize);
    EXPECT_EQ(mModel->mLastStepSize, Vector3f(0.05f, 0, 0));
    mModel->GetMyLastStepSize(Vector3f(0.05f, 0, 0));
    EXPECT_FALSE(mModel->SuccedGetingStepSize);
    EXPECT_EQ(mModel->mLastStepSize, Vector3f(0.05f, 0, 0));

    mModel->IfReachedDesiredPos(true);
    EXPECT_TRUE(mModel->ReachedDesiredPos);
    const float walk[4] = {1, 2, 3, 4};
    mModel->UpdateWalkState(walk);
    EXPECT_EQ(mModel->mWalkState[3], 4.0f);
    EXPECT_FALSE(mModel->HearFriendLeft());
}

TEST_F(WorldModelQueriesTest, SelfPositionGyroAndFeet)
{
    WorldModel& model = *mModel;
    model.mPlayerStateMap[0].rp = Vector3f(1, 2, 0.3f);
    model.mPlayerStateMap[3].rp = Vector3f(-4, 5, 0.3f);
    EXPECT_EQ(model.GetMyPos2f(), Vector2f(1, 2)); // number not known yet
    model.mGameState.unum = 4;
    EXPECT_EQ(model.GetMyPos2f(), Vector2f(-4, 5));
    model.mZMP = Vector2f(-3, 5);
    // The ZMP is measured from the player's own field position: (-3, 5) - (-4, 5) = (1, 0).
    EXPECT_EQ(model.GetZMPRelTorsoVec(), Vector2f(1, 0));

    model.mGyroAngularVel = Vector3f(3, 4, 100);
    // Only the x and y rates count here. (3, 4) has length 5, which passes at 5.1 but not at 5.0.
    EXPECT_TRUE(model.IsBodySteady(5.1f));
    EXPECT_FALSE(model.IsBodySteady(5.0f));
    EXPECT_FALSE(model.IsBodySteadyForWalk(10.0f));
    model.mGyroAngularVel = Vector3f(0.3f, 0.3f, 100);
    EXPECT_TRUE(model.IsBodySteadyForWalk(10.0f));
    model.mRobotPartMatrixMap[PART_RFOOT].RotateX(0.5f); // about 28.6 degrees
    // Tilting a foot fails the walk test even when the rates are low.
    EXPECT_FALSE(model.IsBodySteadyForWalk(10.0f));

    model.mRobotPartMatrixMap[PART_BODY].RotateZ(static_cast<float>(M_PI / 2));
    model.mGyroAngularVel = Vector3f(0, 10, 0);
    // With the torso turned 90 degrees about z, a field-frame rate of (0, 10, 0) becomes (10, 0,
    // 0) in the torso frame.
    ExpectNear(model.GetRelatedGyroAngularVel(), Vector3f(10, 0, 0));

    model.mRobotPartMatrixMap[PART_LFOOT].Pos() = Vector3f(1, 2, 3);
    model.mLFCenter = Vector3f(0.01f, 0.02f, 0);
    // The foot here is not rotated, so the world centre is the foot position plus the local
    // offset.
    ExpectNear(model.GetLFCenterWorld(), Vector3f(1.01f, 2.02f, 3));
    model.mRFCenter = Vector3f(0, 0, 0);
    ExpectNear(model.GetRFCenterWorld(), Vector3f(0, 0, 0));
}

TEST_F(WorldModelQueriesTest, RobotPartLookups)
{
    WorldModel& model = *mModel;
    Matrix& torso = model.mRobotPartMatrixMap[PART_BODY];
    torso.RotateZ(static_cast<float>(M_PI / 6));
    torso.Pos() = Vector3f(1, 2, 0.35f);
    EXPECT_TRUE(model.GetRobotPartMatrix(PART_BODY).IsEqual(torso));
    EXPECT_EQ(model.GetRobotPartPos(PART_BODY), Vector3f(1, 2, 0.35f));
    EXPECT_NEAR(model.GetRobotPartRotation(PART_BODY, 2), 30.0f, 1e-4);
    EXPECT_NEAR(model.GetRobotPartRotation(PART_BODY, 0), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(model.GetRobotPartMatrix(PART_BODY, 0, 3), 1.0f);
    // Element (1, 0) of a 30-degree turn about z is sin 30 = 0.5, and (0, 3) is the x position.
    EXPECT_FLOAT_EQ(model.GetRobotPartMatrix(PART_BODY, 1, 0), 0.5f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(WorldModelQueriesTest, RobotPartErrors)
{
    WorldModel& model = *mModel;
    // Rows and columns must lie in 0..3, and parts 0 and 24 are outside the map. Each of these
    // returns -1000 and logs one line.
    const int badIndices[][3] = {{3, 4, 0},  {3, 0, 4}, {3, -1, 0},
                                 {3, 0, -1}, {0, 0, 0}, {24, 0, 0}};
    for (const auto& b : badIndices)
    {
        EXPECT_EQ(model.GetRobotPartMatrix(static_cast<RobotPart>(b[0]), b[1], b[2]), -1000.0f);
        EXPECT_EQ(TakeErrors(), "(WorldModel) getRobotPartMatrix error!\n")
            << b[0] << " " << b[1] << " " << b[2];
    }
    model.mRobotPartMatrixMap.erase(PART_HEAD);
    EXPECT_EQ(model.GetRobotPartMatrix(PART_HEAD, 0, 0), -1000.0f);
    EXPECT_EQ(TakeErrors(), "(WorldModel) unknown robot part!\n");

    const RobotPart outside = static_cast<RobotPart>(24);
    Matrix identity;
    identity.Identity();
    // Looking up a part the map lacks returns defaults and does not add an entry.
    EXPECT_TRUE(model.GetRobotPartMatrix(outside).IsEqual(identity));
    EXPECT_EQ(model.GetRobotPartPos(outside), Vector3f(0, 0, 0));
    EXPECT_EQ(model.GetRobotPartRotation(outside, 2), 0.0f);
    EXPECT_EQ(model.mRobotPartMatrixMap.size(), 22u); // nothing added

    testing::internal::CaptureStderr();
    // A bad axis is reported on stderr, not in the model's log.
    EXPECT_EQ(model.GetRobotPartRotation(PART_BODY, 3), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "(GetRobotPartRotation axis error)\n");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(WorldModelQueriesTest, JointLookupsCreateZeroEntries)
{
    WorldModel& model = *mModel;
    const HingeJointSense unread = model.GetHingeJointSense(JID_LLEG_3);
    EXPECT_EQ(unread.angle, 0.0f);
    EXPECT_EQ(unread.rate, 0.0f);
    // Reading a joint that was never sensed inserts a zero entry for it.
    EXPECT_EQ(model.mHingeJointSenseMap.count(JID_LLEG_3), 1u);
    EXPECT_EQ(model.GetUniversalJointSense(JID_HEAD_1).angle2, 0.0f);
    EXPECT_EQ(model.mUniversalJointSenseMap.count(JID_HEAD_1), 1u);

    // Before any update there is no history.
    EXPECT_EQ(model.GetLastHingeJointSense(JID_HEAD_1).angle, 0.0f);
    EXPECT_EQ(model.GetPreviousHingeJointSense(JID_HEAD_1, 3).angle, 0.0f);
    EXPECT_TRUE(model.JSVector.empty());

    model.mVisionSenseMap.erase(BALL);
    EXPECT_EQ(model.GetVisionObjectLocalPos(BALL), Vector3f(0, 0, 0));
    // The vision lookup also inserts an entry, with distance -1000, and returns a zero position.
    EXPECT_EQ(model.mVisionSenseMap.at(BALL).distance, -1000.0);
}

TEST_F(WorldModelQueriesTest, HingeJointHistory)
{
    WorldModel& model = *mModel;
    for (float angle : {30.0f, 20.0f, 10.0f}) // newest first
    {
        THingeJointSenseMap readings;
        readings[JID_HEAD_1].angle = angle;
        model.JSVector.push_back(readings);
    }
    // With readings 30, 20, 10, the last reading is the entry at index 1.
    EXPECT_EQ(model.GetLastHingeJointSense(JID_HEAD_1).angle, 20.0f);
    // n is clamped to the stored history, so 3 and -1 both give the oldest reading.
    const std::pair<int, float> previous[] = {{0, 30.0f}, {2, 10.0f}, {3, 10.0f}, {-1, 10.0f}};
    for (const auto& p : previous)
    {
        EXPECT_EQ(model.GetPreviousHingeJointSense(JID_HEAD_1, p.first).angle, p.second)
            << "n " << p.first;
    }
    model.JSVector.resize(1);
    // With one entry the last reading is that entry, and a joint it lacks reads as 0.
    EXPECT_EQ(model.GetLastHingeJointSense(JID_HEAD_1).angle, 30.0f);
    EXPECT_EQ(model.GetLastHingeJointSense(JID_RARM_1).angle, 0.0f);
}

TEST_F(WorldModelQueriesTest, TeammatesFromWhatTheySaid)
{
    WorldModel& model = *mModel;
    // At 0.02 s per cycle, 52.46 s is cycle 2623.
    model.mSimTime = 52.46f; // cycle 2623
    sHearInfo& mate = model.mHearInfoMap[2];
    mate.seeBall = true;
    mate.timeStamp = 2603;
    // Player 3 reads slot 2 of the heard information.
    EXPECT_TRUE(model.CanPlayerSeeBall(3));
    EXPECT_FALSE(model.IsPlayerFallDown(3));
    // Confidence is 1 - age/40, with age in cycles: an age of 20 gives 0.5 and an age of 60 gives
    // -0.5.
    EXPECT_FLOAT_EQ(model.GetRoleMappingConfidence(3), 0.5f);
    mate.timeStamp = 2563;
    EXPECT_FLOAT_EQ(model.GetRoleMappingConfidence(3), -0.5f); // no lower bound
    mate.isFall = true;
    EXPECT_TRUE(model.IsPlayerFallDown(3));
    // A fallen player, or one that does not see the ball, gets 0.
    EXPECT_EQ(model.GetRoleMappingConfidence(3), 0.0f);
    mate.isFall = false;
    mate.seeBall = false;
    EXPECT_EQ(model.GetRoleMappingConfidence(3), 0.0f);

    // Numbers outside 1..11 give false and 0.
    for (int outside : {0, 12, -1})
    {
        EXPECT_FALSE(model.CanPlayerSeeBall(outside));
        EXPECT_FALSE(model.IsPlayerFallDown(outside));
        EXPECT_EQ(model.GetRoleMappingConfidence(outside), 0.0f);
    }
}

} // namespace
