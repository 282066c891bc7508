// Role tactics on hand-placed game states: the supporting forward's side step, holding the
// formation, the goalkeeper of each switch set and the centre forward's play-mode rules.
#include "tacticfixture.h"

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <sexpparser/sexpparser.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

void ExpectNear(const Vector2f& actual, const Vector2f& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4f);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4f);
}

Vector2f Polar(float length, float degrees)
{
    const float a = degrees * static_cast<float>(M_PI) / 180.0f;
    return Vector2f(length * std::cos(a), length * std::sin(a));
}

class TacticTest : public TacticFixture
{
protected:
    TacticTest()
    {
        mModel->mGameState.play_mode = PM_PlayOn;
        ClearApproachFlags();
    }

    void PlayRole(RobotRole role, const Vector2f& followPos)
    {
        mOpp->mRoleMap[1] = role;
        mOpp->mRolePosMap[role] = followPos;
    }

    void SetFoot(RobotPart part, const Vector2f& field)
    {
        zoro::Matrix pose;
        pose.Identity();
        pose.Pos() = Vector3f(field.x(), field.y(), 0.05f);
        mModel->mRobotPartMatrixMap[part] = pose;
    }

    const ActionPair ShootResult() { return mTactic->Shoot(Vector2f(0, 0), Vector2f(0, 0)); }
};

TEST_F(TacticTest, PairsKeepTheExactParameterType)
{
    EXPECT_EQ(FloatOf(mTactic->KeepPos(), ACTION_KEEPPOS), 1.0f);
    const ActionPair none = mTactic->GoalKickTactic();
    EXPECT_TRUE(none.first.empty());
    EXPECT_TRUE(none.second.empty());
    const ActionPair walk = mTactic->SFTactic();
    EXPECT_TRUE(walk.second.type() == typeid(WalkToParam));
}

TEST_F(TacticTest, OwnNumberZeroCountsAsOne)
{
    EXPECT_TRUE(mTactic->IsGK());
    mModel->mGameState.unum = 0;
    EXPECT_TRUE(mTactic->IsGK());
    mModel->mGameState.unum = 2;
    EXPECT_FALSE(mTactic->IsGK());
    EXPECT_TRUE(mTactic->ShouldShoot2());
}

TEST_F(TacticTest, SupportingForwardStepsAsideOfTheShootingLine)
{
    // Ball on the centre spot, the opponent goal at (15, 0): the agent 2 m from the ball.
    const Vector2f follow(-3, 4);
    const struct
    {
        float angle; // of the agent about the ball, from the ball-to-goal line
        int off, def;
        Vector2f target; // field
    } cases[] = {
        {30, 5, 0, Vector2f(0, 3)},   // left of the line: 3 m square to it on the left
        {-30, 5, 0, Vector2f(0, -3)}, // right of it
        {30, 5, 5, follow},           // no attack: the follow position
        {90, 5, 0, follow},           // beyond the 60 degree margin
    };
    for (const auto& c : cases)
    {
        const Vector2f me = Polar(2, c.angle);
        Stand(me, 90);
        PlaceBall(Vector2f(0, 0));
        PlayRole(SFL, follow);
        mOpp->mOffBuffer = c.off;
        mOpp->mDefBuffer = c.def;
        const WalkToParam walk = WalkOf(mTactic->SFTactic());
        ExpectNear(walk.TgtPnt, c.target - me);
        ExpectNear(walk.DirVec, (-me).Normalized());
        EXPECT_EQ(walk.type, WALK_TO_POINT);
        EXPECT_EQ(walk.ErrBnd, Vector2f(-40, 40));
    }
}

