// Opponent and teammate queries on hand-set world-model state: the goalkeeper's block prediction,
// detours, players in the way, the nearest-player sorts and the script-facing positions.
#include "oppmodelfixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

void ExpectNear(const Vector2f& actual, float x, float y)
{
    EXPECT_NEAR(actual.x(), x, 1e-4f);
    EXPECT_NEAR(actual.y(), y, 1e-4f);
}

class OppModelQueryTest : public OppModelFixture
{
protected:
    OppModelQueryTest()
    {
        // Torso heading along field +y: vectors keep their components in the torso frame.
        mModel->Rotation2D = Vector2f(0, 1);
        mModel->TorsoFrameMat.Identity();
    }

    void SetLocal(VisionObject vo, float x, float y)
    {
        mModel->mVisionSenseMap[vo].localPos = Vector3f(x, y, 0);
    }

    // A keeper before the own goal: posts 0.5 m behind, the left one (own side) on the right.
    void KeeperScene(const Vector2f& ball, const Vector2f& velocity)
    {
        // The posts stand at (±1, -0.5), 2 m apart.
        SetLocal(GOAL_2_L, 1, -0.5f);
        SetLocal(GOAL_1_L, -1, -0.5f);
        SetLocal(BALL, ball.x(), ball.y());
        mModel->mBallState.rv = Vector3f(velocity.x(), velocity.y(), 0);
    }

    // Every opponent far away, so that a test places only the ones it needs.
    void OpponentsFar(float distance)
    {
        // Opponent n stands at (distance + n, distance), so no two share a position, and their
        // distances from the origin grow with n.
        for (int n = 1; n <= 11; ++n)
        {
            const Vector3f far(distance + n, distance, 0.3f);
            SetOpponent(n, far, far);
        }
    }
};

TEST_F(OppModelQueryTest, GoalsAndFlagsBySide)
{
    const struct
    {
        TTeamIndex side;
        VisionObject ours[2];
        VisionObject theirs[2];
        VisionObject flags[2];
    } cases[] = {{TI_LEFT, {GOAL_2_L, GOAL_1_L}, {GOAL_1_R, GOAL_2_R}, {FLAG_1_R, FLAG_2_R}},
                 {TI_NONE, {GOAL_2_L, GOAL_1_L}, {GOAL_1_R, GOAL_2_R}, {FLAG_1_R, FLAG_2_R}},
                 {TI_RIGHT, {GOAL_1_R, GOAL_2_R}, {GOAL_2_L, GOAL_1_L}, {FLAG_2_L, FLAG_1_L}}};
    for (const auto& c : cases)
    {
        mModel->mGameState.team_index = c.side;
        // Both outputs start at BALL, so a call that writes nothing fails the checks.
        VisionObject a = BALL;
        VisionObject b = BALL;
        mOpp->GetOurGoal(a, b);
        EXPECT_EQ(a, c.ours[0]);
        EXPECT_EQ(b, c.ours[1]);
        mOpp->GetOppGoal(a, b);
        EXPECT_EQ(a, c.theirs[0]);
        EXPECT_EQ(b, c.theirs[1]);
        mOpp->GetOppTwoFlag(a, b);
        EXPECT_EQ(a, c.flags[0]);
        EXPECT_EQ(b, c.flags[1]);
    }
}

