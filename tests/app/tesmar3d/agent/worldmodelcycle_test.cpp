// Whole update cycles: the canned server messages through every step, from the torso-frame
// readings and the torso pose to the tracked ball and players and the zero-moment point, and a
// synthetic match replayed message by message.
#include "perceptionmessages.h"
#include "syntheticworld.h"
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// Every test starts from a model whose play-field settings were updated before the first message.
class WorldModelCycleTest : public WorldModelFixture
{
protected:
    WorldModelCycleTest() { mModel->UpdatePlayFieldSettings(); }

    // Example 2 after Example 1, with every particle at (9, 2) and no motion noise.
    void PlayAtKnownPosition()
    {
        // The particles and the noise are set after the kickoff update, so only the play message
        // runs with them.
        mModel->Update(perception::kKickoff);
        for (particle<float>& p : mModel->PFSelf.P)
        {
            p = particle<float>{9.0f, 2.0f, 0.0f};
        }
        for (float& noise : mModel->PFSelf.MOTION_NOISE)
        {
            noise = 0.0f;
        }
        mModel->Update(perception::kPlay);
        // Drops the log lines of both updates.
        ForgetLog();
    }

    // The torso-frame position of a vision object, which the play test's readings are compared
    // against.
    Vector3f LocalPos(VisionObject vo) { return mModel->mVisionSenseMap[vo].localPos; }
    // The torso's pose matrix; its rotation and Pos() are checked against the localised player.
    zoro::Matrix Torso() { return mModel->GetRobotPartMatrix(PART_BODY); }

    static void ExpectNear(const Vector3f& actual, const Vector3f& expected, double tolerance)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
        }
    }

    static void ExpectNear(const Vector2f& actual, const Vector2f& expected, double tolerance)
    {
        EXPECT_NEAR(actual.x(), expected.x(), tolerance);
        EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    }
};

// One overload exists for each numeric type the model holds, so FirstNonFinite can check every
// member the same way.
bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool Finite(const Vector2f& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y());
}

bool Finite(const zoro::Matrix& m)
{
    // A matrix counts as finite only if every element of m is.
    for (float element : m.m)
    {
        if (!std::isfinite(element))
        {
            return false;
        }
    }
    return true;
}

bool Finite(const ObjectStates& s)
{
    // All four vectors and the time must be finite.
    return Finite(s.lp) && Finite(s.rp) && Finite(s.rv) && Finite(s.ra) && std::isfinite(s.time);
}

// The first member of the model's numeric state that is not finite, or "".
std::string FirstNonFinite(const WorldModel& m)
{
    // Checks run in a fixed order and stop at the first hit. The returned name is the earliest
    // non-finite member in this order, not a list of all of them.
    if (!Finite(m.mBallState))
    {
        return "ball state";
    }
    for (std::size_t i = 0; i < m.mPlayerStateMap.size(); ++i)
    {
        if (!Finite(m.mPlayerStateMap[i]))
        {
            // The number is the zero-based position in mPlayerStateMap.
            return "player " + std::to_string(i);
        }
    }
    for (const auto& part : m.mRobotPartMatrixMap)
    {
        if (!Finite(part.second))
        {
            return "part matrix " + std::to_string(part.first);
        }
    }
    for (const auto& sense : m.mVisionSenseMap)
    {
        if (!Finite(sense.second.localPos) || !Finite(sense.second.realPos))
        {
            return "vision object " + std::to_string(sense.first);
        }
    }
    for (const Vector3f& pos : m.mBallPos)
    {
        if (!Finite(pos))
        {
            return "ball history";
        }
    }
    for (const Vector3f& pos : m.mBallTracePos)
    {
        if (!Finite(pos))
        {
            return "ball trace";
        }
    }
    // All flags are computed when the array is built. The loop then reports the first false one in
    // listed order.
    const struct
    {
        const char* name;
        bool finite;
    } members[] = {{"torso frame", Finite(m.TorsoFrameMat)},
                   {"heading", Finite(m.Rotation2D)},
                   {"gyroscope", Finite(m.mGyroAngularVel)},
                   {"zero-moment point", Finite(m.mZMP)},
                   {"body velocity", Finite(m.mBodyVel)},
                   {"last body position", Finite(m.mLastBodyPos)},
                   {"last ball stop", Finite(m.mLastBallStopPos)},
                   {"break goal point", Finite(m.mBreakGoalPoint)},
                   {"break goal time", std::isfinite(m.mBreakGoalTimeLeft)},
                   {"time", std::isfinite(m.mSimTime)},
                   {"slow weight", std::isfinite(m.PFSelf.w_slow)},
                   {"fast weight", std::isfinite(m.PFSelf.w_fast)}};
    for (const auto& member : members)
    {
        if (!member.finite)
        {
            return member.name;
        }
    }
    // Checked last; a non-finite x, y or theta in any particle gives the single name "particles".
    for (const particle<float>& p : m.PFSelf.P)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.theta))
        {
            return "particles";
        }
    }
    return "";
}

