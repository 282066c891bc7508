// Role positions per formation on a 30 m field: the tables, the open-play counters with their
// hysteresis, the side check, an unknown formation and the depth in the defence region.
#include "oppmodelfixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

using zoro::Vector2f;

// One expected row: a role and its position.
struct RolePos
{
    RobotRole role;
    float x;
    float y;
};

class OppModelFormationTest : public OppModelFixture
{
protected:
    // ASSERT_EQ ends the helper at the first missing role. rsmap adds the role's name to every
    // failure message.
    void ExpectPositions(std::initializer_list<RolePos> rows)
    {
        for (const RolePos& row : rows)
        {
            ASSERT_EQ(mOpp->mRolePosMap.count(row.role), 1u) << mOpp->rsmap[row.role];
            const Vector2f& p = mOpp->mRolePosMap[row.role];
            EXPECT_NEAR(p.x(), row.x, 1e-4f) << mOpp->rsmap[row.role];
            EXPECT_NEAR(p.y(), row.y, 1e-4f) << mOpp->rsmap[row.role];
        }
    }

    // The own-side y of left minus right.
    float OwnSideSpread(RobotRole left, RobotRole right)
    {
        return mModel->FlipView(mOpp->mRolePosMap[left] - mOpp->mRolePosMap[right]).y();
    }
};

TEST_F(OppModelFormationTest, KickOffAroundTheWaitingPoint)
{
    SetBall(0, 0);
    // Traced: SFL and SFR sit 2 m from CF at ±105 degrees, at (-2.8 - 0.5176, ±1.9319). CAM is 1.5
    // m behind CF, at -4.3.
    mOpp->SetRolePosMap(FM_Kick_Off);
    ExpectPositions({{CF, -2.8f, 0},
                     {SFL, -3.31760f, 1.93186f},
                     {SFR, -3.31760f, -1.93186f},
                     {WFL, -2.7999751f, 3},
                     {WFR, -2.7999751f, -3},
                     {CAM, -4.3f, 0.0000249f},
                     {FF, -2.7999502f, -6},
                     {GK, -14, 0},
                     {CDM, -3, 0},
                     {CBL, -7.5f, 0},
                     {CBR, -10.5f, 0},
                     {NOROLE, -30, -30}});
}

TEST_F(OppModelFormationTest, PlayOnAttackingLayout)
{
    SetBall(0, 0);
    mOpp->SetRolePosMap(FM_Play_On);
    // With the ball at x = 0, one call counts mOffBuffer from 0 to 1 and leaves mDefBuffer at 0,
    // which selects the attacking layout.
    EXPECT_EQ(mOpp->mOffBuffer, 1);
    EXPECT_EQ(mOpp->mDefBuffer, 0);
    // The same offsets around CF at (0, 0): SFL 2 m away at 105 degrees, and WFL 3 m away at 135
    // degrees, at (-2.1213, 2.1213).
    ExpectPositions({{CF, 0, 0},
                     {SFL, -0.5176f, 1.9319f},
                     {SFR, -0.5176f, -1.9319f},
                     {WFL, -2.1213f, 2.1213f},
                     {WFR, -2.1213f, -2.1213f},
                     {CAM, -1.5f, 0.0000249f},
                     {CDM, -3, 0},
                     {CBL, -7.5f, 0},
                     {CBR, -10.5f, 0},
                     {FF, 11.7f, 0}});
}

TEST_F(OppModelFormationTest, PlayOnDefensiveLayoutWithTheBallDeep)
{
    // The ball at x = -10, deeper than -8, counts mDefBuffer to 1 in a single call.
    SetBall(-10, 3);
    mOpp->SetRolePosMap(FM_Play_On);
    EXPECT_EQ(mOpp->mDefBuffer, 1);
    // CF stands on the ball. SFL, SFR, WFL and WFR share its x, at y offsets of +2, -2, +3 and -3.
    ExpectPositions({{CF, -10, 3},
                     {SFL, -10, 5},
                     {SFR, -10, 1},
                     {WFL, -10, 6},
                     {WFR, -10, 0},
                     {CAM, -8.5f, 3},
                     {CDM, -12.5f, 1.5f},
                     {CBL, -13.2f, 2},
                     {CBR, -13.2f, -2}});
}