TEST_F(OppModelQueryTest, BlockPredictionCountsConsecutiveHits)
{
    bool blockleft = true;
    // The ball is 3 m ahead and moving at (0, -2), so it covers the 3.5 m to the posts' line in
    // 1.75 s.
    KeeperScene(Vector2f(0.5f, 3), Vector2f(0, -2));
    for (int call = 1; call <= 4; ++call)
    {
        EXPECT_TRUE(mOpp->ShouldIBlock(blockleft));
        EXPECT_EQ(mOpp->mBlockBuffer, call);
    }
    // With the ball at x 0.5, on GOAL_2_L's side, blockleft is false. A leftward velocity in the
    // next step sets it true.
    EXPECT_FALSE(blockleft);

    KeeperScene(Vector2f(0.5f, 3), Vector2f(-1, -2));
    EXPECT_TRUE(mOpp->ShouldIBlock(blockleft));
    EXPECT_TRUE(blockleft);
    // The fifth consecutive hit carries the count on from 4 to 5.
    EXPECT_EQ(mOpp->mBlockBuffer, 5);

    const struct
    {
        const char* why;
        Vector2f velocity;
    } misses[] = {{"moving away", Vector2f(0, 2)},
                  {"too slow to arrive within 3 s", Vector2f(0, -0.5f)},
                  {"wide of the mouth", Vector2f(1, -2)},
                  {"at rest", Vector2f(0, 0)}};
    for (const auto& miss : misses)
    {
        // Starting from 3 makes the reset to 0 visible.
        mOpp->mBlockBuffer = 3;
        KeeperScene(Vector2f(0.5f, 3), miss.velocity);
        // In the slow case, 0.5 m/s needs 6 s for the 3 m to y = 0, more than the 3 s limit.
        EXPECT_FALSE(mOpp->ShouldIBlock(blockleft)) << miss.why;
        EXPECT_EQ(mOpp->mBlockBuffer, 0) << miss.why;
    }
}

TEST_F(OppModelQueryTest, BlockPositionBetweenBallAndGoal)
{
    KeeperScene(Vector2f(0, 3.5f), Vector2f(0, 0));
    // Both posts 4.12 m away: 0.8 m short of them, on the middle line.
    const float r = std::sqrt(1.0f + 16.0f);
    // Traced: r = √17 ≈ 4.123, and (r - 0.8) / r ≈ 0.806 of the 4 m from the ball's y of 3.5 down
    // to the posts' line at -0.5 gives y ≈ 0.276.
    ExpectNear(mOpp->GetBlockPos(), 0, 3.5f - 4 * (r - 0.8f) / r);

    KeeperScene(Vector2f(1, -0.5f), Vector2f(0, 0)); // on a post
    // The ball sits exactly on GOAL_2_L, at zero distance from that post.
    const Vector2f onPost = mOpp->GetBlockPos();
    EXPECT_TRUE(std::isfinite(onPost.x()) && std::isfinite(onPost.y()));
    ExpectNear(onPost, 1, -0.5f);
}

TEST_F(OppModelQueryTest, AvoidPosition)
{
    // The candidates lie 1 m around the first point, at 150 and -150 degrees: (1 + cos 150°, sin
    // 150°) = (0.13397, 0.5) for a target above, and (0.13397, -0.5) for one below.
    ExpectNear(mOpp->GetAvoidPos(Vector2f(1, 0), Vector2f(0, 2)), 0.13397f, 0.5f);
    ExpectNear(mOpp->GetAvoidPos(Vector2f(1, 0), Vector2f(0, -2)), 0.13397f, -0.5f);
    // Equally far: the -150 degree candidate.
    ExpectNear(mOpp->GetAvoidPos(Vector2f(1, 0), Vector2f(5, 0)), 0.13397f, -0.5f);
    // With the first point at the origin, the target (2, 3) comes back unchanged.
    ExpectNear(mOpp->GetAvoidPos(Vector2f(0, 0), Vector2f(2, 3)), 2, 3);
}

TEST_F(OppModelQueryTest, MakeWayForHeroGoesAroundTheBall)
{
    const Vector3f far(-30, -30, -30);
    SetLocal(BALL, 5, 5);
    // The hero's second vector (0, 2) lies on the way from the origin to the target (0, 4).
    SetTeammate(2, far, Vector3f(0, 2, 0.3f)); // the hero, in the way
    const Vector2f target(0, 4);
    const Vector2f aroundBall = mOpp->GetAvoidPos(Vector2f(5, 5), target);
    // With the hero in the way, the result equals GetAvoidPos around the ball.
    ExpectNear(mOpp->MakeWayForHero(target), aroundBall.x(), aroundBall.y());

    SetTeammate(2, far, Vector3f(3, 2, 0.3f));
    // At (3, 2) the hero is off that way, and the target comes back.
    ExpectNear(mOpp->MakeWayForHero(target), 0, 4);

    SetLocal(BALL, 0.5f, 2);
    const Vector2f aroundBall2 = mOpp->GetAvoidPos(Vector2f(0.5f, 2), target);
    // The ball at (0.5, 2), next to the path, brings back the detour around it, even with the hero
    // clear.
    ExpectNear(mOpp->MakeWayForHero(target), aroundBall2.x(), aroundBall2.y());
}