TEST_F(TacticTest, SupportingForwardStaysWhenAMateBlocksTheWay)
{
    const Vector2f me = Polar(2, 30);
    Stand(me, 90);
    PlaceBall(Vector2f(0, 0));
    PlayRole(SFL, Vector2f(-3, 4));
    mOpp->mOffBuffer = 5;
    PlaceTeammate(4, (me + Vector2f(0, 3)) / 2.0f);
    const WalkToParam walk = WalkOf(mTactic->SFTactic());
    EXPECT_EQ(walk.TgtPnt, Vector2f(0.001f, 0.001f));
    ExpectNear(walk.DirVec, (-me).Normalized());
}

TEST_F(TacticTest, OnlyTheGoalkeeperHoldsItsSpot)
{
    // The formation spot straight ahead along the field's +x; heading 0 faces the opponents.
    const struct
    {
        RobotRole role;
        float distance, heading;
        bool holds;
    } cases[] = {
        {GK, 0.4f, 0, true},   {GK, 0.4f, 44, true},   {GK, 0.4f, -44, true}, {GK, 0.5f, 0, false},
        {GK, 0.4f, 46, false}, {GK, 0.4f, 180, false}, {CBL, 0.1f, 0, false}, {SFL, 0.1f, 0, false},
        {WFR, 0.1f, 0, false}, {FF, 0.1f, 0, false},   {CDM, 0.1f, 0, false},
    };
    for (const auto& c : cases)
    {
        const Vector2f me(-14, 0);
        Stand(me, c.heading);
        PlaceBall(Vector2f(5, 5));
        PlayRole(c.role, me + Vector2f(c.distance, 0));
        const ActionPair result = mTactic->Wait();
        if (c.holds)
        {
            EXPECT_EQ(FloatOf(result, ACTION_KEEPPOS), 1.0f) << c.heading;
            continue;
        }
        const WalkToParam walk = WalkOf(result);
        EXPECT_NEAR(walk.TgtPnt.Length(), c.distance, 1e-4f) << c.role;
        ExpectNear(walk.DirVec, mModel->CastVecInWorldToLocal(Vector2f(1, 0)));
        EXPECT_EQ(walk.ErrBnd, Vector2f(-40, 40));
    }
}

TEST_F(TacticTest, FormationRolesWaitAndGoAroundABlockingMate)
{
    const Vector2f me(-5, 0);
    Stand(me, 0);
    PlaceBall(Vector2f(5, 5));
    PlayRole(CBL, me + Vector2f(4, 0));
    for (const ActionPair& pair :
         {mTactic->WFTactic(), mTactic->FFTactic(), mTactic->DEFTactic(), mTactic->CDMTactic()})
    {
        ExpectSamePair(pair, mTactic->Wait());
    }

    PlaceTeammate(3, me + Vector2f(2, 0));
    const Vector2f mateLocal(0, 2); // torso frame, facing +x
    const Vector2f around = mOpp->GetAvoidPos(mateLocal, Vector2f(0, 4));
    ExpectNear(WalkOf(mTactic->Wait()).TgtPnt, around);
}

#if TESMAR_PROFILE_KEEPER

class KeeperTest : public TacticTest
{
protected:
    KeeperTest()
    {
        // The keeper before its goal, a little to the left, facing the opponents; its feet apart
        // across the field's y.
        Stand(Vector2f(-14.5f, 3), 0);
        SetFoot(PART_LFOOT, Vector2f(-14.5f, 3.1f));
        SetFoot(PART_RFOOT, Vector2f(-14.5f, 2.9f));
        SeeLandmarks();
        PlayRole(GK, Vector2f(-14, 0));
        mModel->mBallState.rv = Vector3f(0, -2, 0);
    }

    const ActionPair BlockWalk()
    {
        const Vector3f ball = mModel->GetVisionObjectLocalPos(BALL);
        const WalkToParam param = {mOpp->GetBlockPos(), 0.0f,  Vector2f(ball.x(), ball.y()),
                                   WALK_TO_POINT,       false, Vector2f(-4, 4)};
        return MAP(ACTION_WALK_TO, param);
    }
};