TEST_F(WorldModelCycleTest, TheFirstMessageLeavesThePoseAtItsStart)
{
    // After the first message the torso is expected at identity rotation and position (−30, −30,
    // −30) and the heading at (0, 1). Nothing is tracked yet, so the ball and player times are
    // zero.
    mModel->Update(perception::kKickoff);
    const zoro::Matrix torso = Torso();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_EQ(torso(i, j), i == j ? 1.0f : 0.0f);
        }
    }
    EXPECT_EQ(torso.Pos(), Vector3f(-30, -30, -30));
    EXPECT_EQ(mModel->Rotation2D, Vector2f(0, 1));
    EXPECT_EQ(mModel->GetMyPos2f(), Vector2f(-30, -30));
    EXPECT_EQ(mModel->mBallState.time, 0.0f);
    EXPECT_EQ(mModel->mBallState.lp, Vector3f(0, 0, 0));
    for (const ObjectStates& player : mModel->mPlayerStateMap)
    {
        EXPECT_EQ(player.time, 0.0f);
    }
    ExpectNear(mModel->mZMP, Vector2f(1.516e-5f, -0.02f), 1e-6);
}

TEST_F(WorldModelCycleTest, AHeardBallAndTeammateBeforeAnyVision)
{
    // The ball's rp is the heard position with z set to BallHeight, with zero velocity and
    // acceleration and time 9.34. The history holds one entry and the trace is empty.
    mModel->Update(perception::kSelfAndTeammate);
    const ObjectStates& ball = mModel->mBallState;
    ExpectNear(ball.rp, Vector3f(0.9996f, 0.4964f, BallHeight), 1e-6);
    EXPECT_EQ(ball.rv, Vector3f(0, 0, 0));
    EXPECT_EQ(ball.ra, Vector3f(0, 0, 0));
    EXPECT_EQ(ball.time, 9.34f);
    EXPECT_EQ(mModel->mBallPos, std::vector<Vector3f>{ball.rp});
    EXPECT_TRUE(mModel->mBallTracePos.empty());
    // FlipView negates x and y here: (0.9996, 0.4964) becomes (−0.9996, −0.4964).
    ExpectNear(mModel->FlipView(mModel->GetBallPos(0)), Vector3f(-0.9996f, -0.4964f, BallHeight),
               1e-6);
    // Teammate 3 is index 2. Its lp equals rp minus the own start position (−30, −30) with z
    // dropped: −4.5016 + 30 = 25.4984 and −2.006 + 30 = 27.994.
    const ObjectStates& mate = mModel->mPlayerStateMap[2];
    ExpectNear(mate.rp, Vector3f(-4.5016f, -2.006f, BodyWalkingHeight), 1e-5);
    ExpectNear(mate.lp, Vector3f(25.4984f, 27.994f, 0.0f), 1e-4);
}

TEST_F(WorldModelCycleTest, APlayMessageReadsTheVisionIntoTheTorsoFrame)
{
    PlayAtKnownPosition();
    const struct
    {
        VisionObject vo;
        Vector3f local;
    } readings[] = {
        {FLAG_1_R, Vector3f(-8.00326f, 6.00246f, -0.34411f)},
        {GOAL_1_R, Vector3f(0.95000f, 5.99809f, 0.45662f)},
        {GOAL_2_R, Vector3f(3.05217f, 6.00317f, 0.45675f)},
        {BALL, Vector3f(1.00174f, 2.00305f, -0.30320f)},
        {TEAMMATE_9_HEAD, Vector3f(-2.00006f, 3.00009f, 0.17698f)},
        {TEAMMATE_9_LLA, Vector3f(-2.12251f, 3.10333f, -0.04331f)},
        {TEAMMATE_9_RLA, Vector3f(-1.88177f, 2.90322f, -0.04287f)},
        {TEAMMATE_9_LF, Vector3f(-2.05072f, 3.05064f, -0.32289f)},
        {TEAMMATE_9_RF, Vector3f(-1.94971f, 2.94904f, -0.32298f)},
        {OPPONENT_1_HEAD, Vector3f(2.00060f, 5.00184f, 0.17683f)},
        {OPPONENT_1_LF, Vector3f(1.94859f, 5.04726f, -0.32333f)},
    };
    for (const auto& r : readings)
    {
        SCOPED_TRACE(r.vo);
        ExpectNear(LocalPos(r.vo), r.local, 1e-4);
    }
    // A copy of the opponent head's sense, for comparison with the other parts.
    const VisionSense head = mModel->mVisionSenseMap[OPPONENT_1_HEAD];
    // These three opponent parts are expected to carry the head's distance, 5.39, and its local
    // position. The left foot keeps its own distance, 5.42.
    for (VisionObject part : {OPPONENT_1_LLA, OPPONENT_1_RLA, OPPONENT_1_RF})
    {
        const VisionSense& sense = mModel->mVisionSenseMap[part];
        EXPECT_FLOAT_EQ(static_cast<float>(sense.distance), 5.39f) << part;
        EXPECT_EQ(sense.localPos, head.localPos) << part;
    }
    EXPECT_FLOAT_EQ(static_cast<float>(mModel->mVisionSenseMap[OPPONENT_1_LF].distance), 5.42f);
    ExpectNear(mModel->mZMP, Vector2f(0.02f, -0.01f), 1e-6);
}