TEST_F(OppModelQueryTest, MateBlockingAWalk)
{
    const Vector3f far(-30, -30, -30);
    SetTeammate(3, far, Vector3f(0, 0, 0.3f)); // the walker, at its own start
    const Vector2f target(0, 4);
    // Alone on its route, the walker does not count itself: 0.
    EXPECT_EQ(mOpp->IsMateBlockWalk(3, target), 0);

    SetTeammate(9, far, Vector3f(0.25f, 4.05f, 0.3f)); // beyond the end, near the target
    // Teammate 9, 0.05 m beyond the target and 0.25 m to the side, still counts.
    EXPECT_EQ(mOpp->IsMateBlockWalk(3, target), 9);
    SetTeammate(8, far, Vector3f(0.1f, 3, 0.3f));
    SetTeammate(5, far, Vector3f(0, 2, 0.3f));
    // Of 5, 8 and 9, at about 2, 3 and 4 m along the route, 5 is both the nearest and the lowest
    // number.
    EXPECT_EQ(mOpp->IsMateBlockWalk(3, target), 5);
}

TEST_F(OppModelQueryTest, MateInFrontOfTheBall)
{
    SetBall(0, 0);
    const struct
    {
        TTeamIndex side;
        Vector3f mate;
        bool expected;
    } cases[] = {{TI_LEFT, Vector3f(3, 2, 0), true},
                 {TI_LEFT, Vector3f(3, 4, 0), false},
                 {TI_LEFT, Vector3f(-3, 0, 0), false},
                 {TI_RIGHT, Vector3f(-3, 1, 0), true},
                 {TI_RIGHT, Vector3f(3, 0, 0), false}};
    for (const auto& c : cases)
    {
        mModel->mGameState.team_index = c.side;
        SetTeammate(4, c.mate, c.mate);
        // For TI_LEFT, a mate at x 3 counts at y 2 but not at y 4, and not behind at x -3.
        // TI_RIGHT mirrors this with x -3.
        EXPECT_EQ(mOpp->IsMateBlockBall(4), c.expected) << c.mate.x() << ", " << c.mate.y();
    }
}

TEST_F(OppModelQueryTest, FastShotWithAnOpponentWithinOneMetre)
{
    OpponentsFar(20);
    EXPECT_FALSE(mOpp->ShouldFastShoot());
    // Traced: √(0.8² + 0.7²) ≈ 1.063 m stays over one metre, while √(0.6² + 0.7²) ≈ 0.922 m below
    // falls under it.
    SetOpponent(6, Vector3f(0, 0, 0), Vector3f(0.8f, 0.7f, 0.3f));
    EXPECT_FALSE(mOpp->ShouldFastShoot());
    SetOpponent(6, Vector3f(0, 0, 0), Vector3f(0.6f, 0.7f, 0.3f));
    EXPECT_TRUE(mOpp->ShouldFastShoot());
}