TEST_F(OppModelFormationTest, CountersSaturateAndSwitchWithHysteresis)
{
    SetBall(-8, 0); // exactly -8 is not deep
    mOpp->SetRolePosMap(FM_Kick_Off);
    EXPECT_EQ(mOpp->mOffBuffer, 1);
    EXPECT_EQ(mOpp->mDefBuffer, 0);

    SetBall(-12, 0);
    // Thirty calls of each formation bring mDefBuffer to 50. That needs at least 50 updates, so
    // both formations update the counters.
    for (int call = 0; call < 60; ++call)
    {
        mOpp->SetRolePosMap(call % 2 == 0 ? FM_Play_On : FM_Opp_Goal);
    }
    EXPECT_EQ(mOpp->mDefBuffer, 50);
    EXPECT_EQ(mOpp->mOffBuffer, 0);

    // Equal counters after the update: the attacking layout.
    mOpp->mDefBuffer = 2;
    mOpp->mOffBuffer = 0;
    SetBall(0, 0);
    // From 2 and 0, one attacking update must leave the counters equal; the ASSERT checks this
    // before the layout is compared.
    mOpp->SetRolePosMap(FM_Play_On);
    ASSERT_EQ(mOpp->mDefBuffer, mOpp->mOffBuffer);
    ExpectPositions({{CAM, -1.5f, 0.0000249f}, {CBL, -7.5f, 0}});

    // Sixty attacking calls take mOffBuffer up to its cap of 50 and mDefBuffer down to 0.
    for (int call = 0; call < 60; ++call)
    {
        mOpp->SetRolePosMap(FM_Play_On);
    }
    EXPECT_EQ(mOpp->mOffBuffer, 50);
    EXPECT_EQ(mOpp->mDefBuffer, 0);
}

TEST_F(OppModelFormationTest, OwnGoalKickOnTheRightSide)
{
    mModel->mGameState.team_index = TI_RIGHT;
    SetBall(0, 0);
    mOpp->SetRolePosMap(FM_Our_Goal);
    // The left side's layout mirrored: CF at x 9.5, GK at 14, and the centre backs' y signs
    // exchanged.
    ExpectPositions({{CF, 9.5f, 0}, {CBL, 12.7f, -1}, {CBR, 12.7f, 1}, {GK, 14, 0}});
}

TEST_F(OppModelFormationTest, SpecialRows)
{
    for (TTeamIndex side : {TI_LEFT, TI_RIGHT})
    {
        mModel->mGameState.team_index = side;
        SetBall(12, -8);
        mOpp->SetRolePosMap(FM_Opp_Corner);
        // FF comes out at (0, 0) for either side.
        ExpectPositions({{FF, 0, 0}});
    }

    mModel->mGameState.team_index = TI_LEFT;
    SetBall(13, 9);
    mOpp->SetRolePosMap(FM_Our_Corner);
    // The ball at y 9 puts CAM at y 3.9; the ball at y 0 below puts it at -3.9.
    ExpectPositions({{CAM, 13.2f, 3.9f}});
    SetBall(13, 0); // y = 0 counts as the lower side; the side check exchanges SFL and SFR
    mOpp->SetRolePosMap(FM_Our_Corner);
    ExpectPositions({{CAM, 13.2f, -3.9f}, {SFL, 13, 2}, {SFR, 11, 0.0000332f}});

    SetBall(5, 9.5f);
    mOpp->SetRolePosMap(FM_Opp_Kick_In);
    ExpectPositions({{CF, 2.4708230f, 8.2986409f}, {CAM, -0.0291770f, 8.2986824f}});
}