TEST_F(KeeperTest, SetPiecesNearTheGoal)
{
    PlaceBall(Vector2f(-13, 5));
    for (TPlayMode corner : {PM_CORNER_KICK_LEFT, PM_CORNER_KICK_RIGHT})
    {
        mModel->mGameState.play_mode = corner;
        EXPECT_EQ(FloatOf(mTactic->GKTactic(), ACTION_KEEPPOS), 1.0f);
    }
    for (TPlayMode goalKick : {PM_GOAL_KICK_LEFT, PM_GOAL_KICK_RIGHT})
    {
        mModel->mGameState.play_mode = goalKick;
        ExpectSamePair(mTactic->GKTactic(), ShootResult());
    }
}

TEST_F(KeeperTest, GoalMouthClearsOnlyWhenNoOpponentIsAtTheGoal)
{
    PlaceBall(Vector2f(-14, 1));
    const struct
    {
        Vector2f opponent; // the one nearest the ball, field
        bool shoots;
    } cases[] = {
        {Vector2f(-12, 0.5f), true},
        {Vector2f(-8, 0.5f), false},
        {Vector2f(-12, 4.5f), false},
    };
    for (const auto& c : cases)
    {
        PlaceOpponent(1, c.opponent);
        ExpectSamePair(mTactic->GKTactic(), c.shoots ? ShootResult() : BlockWalk());
    }

    // The opponent nearest the torso-frame ball decides, not one near the field ball's
    // coordinates read in the torso frame.
    PlaceOpponent(1, Vector2f(-12, 0.5f));
    PlaceOpponent(2, mModel->CastPosInLocalToWorld(Vector2f(-14, 1)));
    ExpectSamePair(mTactic->GKTactic(), ShootResult());
}

TEST_F(KeeperTest, BlocksOrWalksOutsideTheGoalMouth)
{
    // x exactly 13 is neither the goal mouth nor the blocking area: the block walk, without
    // asking for a block prediction.
    PlaceBall(Vector2f(-13, 1));
    mOpp->mBlockBuffer = 7;
    ExpectSamePair(mTactic->GKTactic(), BlockWalk());
    EXPECT_EQ(mOpp->mBlockBuffer, 7);

    // A ball shot at the goal from afar: the block, to the side the prediction gives.
    PlaceBall(Vector2f(-5, 0));
    mModel->mBallState.rv = Vector3f(-5, 0, 0);
    const ActionPair block = mTactic->GKTactic();
    bool blockleft = false;
    ASSERT_TRUE(mOpp->ShouldIBlock(blockleft));
    EXPECT_EQ(FloatOf(block, ACTION_BLOCK), blockleft ? 1.0f : -1.0f);

    // Moving away: no block, the block walk.
    mModel->mBallState.rv = Vector3f(5, 0, 0);
    ExpectSamePair(mTactic->GKTactic(), BlockWalk());
}

TEST_F(KeeperTest, BallRunningBetweenTheFeetIsKept)
{
    // In the goal mouth, with an opponent that would otherwise make the keeper clear.
    PlaceBall(Vector2f(-14, 1));
    PlaceOpponent(1, Vector2f(-12, 0.5f));
    mModel->mBallState.rv = Vector3f(-0.5f, 2, 0);
    EXPECT_EQ(FloatOf(mTactic->GKTactic(), ACTION_KEEPPOS), 1.0f);
}

TEST_F(KeeperTest, CentreForwardPlaysTheKeeper)
{
    PlayRole(CF, Vector2f(-14, 0));
    PlaceBall(Vector2f(-8, 1));
    mModel->mBallState.rv = Vector3f(1, 0, 0);
    ExpectSamePair(mTactic->CFTactic(), mTactic->GKTactic());
    mModel->mGameState.play_mode = PM_CORNER_KICK_RIGHT;
    EXPECT_EQ(FloatOf(mTactic->CFTactic(), ACTION_KEEPPOS), 1.0f);
}

#else