TEST_F(OppModelQueryTest, NearestOpponentAndTheExchangeSort)
{
    OpponentsFar(20);
    // Opponents 1 and 2 tie at 2 m, opponent 3 is nearer: the exchange sort is not stable.
    SetOpponent(1, Vector3f(0, 0, 0), Vector3f(2, 0, 0.1f));
    SetOpponent(2, Vector3f(0, 0, 0), Vector3f(0, 2, 0.2f));
    int id[11] = {};
    Vector3f nearest = mOpp->GetOppNearPos(Vector2f(0, 0), id);
    EXPECT_FLOAT_EQ(nearest.z(), 0.1f);
    EXPECT_EQ(id[0], 1);
    EXPECT_EQ(id[1], 2);

    SetOpponent(3, Vector3f(0, 0, 0), Vector3f(1, 0, 0.3f));
    // Opponent 3, first at 1 m, swaps places with 1, leaving 2 between them. The tie order 1, 2
    // turns into 2, 1.
    nearest = mOpp->GetOppNearPos(Vector2f(0, 0), id);
    EXPECT_FLOAT_EQ(nearest.z(), 0.3f);
    const int sorted[11] = {3, 2, 1, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int k = 0; k < 11; ++k)
    {
        EXPECT_EQ(id[k], sorted[k]) << k;
    }

    OpponentsFar(2000);
    // With every opponent 2000 m away, the test expects (-30, -30, -30) and the ids in numbering
    // order.
    nearest = mOpp->GetOppNearPos(Vector2f(0, 0), id);
    EXPECT_FLOAT_EQ(nearest.x(), -30);
    EXPECT_FLOAT_EQ(nearest.y(), -30);
    EXPECT_FLOAT_EQ(nearest.z(), -30);
    EXPECT_EQ(id[0], 1);
    EXPECT_EQ(id[10], 11);
}

TEST_F(OppModelQueryTest, ForwardOfOpponentsOneAndTwo)
{
    const struct
    {
        TTeamIndex side;
        float x1;
        float x2;
        float expectedZ;
    } cases[] = {{TI_LEFT, -3, 2, 0.1f},  {TI_LEFT, 3, 2, 0.2f},  {TI_NONE, -3, 2, 0.1f},
                 {TI_RIGHT, -3, 2, 0.2f}, {TI_RIGHT, 3, 2, 0.1f}, {TI_LEFT, 2, 2, 0.2f},
                 {TI_RIGHT, 2, 2, 0.2f}};
    for (const auto& c : cases)
    {
        mModel->mGameState.team_index = c.side;
        SetOpponent(1, Vector3f(c.x1, 0, 0.1f), Vector3f(0, 0, 0));
        SetOpponent(2, Vector3f(c.x2, 5, 0.2f), Vector3f(0, 0, 0));
        // Traced: for TI_LEFT and TI_NONE, the opponent with the smaller x wins; for TI_RIGHT, the
        // larger. At equal x 2, opponent 2 wins for both sides.
        EXPECT_FLOAT_EQ(mOpp->GetOppForwardPos().z(), c.expectedZ) << c.side << " " << c.x1;
    }
}

TEST_F(OppModelQueryTest, GoalieIsTheOpponentNearestTheOpponentGoal)
{
    OpponentsFar(200);
    // At (13, -1), facing field -x: the opponent goal centre (15, 0) is 2 m behind, 1 m right.
    mModel->TorsoFrameMat.RotateZ(static_cast<float>(M_PI / 2));
    mModel->TorsoFrameMat.Pos() = Vector3f(13, -1, 0.35f);
    // The goal's local position comes from the model's own world-to-local cast.
    const Vector2f goalLocal = mModel->CastPosInWorldToLocal(Vector2f(15, 0));
    SetOpponent(4, Vector3f(0, 0, 0), Vector3f(goalLocal.x() + 0.2f, goalLocal.y(), 0.4f));
    // Near where a local-to-world turn of the goal would point.
    const Vector2f wrong = mModel->CastPosInLocalToWorld(Vector2f(15, 0));
    SetOpponent(7, Vector3f(0, 0, 0), Vector3f(wrong.x(), wrong.y(), 0.7f));
    // The z of 0.4 picks out opponent 4, which lies 0.2 m from that local goal position.
    EXPECT_FLOAT_EQ(mOpp->GetOppGoaliePos().z(), 0.4f);
    EXPECT_EQ(mOpp->NearGoalOppID[0], 4);
}