TEST_F(OppModelFormationTest, LeftRolesNeverRightOfTheirPartners)
{
    // The fixed seed 7 makes the 200 ball positions repeat from run to run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-15, 15);
    std::uniform_real_distribution<float> y(-10, 10);
    for (TTeamIndex side : {TI_LEFT, TI_RIGHT})
    {
        mModel->mGameState.team_index = side;
        for (int trial = 0; trial < 100; ++trial)
        {
            SetBall(x(random), y(random));
            // Relies on the formations from FM_Play_On to FM_Opp_Kick_In being consecutive
            // enumerators.
            for (int fm = FM_Play_On; fm <= FM_Opp_Kick_In; ++fm)
            {
                mOpp->SetRolePosMap(static_cast<Formation>(fm));
                EXPECT_GE(OwnSideSpread(SFL, SFR), 0.0f) << "formation " << fm;
                EXPECT_GE(OwnSideSpread(WFL, WFR), 0.0f) << "formation " << fm;
            }
        }
    }
}

TEST_F(OppModelFormationTest, CentreBacksExchangedOnlyWithoutLineDefence)
{
    SetBall(5, 0);
    mOpp->SetRolePosMap(FM_Opp_Goal); // line defence: the common CBL, CBR on the line, untested
    ExpectPositions({{CBL, -5, 0}, {CBR, -9, 0}});

    // Ball low on the right side: the common CBL (0.5) lies right of CBR (0.3) in own-side view.
    mModel->mGameState.team_index = TI_RIGHT;
    SetBall(5, 8);
    mOpp->SetRolePosMap(FM_Opp_Goal);
    // Under FM_Opp_Goal the spread comes out negative. The unknown value 8, which runs the side
    // check, makes it non-negative.
    EXPECT_LT(OwnSideSpread(CBL, CBR), 0.0f);
    mOpp->SetRolePosMap(static_cast<Formation>(8));
    EXPECT_GE(OwnSideSpread(CBL, CBR), 0.0f);
}

TEST_F(OppModelFormationTest, UnknownFormationRunsTheCommonSteps)
{
    SetBall(0, 0);
    mOpp->mRolePosMap[SFL] = Vector2f(1, -5);
    mOpp->mRolePosMap[SFR] = Vector2f(1, 5);
    mOpp->mRolePosMap[CF] = Vector2f(7, 7);
    mOpp->mRolePosMap.erase(NOROLE);
    // The captured text must match exactly, the newline included.
    testing::internal::CaptureStderr();
    // Expected: NOROLE is put back after the erase, GK and CDM are set, CF stays at (7, 7), and
    // the side check exchanges SFL and SFR.
    mOpp->SetRolePosMap(static_cast<Formation>(8));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Oppmodel::Unknown Formation!!!\n");
    // Even an unknown formation counts the attacking counter with the ball at x = 0.
    EXPECT_EQ(mOpp->mOffBuffer, 1);
    ExpectPositions({{NOROLE, -30, -30},
                     {GK, -14, 0},
                     {CDM, -3, 0},
                     {CF, 7, 7},
                     {SFL, 1, 5},
                     {SFR, 1, -5}});
}

TEST_F(OppModelFormationTest, DepthInTheDefenceRegion)
{
    const struct
    {
        float r;
        float x;
        float y;
        float expected;
    } cases[] = {{2.5f, -14, 0, 0.6f},
                 {2.5f, -14, 2, 0.44828f},
                 {2.5f, -14, -2, 0.44828f},
                 {2.5f, 0, 0, -5},
                 {2.5f, -15, 1.05f, 1}};
    for (const auto& c : cases)
    {
        // Expected: the same value at y = ±2, -5 far out at the centre spot, and 1 at (-15, 1.05).
        EXPECT_NEAR(mOpp->PosDepthInDefenceRegion(c.r, Vector2f(c.x, c.y)), c.expected, 1e-4f)
            << c.x << ", " << c.y;
    }
    mModel->mGameState.team_index = TI_RIGHT;
    // The first case mirrored for the right side.
    EXPECT_NEAR(mOpp->PosDepthInDefenceRegion(2.5f, Vector2f(14, 0)), 0.6f, 1e-4f);
}

} // namespace
