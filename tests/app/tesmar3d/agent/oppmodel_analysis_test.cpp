// Shot, pass and dribble directions around the ball and the agent, on hand-set local positions
// of the opponents and their body points.
#include "oppmodelfixture.h"

#include <gtest/gtest.h>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// A tolerance of 1e-4 on each component.
void ExpectNear(const Vector2f& actual, float x, float y)
{
    EXPECT_NEAR(actual.x(), x, 1e-4f);
    EXPECT_NEAR(actual.y(), y, 1e-4f);
}

class OppModelAnalysisTest : public OppModelFixture
{
protected:
    // Each test starts with the ball at the local origin, and opponent n at (10 + n, -10), out of
    // every sector the tests use.
    OppModelAnalysisTest()
    {
        mModel->Rotation2D = Vector2f(0, 1);
        mModel->TorsoFrameMat.Identity();
        SetLocal(BALL, 0.0f, 0.0f);
        // Every opponent behind the agent until a test places it.
        for (int n = 1; n <= 11; ++n)
        {
            const Vector3f behind(10.0f + n, -10.0f, 0.3f);
            SetOpponent(n, behind, behind);
        }
    }

    void SetLocal(VisionObject vo, float x, float y)
    {
        // Only x and y are set; z is 0 for every object placed this way.
        mModel->mVisionSenseMap[vo].localPos = Vector3f(x, y, 0.0f);
    }

    // An opponent at (x, y) with its feet at x +- halfStance.
    void PlaceOpponent(int n, float x, float y, float leftX, float rightX)
    {
        // Of the two vectors, the first has z 0.3 and the second z 0.
        SetOpponent(n, Vector3f(x, y, 0.3f), Vector3f(x, y, 0.0f));
        // Each opponent has five consecutive vision objects starting at OPPONENT_1_HEAD. Offsets 3
        // and 4 take the x values leftX and rightX directly, both at the opponent's y.
        const VisionObject head = static_cast<VisionObject>(OPPONENT_1_HEAD + 5 * (n - 1));
        SetLocal(static_cast<VisionObject>(head + 3), leftX, y);
        SetLocal(static_cast<VisionObject>(head + 4), rightX, y);
    }
};

TEST_F(OppModelAnalysisTest, BestShootAnglesPickTheWidestGap)
{
    // The sector runs from (-1, 1) at 135 degrees to (1, 1) at 45 degrees.
    const Vector2f from(-1.0f, 1.0f);
    const Vector2f to(1.0f, 1.0f);
    struct Obstacle
    {
        float x, y, leftFoot, rightFoot;
    };
    const struct
    {
        const char* what;
        Obstacle first;
        Obstacle second;
        Vector2f dv1;
        Vector2f dv2;
    } cases[] = {
        {"none in the sector", {0, -3, -0.1f, 0.1f}, {0.5f, -3, 0.4f, 0.6f}, from, to},
        {"overlapping: the wider outer gap",
         {0.1f, 3, -0.2f, 0.4f},
         {-0.3f, 3, -0.5f, -0.1f},
         Vector2f(0.4f, 3),
         to},
        {"apart, listed right to left: the middle gap",
         {0.8f, 2, 0.7f, 0.9f},
         {-0.8f, 2, -0.9f, -0.7f},
         Vector2f(-0.7f, 2),
         Vector2f(0.7f, 2)},
    };
    // Opponents 1 and 2 are placed anew in each case, so no obstacle from an earlier case remains.
    for (const auto& c : cases)
    {
        PlaceOpponent(1, c.first.x, c.first.y, c.first.leftFoot, c.first.rightFoot);
        PlaceOpponent(2, c.second.x, c.second.y, c.second.leftFoot, c.second.rightFoot);
        Vector2f dv1 = from;
        Vector2f dv2 = to;
        // Second case traced: the feet merge into -0.5 to 0.4 at y = 3. That leaves 135 to 99.5
        // degrees (35.5) on the left and 82.4 to 45 degrees (37.4) on the right, so dv1 becomes
        // (0.4, 3). Third case: the middle gap from (0.7, 2) at 70.7 to (-0.7, 2) at 109.3 degrees
        // spans 38.6 degrees, against 20.8 for each outer gap.
        mOpp->GetBestShootAngles(dv1, dv2);
        // Placed after the call, the trace still names the case in any failure of the checks that
        // follow.
        SCOPED_TRACE(c.what);
        ExpectNear(dv1, c.dv1.x(), c.dv1.y());
        ExpectNear(dv2, c.dv2.x(), c.dv2.y());
    }
}

