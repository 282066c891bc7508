// The ball approach: the kicking spot and the close-ball rules, the arrival flag, the kick chosen
// at the spot in each switch set, the shoot-or-dribble rule, the dribble's aim and the kick-in
// routine.
#include "tacticfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

void ExpectNear(const Vector2f& actual, const Vector2f& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4f);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4f);
}

class TacticBallTest : public TacticFixture
{
protected:
    TacticBallTest()
    {
        mModel->mGameState.play_mode = PM_PlayOn;
        ClearApproachFlags();
        // 5 m before the opponent goal, facing it.
        Stand(Vector2f(10, 0), 0);
        PlaceBall(Vector2f(12, 0));
        SeeLandmarks();
    }

    const ActionPair ShootNow() { return mTactic->Shoot(Vector2f(0, 0), Vector2f(0, 0)); }

    // The direction of the shot in the current play mode, from a walk toward a far ball.
    Vector2f AimDirection()
    {
        ClearApproachFlags();
        SeeLocal(BALL, Vector2f(0, 2));
        mModel->ReachedDesiredPos = false;
        return WalkOf(ShootNow()).DirVec;
    }

    // The ball where the kicking spot lies distance along D from the agent; the foot's side of
    // the line is the agent's right (or left).
    void BallForSpot(const Vector2f& D, float distance, bool right)
    {
        const Vector2f along = D.Normalized();
        const Vector2f side = Vector2f(along.y(), -along.x()) * (right ? 1.0f : -1.0f);
        SeeLocal(BALL, (0.184f + distance) * along + 0.065f * side);
    }

    // The pair at the kicking spot: the walk reported arrival last cycle.
    const ActionPair KickAtSpot(bool right)
    {
        const Vector2f D = AimDirection();
        BallForSpot(D, 0.0f, right);
        mModel->ReachedDesiredPos = true;
        return ShootNow();
    }
};

TEST_F(TacticBallTest, KickingSpotBehindTheBall)
{
    const struct
    {
        Vector2f ball, direction;
        float back;
        Vector2f spot;
    } cases[] = {
        {Vector2f(0.3f, 0.5f), Vector2f(0, 1), 0.184f, Vector2f(0.235f, 0.316f)},
        {Vector2f(0.3f, 0.5f), Vector2f(0, 1), 0.17f, Vector2f(0.235f, 0.33f)},
        {Vector2f(-0.3f, 0.5f), Vector2f(0, 1), 0.184f, Vector2f(-0.235f, 0.316f)},
        // The line passes through the agent: the foot goes along (1, 1).
        {Vector2f(0, 0.5f), Vector2f(0, 1), 0.184f, Vector2f(-0.0459619f, 0.2700381f)},
        // No direction at all is taken as straight ahead.
        {Vector2f(0.3f, 0.5f), Vector2f(0, 0), 0.184f, Vector2f(0.235f, 0.316f)},
        {Vector2f(1, 1), Vector2f(2, 0), 0.184f, Vector2f(0.816f, 0.935f)},
    };
    for (const auto& c : cases)
    {
        ExpectNear(Tactic::KickingSpot(c.ball, c.direction, c.back), c.spot);
    }
}

TEST_F(TacticBallTest, CloseBallIsApproachedFromTheSideAndTheFootFollows)
{
    const struct
    {
        Vector2f ball, shot, dribble;
        int foot; // parameter of a shot at the shifted ball
    } cases[] = {
        {Vector2f(0.05f, 0.05f), Vector2f(0.3f, -0.2f), Vector2f(0.2f, -0.35f), 0},
        {Vector2f(0.2f, 0.05f), Vector2f(-0.15f, 0.05f), Vector2f(-0.05f, -0.35f), -1},
        {Vector2f(0, 0.05f), Vector2f(-0.25f, -0.2f), Vector2f(-0.15f, -0.35f), -1},
        {Vector2f(-0.2f, 0.11f), Vector2f(-0.2f, 0.11f), Vector2f(0.05f, -0.29f), -1},
        {Vector2f(-0.2f, 0.3f), Vector2f(-0.2f, 0.3f), Vector2f(-0.2f, 0.3f), -1},
        {Vector2f(0.2f, 0.3f), Vector2f(0.2f, 0.3f), Vector2f(0.2f, 0.3f), 0},
    };
    for (const auto& c : cases)
    {
        Vector2f shot = c.ball;
        Tactic::ShiftCloseBallForShot(shot);
        ExpectNear(shot, c.shot);
        Vector2f dribble = c.ball;
        Tactic::ShiftCloseBallForDribble(dribble);
        ExpectNear(dribble, c.dribble);
        EXPECT_EQ(static_cast<int>(Tactic::KickingFoot(shot)) - 1, c.foot);
    }
}