TEST_F(OppModelQueryTest, PassOnlyToAnOpenLessThreatenedReceiver)
{
    OpponentsFar(100);
    SetTeammate(1, Vector3f(0, 0, 0.3f), Vector3f(0, 0, 0)); // me
    SetOpponent(1, Vector3f(1, 0, 0.3f), Vector3f(0, 0, 0)); // close in front: high threat
    mOpp->mShouldPass = true;
    // Opponent 1, 1 m from the agent, makes the threat high, but there is no teammate to pass to.
    EXPECT_FALSE(mOpp->ShouldPass()) << "no receiver";
    EXPECT_FALSE(mOpp->mShouldPass);

    SetTeammate(2, Vector3f(4, 3, 0.3f), Vector3f(0, 0, 0));
    // A receiver at (4, 3), 5 m away, now makes the pass worth it.
    EXPECT_TRUE(mOpp->ShouldPass());

    SetOpponent(2, Vector3f(4.5f, 3, 0.3f), Vector3f(0, 0, 0)); // marks the receiver
    // Opponent 2, 0.5 m from the receiver, rules the pass out.
    EXPECT_FALSE(mOpp->ShouldPass());

    SetOpponent(1, Vector3f(-4, 0, 0.3f), Vector3f(0, 0, 0)); // little threat on me
    EXPECT_FALSE(mOpp->ShouldPass());
}

TEST_F(OppModelQueryTest, QueriesTheDecisionCycleDoesNotCall)
{
    OpponentsFar(100);
    EXPECT_FALSE(mOpp->GetBestShootDirect());
    EXPECT_TRUE(mOpp->IsHeroOnBall());
    // The test expects 7 from the fixture's role map, and 0 once the map is empty.
    EXPECT_EQ(mOpp->GetRoleID(CAM), 7);
    mOpp->mRoleMap.clear();
    EXPECT_EQ(mOpp->GetRoleID(CAM), 0);

    // Every opponent unseen (z < 0): no obstacle, then the rules of the stop position.
    for (int n = 1; n <= 11; ++n)
    {
        SetOpponent(n, Vector3f(1, 1.3f, -1), Vector3f(0, 0, 0));
    }
    SetBall(0, 0);
    EXPECT_EQ(mOpp->GetBestPassDirect(0), 2);
    SetOpponent(5, Vector3f(1, 1.3f, 0.3f), Vector3f(0, 0, 0)); // on the left line only
    // The result is 2 with no opponent seen, -2 once opponent 5 at (1, 1.3) is seen, and 2 again
    // with the ball at (0, -3).
    EXPECT_EQ(mOpp->GetBestPassDirect(0), -2);
    SetBall(0, -3);
    EXPECT_EQ(mOpp->GetBestPassDirect(0), 2);

    EXPECT_TRUE(mOpp->InPenaltyArea(Vector2f(-13.5f, 3.9f)));
    EXPECT_FALSE(mOpp->InPenaltyArea(Vector2f(-13, 0)));
    EXPECT_TRUE(mOpp->GetDribbleShoot());
    // With only opponent 5 seen, at y 1.3, both queries hold. With all eleven at (1, -1), both
    // fail.
    EXPECT_TRUE(mOpp->IsOppFormationStayLeft());
    for (int n = 1; n <= 11; ++n)
    {
        SetOpponent(n, Vector3f(1, -1, 0.3f), Vector3f(0, 0, 0));
    }
    EXPECT_FALSE(mOpp->GetDribbleShoot());
    EXPECT_FALSE(mOpp->IsOppFormationStayLeft());

    int id[11] = {};
    SetTeammate(6, Vector3f(3, 0.2f, 0.3f), Vector3f(0, 0, 0));
    // Teammate 6 lies 0.2 m off the line along x; its position comes back, with 6 first in id.
    EXPECT_FLOAT_EQ(mOpp->GetMateNearLine(Vector2f(0, 0), Vector2f(1, 0), id).x(), 3);
    EXPECT_EQ(id[0], 6);

    // The half-plane test runs from 179.9 degrees round to the direction: the clockwise side.
    bool left = true;
    // (2, 0.5) is about 14 degrees off (1, 0), inside the 30 degree cone, and left comes out
    // false. (0, -2), at -90 degrees, is outside the cone, yet left comes out true.
    EXPECT_TRUE(mOpp->IsObjectInCorn(Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0.5f), 30, left));
    EXPECT_FALSE(left);
    EXPECT_FALSE(mOpp->IsObjectInCorn(Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, -2), 30, left));
    EXPECT_TRUE(left);
}

} // namespace