TEST_F(WorldModelCycleTest, APlayMessageLocalisesAndTracksEverythingItNames)
{
    PlayAtKnownPosition();
    // The own entry is index 6. With every particle at (9, 2), it is localised to about (9.016,
    // 1.995).
    const ObjectStates& me = mModel->mPlayerStateMap[6];
    ExpectNear(me.rp, Vector3f(9.0163015f, 1.9948439f, BodyWalkingHeight), 1e-5);
    const zoro::Matrix torso = Torso();
    // These are the rotation rows of a quarter turn about z: local (a, b, c) maps to (b, −a, c).
    const float rows[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(torso(i, j), rows[i][j], 1e-3) << i << "," << j;
        }
    }
    EXPECT_EQ(torso.Pos(), me.rp);

    // A global position is the torso rotation of the local reading plus the own position, with z
    // replaced by the object's fixed height.
    const Vector3f ball = torso.Rotate(LocalPos(BALL)) + me.rp;
    const ObjectStates& tracked = mModel->mBallState;
    ExpectNear(tracked.rp, Vector3f(ball.x(), ball.y(), BallHeight), 1e-5);
    EXPECT_EQ(tracked.rv, Vector3f(0, 0, 0));
    EXPECT_EQ(tracked.ra, Vector3f(0, 0, 0));

    // Teammate 9, at index 8, is placed at the midpoint of its two arm readings, not at its head.
    const Vector3f arms = (LocalPos(TEAMMATE_9_LLA) + LocalPos(TEAMMATE_9_RLA)) / 2.0f;
    const Vector3f mate = torso.Rotate(arms) + me.rp;
    ExpectNear(mModel->mPlayerStateMap[8].rp, Vector3f(mate.x(), mate.y(), BodyWalkingHeight),
               1e-5);
    // The opponent sits at index 11, after the eleven teammate entries, and is placed from its
    // head reading.
    const Vector3f opponent = torso.Rotate(LocalPos(OPPONENT_1_HEAD)) + me.rp;
    ExpectNear(mModel->mPlayerStateMap[11].rp,
               Vector3f(opponent.x(), opponent.y(), BodyWalkingHeight), 1e-5);
    // Teammate 3 keeps the position heard in the earlier message.
    ExpectNear(mModel->mPlayerStateMap[2].rp, Vector3f(-4.5016f, -2.006f, BodyWalkingHeight), 1e-5);

    // The gyro reading (0.52, −1.31, 2.07) is expected as (−1.31, −0.52, 2.07): the first two
    // components swap and the new second one is negated.
    mModel->Update("(time (now 52.48))(GYR (n torso) (rt 0.52 -1.31 2.07))");
    ExpectNear(mModel->mGyroAngularVel, Vector3f(-1.31f, -0.52f, 2.07f), 2e-3);
}

TEST_F(WorldModelCycleTest, ASyntheticMatchKeepsEveryEstimateFinite)
{
    // The ASSERT stops at the first message that leaves any estimate non-finite, and names both
    // that message and the member.
    const std::vector<std::string> match = synthetic::Match();
    for (std::size_t k = 0; k < match.size(); ++k)
    {
        mModel->Update(match[k]);
        ASSERT_EQ(FirstNonFinite(*mModel), "") << "after message " << k;
    }
    // The replay's last message leaves the cycle count at 299.
    EXPECT_EQ(mModel->CurrentCycle, 299);
    // The robot ends 10 m back near (-4.4, 1), facing +x.
    EXPECT_LT((mModel->GetMyPos2f() - Vector2f(-4.4f, 1.0f)).Length(), 0.5f);
    EXPECT_NEAR(mModel->Rotation2D.x(), 1.0, 1e-3);
    // Discards the log lines the replay wrote.
    ForgetLog();
}

} // namespace