TEST_F(TacticBallTest, WalksToTheSpotAlongTheAim)
{
    // A close ball: the walk's target shows the shifted ball.
    SeeLocal(BALL, Vector2f(0.05f, 0.05f));
    const WalkToParam walk = WalkOf(ShootNow());
    EXPECT_EQ(walk.type, WALK_TO_KICK);
    EXPECT_EQ(walk.ErrBnd, Vector2f(-0.25f, 0.25f));
    ExpectNear(walk.TgtPnt, Tactic::KickingSpot(Vector2f(0.3f, -0.2f), walk.DirVec, 0.184f));

    // From afar, with the goal between the corner flags: straight ahead, wide bounds.
    Stand(Vector2f(-5, 0), 0);
    SeeLandmarks();
    SeeLocal(BALL, Vector2f(0.3f, 0.5f));
    const WalkToParam far = WalkOf(ShootNow());
    EXPECT_EQ(far.DirVec, Vector2f(0, 1));
    EXPECT_EQ(far.ErrBnd, Vector2f(-18, 18));
    ExpectNear(far.TgtPnt, Vector2f(0.235f, 0.316f));
}

TEST_F(TacticBallTest, ArrivalAtTheSpotHoldsTheKickUntilTheSpotDrifts)
{
    const Vector2f D = AimDirection();
    const struct
    {
        bool arrived;
        float spot;
        bool kicks;
    } cycles[] = {
        {false, 0.02f, false}, // the walk has not arrived yet
        {true, 0.02f, true},   {false, 0.04f, true}, {false, 0.06f, false},
        {true, 0.04f, false}, // between 0.03 and 0.05 the flag keeps its value
        {true, 0.0f, true},
    };
    for (const auto& c : cycles)
    {
        BallForSpot(D, c.spot, true);
        mModel->ReachedDesiredPos = c.arrived;
        const ActionPair result = ShootNow();
        EXPECT_EQ(result.first != ACTION_WALK_TO, c.kicks) << c.spot;
        if (c.kicks)
        {
            EXPECT_EQ(IntOf(result, result.first), 0);
        }
    }
}

#if TESMAR_PROFILE_KEEPER

TEST_F(TacticBallTest, KeeperBuildChoosesTheKickByRoleAndGoalGuard)
{
    Stand(Vector2f(12, 0), 0);
    SeeLandmarks();
    const struct
    {
        RobotRole role;
        Vector2f opponent; // nearest the ball, field
        const char* kick;
    } cases[] = {
        {CF, Vector2f(13, 1), "kick"},
        {CF, Vector2f(11, 1), "kickoff"},
        {CF, Vector2f(13, 4), "kickoff"},
        {GK, Vector2f(12.5f, 0.5f), "kick"}, // within 1 m of the agent: the fast kick
        {GK, Vector2f(13.5f, 1), "shoot"},
    };
    for (const auto& c : cases)
    {
        mOpp->mRoleMap[1] = c.role;
        PlaceOpponent(1, c.opponent);
        EXPECT_EQ(IntOf(KickAtSpot(true), c.kick), 0) << c.opponent.x();
    }
    EXPECT_EQ(IntOf(KickAtSpot(false), "shoot"), -1);
}

#else