TEST_F(TacticTest, GoalkeeperBlocksOnlyOutsideItsDefenceRegion)
{
    Stand(Vector2f(-14.5f, 0), 0);
    SeeLandmarks();
    PlayRole(GK, Vector2f(-14, 0));
    const struct
    {
        Vector2f ball;     // field
        Vector2f velocity; // field
        int off;
        const char* expected;
        int bufferAfter;
    } cases[] = {
        {Vector2f(-5, 0), Vector2f(-5, 0.2f), 0, "block", 4},
        {Vector2f(-14, 0.5f), Vector2f(-5, 0), 0, "walkto", 3}, // inside: never asked
        {Vector2f(-14, 0.5f), Vector2f(-5, 0), 5, "walkto", 3},
        {Vector2f(-5, 0), Vector2f(5, 0), 0, "walkto", 0},
    };
    for (const auto& c : cases)
    {
        PlaceBall(c.ball);
        mModel->mBallState.rv = Vector3f(c.velocity.x(), c.velocity.y(), 0);
        mOpp->mBlockBuffer = 3;
        mOpp->mOffBuffer = c.off;
        const ActionPair result = mTactic->GKTactic();
        EXPECT_EQ(mOpp->mBlockBuffer, c.bufferAfter) << c.ball.x();
        if (std::string(c.expected) == "block")
        {
            EXPECT_EQ(std::fabs(FloatOf(result, ACTION_BLOCK)), 1.0f);
            continue;
        }
        if (c.off > 0)
        {
            ExpectSamePair(result, mTactic->Wait());
            continue;
        }
        const WalkToParam walk = WalkOf(result);
        const Vector3f ball = mModel->GetVisionObjectLocalPos(BALL);
        EXPECT_EQ(walk.TgtPnt, mOpp->GetBlockPos());
        EXPECT_EQ(walk.DirVec, Vector2f(ball.x(), ball.y())); // not normalised
        EXPECT_EQ(walk.ErrBnd, Vector2f(-4, 4));
    }
}

TEST_F(TacticTest, CentreForwardShootsAtTheKickOffForEitherTeam)
{
    Stand(Vector2f(-0.3f, 0), 0);
    PlaceBall(Vector2f(0, 0));
    for (TTeamIndex side : {TI_LEFT, TI_RIGHT})
    {
        mModel->mGameState.team_index = side;
        SeeLandmarks();
        for (TPlayMode pm : {PM_KickOff_Left, PM_KickOff_Right})
        {
            mModel->mGameState.play_mode = pm;
            ExpectSamePair(mTactic->CFTactic(), ShootResult());
        }
    }
}

TEST_F(TacticTest, CentreForwardClearsItsDefenceRegionAndDribblesElsewhere)
{
    Stand(Vector2f(0, 0), 0);
    PlaceBall(Vector2f(0.5f, 0));
    SeeLandmarks();
    ExpectSamePair(mTactic->CFTactic(), mTactic->Dribble());

    // Inside the own defence region of 5.5 m.
    Stand(Vector2f(-11, 0), 180);
    PlaceBall(Vector2f(-11.5f, 0));
    SeeLandmarks();
    ExpectSamePair(mTactic->CFTactic(), ShootResult());
}

#endif

// A fresh core holding the agent's world model only, then the tactic beside it.
void LinkTacticWithoutTeamModel()
{
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    core->RegisterClassObject(new Class_SexpParser(), "");
    core->RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
    core->RegisterClassObject(new Class_Tactic(), gTeamName + "/");
    const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
    context->New(gTeamName + "/WorldModel", gServerPath + gTeamName + "2/worldmodel");
    context->New(gTeamName + "/Tactic", gServerPath + gTeamName + "2/tactic");
}

TEST(TacticDeathTest, MissingTeamModelEndsTheProgramNamingIt)
{
    EXPECT_EXIT(LinkTacticWithoutTeamModel(), testing::ExitedWithCode(1),
                "\\(Tactic\\) ERROR: mOppModel not bound in agent/tactic\n");
}

} // namespace