TEST_F(OppModelAnalysisTest, BestDribbleAnglesAvoidTheNearestOpponentAhead)
{
    // Opponent 3 stays at y = 4 for every case, beyond each placement of opponent 4.
    PlaceOpponent(3, 0.1f, 4.0f, -0.2f, 0.0f); // farther in the corridor
    const Vector2f untouched(7.0f, 7.0f);
    const struct
    {
        float x, y, leftFoot, rightFoot;
        bool avoided;
        Vector2f vec1;
        Vector2f vec2;
    } cases[] = {
        {0.05f, 2.0f, -0.05f, 0.2f, true, Vector2f(-0.05f, 2.0f), Vector2f(0.3f, 2.0f)},
        {-0.1f, 1.0f, -0.3f, 0.1f, true, Vector2f(0.1f, 1.0f), Vector2f(-0.3f, 1.0f)},
        {0.0f, 3.5f, -0.1f, 0.1f, false, untouched, untouched},
        {0.15f, 1.0f, 0.0f, 0.3f, false, untouched, untouched}, // beside the corridor
    };
    for (const auto& c : cases)
    {
        PlaceOpponent(4, c.x, c.y, c.leftFoot, c.rightFoot);
        // Reset in each case, because a case with nothing avoided lowers the speed to 0.16.
        mOpp->mwalkspeed = 0.5f;
        Vector2f vec1 = untouched;
        Vector2f vec2 = untouched;
        // The outputs start at (7, 7), so a case with nothing avoided shows that neither vector
        // was written.
        mOpp->GetBestDribbleAngles(vec1, vec2);
        SCOPED_TRACE(c.y);
        ExpectNear(vec1, c.vec1.x(), c.vec1.y());
        ExpectNear(vec2, c.vec2.x(), c.vec2.y());
        EXPECT_FLOAT_EQ(mOpp->mwalkspeed, c.avoided ? 0.5f : 0.16f);
    }
}

TEST_F(OppModelAnalysisTest, NoPassWhileTheAgentIsHardlyThreatened)
{
    mModel->mPlayerStateMap[0].rp = Vector3f(0.0f, 0.0f, 0.3f);
    SetTeammate(2, Vector3f(4.0f, 0.0f, 0.3f), Vector3f(0.0f, 4.0f, 0.0f));
    mOpp->mShouldPass = true;
    Vector2f dir1(7.0f, 7.0f);
    Vector2f dir2(7.0f, 7.0f);
    // With only the constructor's opponents present, the test expects no pass, mShouldPass cleared
    // and dir1 still at its starting value.
    EXPECT_FALSE(mOpp->GetPassShootDir(dir1, dir2));
    EXPECT_FALSE(mOpp->mShouldPass);
    ExpectNear(dir1, 7.0f, 7.0f);
}

TEST_F(OppModelAnalysisTest, OpponentDribblingDirection)
{
    SetLocal(BALL, 0.0f, 1.0f);
    PlaceOpponent(1, 0.0f, 2.0f, -0.1f, 0.1f);
    SetLocal(OPPONENT_1_LLA, -0.2f, 2.0f);
    SetLocal(OPPONENT_1_RLA, 0.2f, 2.0f);
    const struct
    {
        int leftSeen, rightSeen;
        float goalY; // both own posts at this local y
        Vector2f dir;
    } cases[] = {
        {1, 1, -5.0f, Vector2f(0.0f, -0.4f)}, // perpendicular towards the own goal
        {1, 1, 5.0f, Vector2f(0.0f, 0.4f)},
        {1, 0, -5.0f, Vector2f(0.0f, -1.0f)}, // ball minus opponent
        {0, 1, -5.0f, Vector2f(0.0f, -1.0f)},
    };
    for (const auto& c : cases)
    {
        mModel->vo_loc_num[OPPONENT_1_LLA] = c.leftSeen;
        mModel->vo_loc_num[OPPONENT_1_RLA] = c.rightSeen;
        SetLocal(GOAL_2_L, 1.0f, c.goalY);
        SetLocal(GOAL_1_L, -1.0f, c.goalY);
        // Traced: with both OPPONENT_1_LLA and OPPONENT_1_RLA seen, the result is perpendicular to
        // the 0.4 m segment from (-0.2, 2) to (0.2, 2). That gives (0, ±0.4), signed toward the
        // posts' y. With one of them seen, it is the ball (0, 1) minus the opponent (0, 2), that
        // is (0, -1), wherever the posts lie.
        const Vector2f dir = mOpp->GetOppDribblingDir();
        ExpectNear(dir, c.dir.x(), c.dir.y());
        // Opponent 1, 1 m from the ball, must come first.
        EXPECT_EQ(mOpp->NearBallOppID[0], 1);
    }
}

} // namespace