TEST_F(TacticBallTest, KickChosenAtTheSpotBySwitchSet)
{
    const struct
    {
        TPlayMode pm;
        bool fast; // an opponent within 1 m
        const char* all;
        const char* kickin;
        const char* make11;
    } cases[] = {
        {PM_KickIn_Left, false, "kickoff", "shoot", "shoot"},
        {PM_KickIn_Right, true, "kickoff", "shoot", "kick"},
        {PM_KickOff_Left, false, "kickoff", "shoot", "shoot"},
        {PM_PlayOn, true, "kick", "kick", "kick"},
        {PM_PlayOn, false, "shoot", "shoot", "shoot"},
    };
    for (const auto& c : cases)
    {
        mModel->mGameState.play_mode = c.pm;
        PlaceOpponent(1, c.fast ? Vector2f(10.5f, 0.5f) : Vector2f(13.5f, 3));
#if TESMAR_HAS_KICKOFF
        const std::string expected = c.all;
#elif TESMAR_KICKIN
        const std::string expected = c.kickin;
#else
        const std::string expected = c.make11;
#endif
        EXPECT_EQ(IntOf(KickAtSpot(true), expected), 0) << c.pm;
        EXPECT_EQ(IntOf(KickAtSpot(false), expected), -1) << c.pm;
    }
}

#endif

TEST_F(TacticBallTest, ShootsFromMiddleDistanceOnly)
{
    const struct
    {
        float d1, d2;
        bool shoots;
    } cases[] = {
        {3, 4, true}, {1.9f, 3, false}, {5.5f, 6, false}, {2.2f, 2.4f, false}, {4.9f, 7, true},
    };
    for (const auto& c : cases)
    {
        SeeLocal(GOAL_1_R, Vector2f(-1, std::sqrt(c.d1 * c.d1 - 1)));
        SeeLocal(GOAL_2_R, Vector2f(1, std::sqrt(c.d2 * c.d2 - 1)));
        EXPECT_EQ(mTactic->ShouldShoot(), c.shoots) << c.d1 << " " << c.d2;
    }
}

TEST_F(TacticBallTest, DribbleAimsBehindTheGoalWhenClose)
{
    // Near the opponent goal line, so that the aim is not straightened.
    PlaceBall(Vector2f(13.3f, 1));
    SeeLocal(BALL, Vector2f(0.3f, 1));
    for (float apart : {100.0f, 80.0f})
    {
        const float half = apart / 2.0f * static_cast<float>(M_PI) / 180.0f;
        const float r = 1.05f / std::sin(half);
        SeeLocal(GOAL_1_R, Vector2f(-1.05f, r * std::cos(half)));
        SeeLocal(GOAL_2_R, Vector2f(1.05f, r * std::cos(half)));
        const float behind = apart > 90.0f ? 3.0f : 0.0f;
        const WalkToParam walk = WalkOf(mTactic->Dribble());
        ExpectNear(walk.DirVec, Vector2f(0, r * std::cos(half) + behind));
        EXPECT_EQ(walk.type, WALK_TO_DRIBBLE);
        EXPECT_EQ(walk.ErrBnd, Vector2f(-10, 10));
    }

    // A ball just ahead is dribbled straight on.
    SeeLocal(BALL, Vector2f(0, 0.05f));
    EXPECT_EQ(WalkOf(mTactic->Dribble()).DirVec, Vector2f(0, 1));
}

TEST_F(TacticBallTest, DribbleLineIsFreeWithoutAnOpponentOnIt)
{
    // Two metres from the resting ball along 0 degrees of the own-side view.
    const struct
    {
        TTeamIndex side;
        Vector2f ball;
        Vector3f opponent; // field
        bool free;
    } cases[] = {
        {TI_LEFT, Vector2f(0, 0), Vector3f(1, 0.1f, 0.35f), false},
        {TI_LEFT, Vector2f(0, 0), Vector3f(1, 0.1f, -1), true}, // no height: not a player
        {TI_LEFT, Vector2f(0, 0), Vector3f(1, 1, 0.35f), true},
        {TI_LEFT, Vector2f(5, 0), Vector3f(6, 0, 0.35f), true}, // past x 4 it always dribbles
        {TI_RIGHT, Vector2f(0, 0), Vector3f(-1, 0.1f, 0.35f), false},
        {TI_RIGHT, Vector2f(0, 0), Vector3f(1, 1, 0.35f), true},
    };
    for (const auto& c : cases)
    {
        mModel->mGameState.team_index = c.side;
        SetBall(c.ball.x(), c.ball.y());
        mModel->mBallState.rv = Vector3f(0, 0, 0);
        SetOpponent(1, c.opponent, c.opponent);
        EXPECT_EQ(mTactic->ShouldDribble(0), c.free) << c.opponent.x() << " " << c.opponent.z();
    }
}

#if TESMAR_KICKIN

TEST_F(TacticBallTest, KickInTakerWalksBesideTheBallFirst)
{
    mModel->mGameState.play_mode = PM_KickIn_Left;
    const struct
    {
        Vector2f ball, me, target;
    } cases[] = {
        {Vector2f(5, 10), Vector2f(4.3f, 9.7f), Vector2f(0, 1)},
        {Vector2f(5, -10), Vector2f(4.3f, -9.7f), Vector2f(0, -1)},
        // Coming from the far side along the line: the spot moves to the ball's x.
        {Vector2f(5, 10), Vector2f(7, 9.5f), Vector2f(-2, 1.2f)},
    };
    for (const auto& c : cases)
    {
        Stand(c.me, 90);
        PlaceBall(c.ball);
        SeeLandmarks();
        const Vector3f p1 = mModel->GetVisionObjectLocalPos(GOAL_1_R);
        const Vector3f p2 = mModel->GetVisionObjectLocalPos(GOAL_2_R);
        const WalkToParam walk = WalkOf(mTactic->Dribble());
        ExpectNear(walk.TgtPnt, c.target);
        ExpectNear(walk.DirVec, Vector2f(p1.x() + p2.x(), p1.y() + p2.y()) / 2.0f);
        EXPECT_EQ(walk.type, WALK_TO_KICK);
        EXPECT_EQ(walk.ErrBnd, Vector2f(-0.05f, 0.05f));
    }
}

TEST_F(TacticBallTest, KickInSpotReachedOnceUntilPlayResumes)
{
    mModel->mGameState.play_mode = PM_KickIn_Left;
    Stand(Vector2f(4.3f, 10.7f), 90);
    PlaceBall(Vector2f(5, 10));
    SeeLandmarks();
    const ActionPair atSpot = mTactic->CFTactic();
    ExpectSamePair(atSpot, ShootNow());

    // Pushed off the spot: the taker no longer walks back to it.
    Stand(Vector2f(4.3f, 9.7f), 90);
    PlaceBall(Vector2f(5, 10));
    SeeLandmarks();
    EXPECT_EQ(WalkOf(mTactic->Dribble()).type, WALK_TO_DRIBBLE);

    mModel->mGameState.play_mode = PM_PlayOn;
    mTactic->CFTactic();
    mModel->mGameState.play_mode = PM_KickIn_Left;
    EXPECT_EQ(WalkOf(mTactic->Dribble()).type, WALK_TO_KICK);
}

#else

TEST_F(TacticBallTest, KickInsAreDribbledWithoutARoutine)
{
    mModel->mGameState.play_mode = PM_KickIn_Left;
    Stand(Vector2f(4.3f, 9.7f), 90);
    PlaceBall(Vector2f(5, 10));
    SeeLandmarks();
    const WalkToParam walk = WalkOf(mTactic->Dribble());
    EXPECT_EQ(walk.type, WALK_TO_DRIBBLE);
    EXPECT_EQ(walk.ErrBnd, Vector2f(-10, 10));
#if !TESMAR_PROFILE_KEEPER
    ExpectSamePair(mTactic->CFTactic(), mTactic->Dribble());
#endif
}

#endif

} // namespace
