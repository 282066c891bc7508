// The hero, the role assignment and the team vote on hand-set world-model state: player states,
// heard records and the cycle counts.
#include "oppmodelfixture.h"

#include <tesmar3d/agent/roleassignment.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// Keys are player numbers and values are roles, the same shape as mRoleMap and mSendRole, so whole
// maps can be compared at once.
typedef std::map<int, RobotRole> RoleMap;

// Pairing 1→SFL and 2→SFR has a worst distance of max(5, 5) = 5 and a sum of 10. The swap has a
// sum of only 6 (6 + 0) but a worst distance of 6. The solver must pick the first pairing.
TEST(RoleAssignmentTest, MinimisesTheWorstDistanceNotTheSum)
{
    // Rows are the player number minus 1 (row 0 is player 1) and columns are role values. Entries
    // left at zero are never used by these two players and roles.
    float table[11][12] = {};
    table[0][SFL] = 5.0f; // A
    table[0][SFR] = 6.0f;
    table[1][SFL] = 0.0f; // B
    table[1][SFR] = 5.0f;
    const int players[] = {1, 2};
    const RobotRole roles[] = {SFL, SFR};
    const auto solve = std::make_unique<RoleAssignment>();
    RoleMap rm;
    ASSERT_TRUE(solve->assign(players, roles, 2, table, rm));
    EXPECT_EQ(rm, (RoleMap{{1, SFL}, {2, SFR}}));
    EXPECT_DOUBLE_EQ(solve->dp[3], 5.0);
}

// Distances the world model could not estimate still give every player a role of its own.
TEST(RoleAssignmentTest, UnusableCostsStillSolve)
{
    // The index (i + j) % 5 cycles these values over the table, so every row and column mixes NaN,
    // infinity, a huge finite value and large finite values.
    const float unusable[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 1e30f, 99999.0f, 100000.0f};
    float table[11][12] = {};
    for (int i = 0; i < 11; ++i)
    {
        for (int j = 0; j < 12; ++j)
        {
            table[i][j] = unusable[(i + j) % 5];
        }
    }
    const int players[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const RobotRole roles[] = {SFL, SFR, CAM, CDM, CBL, CBR, FF, GK, WFR, WFL};
    const auto solve = std::make_unique<RoleAssignment>();
    RoleMap rm;
    ASSERT_TRUE(solve->assign(players, roles, 10, table, rm));
    // A repeated role would shrink the set below the ten map entries, so equal sizes prove each
    // player got a distinct role.
    std::set<RobotRole> taken;
    for (const auto& entry : rm)
    {
        taken.insert(entry.second);
    }
    EXPECT_EQ(rm.size(), 10u);
    EXPECT_EQ(taken.size(), 10u);
}

// Each rejected call must return false and leave the map exactly as it was given.
TEST(RoleAssignmentTest, InvalidListsWriteNothing)
{
    const float table[11][12] = {};
    const RobotRole roles[] = {SFL, SFR, CAM, CDM, CBL, CBR, FF, GK, WFR, WFL, GK};
    const struct
    {
        int players[11];
        int size;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11}, {{1, 0}, 2}, {{1, 12}, 2}, {{1, 2}, -1}};
    const auto solve = std::make_unique<RoleAssignment>();
    for (const auto& c : cases)
    {
        // The map is pre-filled so that any partial write before the rejection would show.
        RoleMap rm{{1, FF}};
        EXPECT_FALSE(solve->assign(c.players, roles, c.size, table, rm));
        EXPECT_EQ(rm, (RoleMap{{1, FF}}));
    }
    const int players[] = {1, 2};
    // Role value 12 is one past the last role, FF.
    const RobotRole badRoles[] = {SFL, static_cast<RobotRole>(12)};
    RoleMap rm;
    EXPECT_FALSE(solve->assign(players, badRoles, 2, table, rm));
    EXPECT_TRUE(rm.empty());
}

class OppModelRoleTest : public OppModelFixture
{
protected:
    // The torso is put at the origin facing +y, so local and field coordinates agree for Place and
    // PlaceBall.
    OppModelRoleTest()
    {
        mModel->Rotation2D = Vector2f(0, 1);
        mModel->TorsoFrameMat.Identity();
        mModel->mSimTime = 10.0f;
        mModel->CurrentCycle = 1; // no say slot
        // Hear stamps its records relative to this cycle, so an age of 0 means heard this very
        // cycle.
        mNow = mModel->GetSimCycle();
        // Everybody far from the ball and from each other until a test places them.
        for (int n = 1; n <= 11; ++n)
        {
            // Teammates stand in a column at x -14, 1.5 m apart along y (player 1 at y -7.5,
            // player 11 at y 7.5). All opponents share one far spot, so no one starts near the
            // ball.
            const Vector3f far(-14.0f, -9.0f + 1.5f * n, 0.3f);
            SetTeammate(n, far, Vector3f(-20.0f + 1.5f * n, -20.0f, 0.0f));
            SetOpponent(n, Vector3f(14.0f, 9.0f, 0.3f), Vector3f(30.0f, 30.0f, 0.0f));
        }
    }

    // Ball and a teammate both given in the field frame; the torso stands at the origin facing
    // +y, so local positions equal field positions.
    void Place(int n, float x, float y)
    {
        // Both vectors get the same x and y and differ only in height.
        SetTeammate(n, Vector3f(x, y, 0.3f), Vector3f(x, y, 0.0f));
    }

    void PlaceBall(float x, float y)
    {
        SetBall(x, y);
        // The ball's local position is also written into the vision map, so code that reads either
        // source sees the same spot.
        mModel->mVisionSenseMap[BALL].localPos = Vector3f(x, y, 0.0f);
    }

    // A record heard age steps ago from a standing player that sees the ball.
    sHearInfo& Hear(int i, long age)
    {
        // Heard records are indexed by the player number minus 1.
        sHearInfo& record = mModel->mHearInfoMap[i - 1];
        record.timeStamp = mNow - age;
        record.seeBall = true;
        record.isFall = false;
        record.ang2ball = 0.0f;
        return record;
    }

    long mNow = 0;
};

// Hero 2 is fixed before the update, so only the other nine players compete for the remaining
// roles.
TEST_F(OppModelRoleTest, KickOffBeamSpotsSolve)
{
    PlaceBall(0.0f, 0.0f);
    const float spots[11][2] = {{-14.8f, 0}, {-0.6f, 0},  {-4.5f, -2}, {-3.5f, 4},
                                {-1, -4},    {-1, 4},     {-4.5f, 0},  {-8, -1},
                                {-12, 0},    {-13.8f, 0}, {-4.5f, -5}};
    for (int n = 1; n <= 11; ++n)
    {
        Place(n, spots[n - 1][0], spots[n - 1][1]);
    }
    mOpp->SetRolePosMap(FM_Kick_Off);
    mOpp->mHeroID = 2;
    mOpp->msendHeroID = 2;
    mOpp->UpdateRoleMap();

    const RoleMap expected{{1, GK},  {2, CF},  {3, SFR}, {4, SFL},  {5, FF},  {6, WFL},
                           {7, CDM}, {8, CAM}, {9, CBL}, {10, CBR}, {11, WFR}};
    EXPECT_EQ(mOpp->mRoleMap, expected);
    // The announced map must match the solved one here.
    EXPECT_EQ(mOpp->mSendRole, expected);

    const int players[] = {3, 4, 5, 6, 7, 8, 9, 10, 11};
    const RobotRole roles[] = {SFL, SFR, CAM, CDM, CBL, CBR, FF, WFL, WFR};
    const auto solve = std::make_unique<RoleAssignment>();
    RoleMap rm;
    // This re-solves the nine non-hero, non-keeper players on the cost table that UpdateRoleMap
    // left behind. Their worst distance must come to 4.5 at entry 511.
    ASSERT_TRUE(solve->assign(players, roles, 9, mOpp->mCostTable, rm));
    EXPECT_NEAR(solve->dp[511], 4.5, 1e-4);
}

// With equal costs everywhere the solve keeps list order, which shows the role lists.
TEST_F(OppModelRoleTest, RoleListsByHero)
{
    // With hero 1 the GK role joins the list and lands on player 9, and WFR precedes WFL. With any
    // other hero, player 1 keeps GK and the order ends WFL, WFR.
    const struct
    {
        unsigned int hero;
        RoleMap expected;
    } cases[] = {{1,
                  {{1, CF},
                   {2, SFL},
                   {3, SFR},
                   {4, CAM},
                   {5, CDM},
                   {6, CBL},
                   {7, CBR},
                   {8, FF},
                   {9, GK},
                   {10, WFR},
                   {11, WFL}}},
                 {5,
                  {{1, GK},
                   {2, SFL},
                   {3, SFR},
                   {4, CAM},
                   {5, CF},
                   {6, CDM},
                   {7, CBL},
                   {8, CBR},
                   {9, FF},
                   {10, WFL},
                   {11, WFR}}}};
    for (const auto& c : cases)
    {
        for (int n = 1; n <= 11; ++n)
        {
            Place(n, 1.0f, 1.0f);
            // Role values 1 to 11 cover GK through FF, so every role position also sits at (1, 1).
            // All costs are then equal.
            mOpp->mRolePosMap[static_cast<RobotRole>(n)] = Vector2f(1.0f, 1.0f);
        }
        mOpp->mHeroID = c.hero;
        mOpp->msendHeroID = c.hero;
        mOpp->UpdateRoleMap();
        EXPECT_EQ(mOpp->mRoleMap, c.expected) << "hero " << c.hero;
    }
}

TEST_F(OppModelRoleTest, WithoutHeardTablesTheCheapestPlayerIsHero)
{
    PlaceBall(0.0f, 0.0f);
    mOpp->mHeroID = 2;
    const struct
    {
        float x6, y6, x8, y8;
        unsigned int hero;
    } cases[] = {{-0.5f, 0.0f, -1.5f, 0.0f, 6},  // nearer
                 {-1.5f, 0.0f, 0.8f, 0.1f, 6},   // 8 is nearer but stands in front of the ball
                 {-0.7f, 0.4f, -0.7f, -0.4f, 6}, // equal costs: the lower number
                 {-0.7f, -0.4f, -0.7f, 0.4f, 6}};
    for (const auto& c : cases)
    {
        Place(6, c.x6, c.y6);
        Place(8, c.x8, c.y8);
        mOpp->Update(FM_Play_On);
        EXPECT_EQ(mOpp->msendHeroID, c.hero);
        EXPECT_EQ(mOpp->mHeroID, c.hero);
        EXPECT_EQ(mOpp->mRoleMap[static_cast<int>(c.hero)], CF);
        EXPECT_EQ(mOpp->mRoleMap[1], GK);
        // The previous hero is reset so that each case starts from the same state.
        mOpp->mHeroID = 2;
    }
}

// A hero near the ball, up and facing it, stays the own choice though another is nearer.
TEST_F(OppModelRoleTest, CurrentHeroKeptOnlyWhileOnTheBall)
{
    const struct
    {
        float distance; // behind the ball, in front when negative
        bool fallen;
        float ang2ball;
        unsigned int chosen;
    } cases[] = {{0.9f, false, 30.0f, 5}, {0.9f, false, -90.0f, 5}, {1.1f, false, 30.0f, 3},
                 {0.9f, true, 30.0f, 3},  {0.9f, false, 95.0f, 3},  {0.9f, false, 180.0f, 3},
                 {-0.9f, false, 30.0f, 3}};
    PlaceBall(0.0f, 0.0f);
    Place(3, -0.2f, 0.0f);
    for (const auto& c : cases)
    {
        Place(5, -c.distance, 0.0f);
        // Record 4 belongs to player 5, the current hero.
        sHearInfo& record = mModel->mHearInfoMap[4];
        record.isFall = c.fallen;
        record.ang2ball = c.ang2ball;
        mOpp->mHeroID = 5;
        mOpp->ChooseHero();
        EXPECT_EQ(mOpp->msendHeroID, c.chosen) << c.distance << " " << c.ang2ball;
    }
}

TEST_F(OppModelRoleTest, TeamVoteChoosesTheHeroAndTheOwnChoiceIsAnnounced)
{
    PlaceBall(0.0f, 0.0f);
    Place(6, -0.3f, 0.0f);
    // Three heard tables name player 4 as CF and outvote the agent's own pick of player 6. The
    // trailing numbers are the weights of age 4 and age 0.
    Hear(2, 4).roles[4] = CF; // 0.9
    Hear(3, 4).roles[4] = CF; // 0.9
    Hear(9, 0).roles[7] = CF; // 1.0
    mOpp->Update(FM_Play_On);
    EXPECT_EQ(mOpp->msendHeroID, 6u);
    // The hero used in play follows the vote, while the announced hero stays the agent's own
    // choice.
    EXPECT_EQ(mOpp->mHeroID, 4u);
    EXPECT_EQ(mOpp->mRoleMap[4], CF);
    EXPECT_EQ(mOpp->mSendRole[6], CF);
    EXPECT_NE(mOpp->mSendRole[4], CF);
    int heroes = 0;
    for (const auto& entry : mOpp->mSendRole)
    {
        heroes += entry.second == CF ? 1 : 0;
    }
    // Exactly one CF may appear in what is announced.
    EXPECT_EQ(heroes, 1);
}

TEST_F(OppModelRoleTest, OwnRecordRefreshedOnItsSayCycle)
{
    const struct
    {
        int unum;
        long cycle;
        bool refreshed;
    } cases[] = {{3, 4, true}, {3, 5, false}, {3, 6, false}, {3, 26, true},
                 {0, 0, true}, {0, 22, true}, {0, 2, false}, {1, 44, true}};
    for (const auto& c : cases)
    {
        mModel->mGameState.unum = c.unum;
        mModel->CurrentCycle = c.cycle;
        // Player number 0 shares record 0 with player 1.
        sHearInfo& own = mModel->mHearInfoMap[c.unum == 0 ? 0 : c.unum - 1];
        own = sHearInfo();
        // The -1 stamp marks an untouched record.
        own.timeStamp = -1;
        mOpp->mHeroID = 2;
        mOpp->msendHeroID = 2;
        mOpp->UpdateRoleMap();
        if (c.refreshed)
        {
            EXPECT_EQ(own.timeStamp, mNow) << c.unum << " at " << c.cycle;
            // A refreshed record carries the announced roles.
            EXPECT_EQ(own.roles, mOpp->mSendRole);
        }
        else
        {
            EXPECT_EQ(own.timeStamp, -1) << c.unum << " at " << c.cycle;
        }
    }
}

TEST_F(OppModelRoleTest, VoteForCommonRole)
{
    const RoleMap solved{{1, GK},  {2, CF},  {3, SFL}, {4, SFR},  {5, WFL}, {6, WFR},
                         {7, CAM}, {8, CDM}, {9, CBL}, {10, CBR}, {11, FF}};
    struct Heard
    {
        int sender;
        long age;
        int role; // for player 5
    };
    const struct
    {
        const char* what;
        Heard heard[2];
        RobotRole five;
    } cases[] = {
        {"equal totals: the lower role", {{2, 0, WFR}, {3, 0, SFR}}, SFR},
        {"a majority", {{2, 0, CDM}, {3, 4, CDM}}, CDM},
        {"a stale table alone", {{2, 60, CAM}, {0, 0, 0}}, WFL},
        {"a stale table subtracts", {{2, 60, CAM}, {3, 24, CAM}}, WFL},
        {"12 counts as no role", {{2, 0, 12}, {3, 16, CAM}}, WFL},
        {"one table", {{4, 10, FF}, {0, 0, 0}}, FF},
    };
    for (const auto& c : cases)
    {
        for (int i = 1; i <= 11; ++i)
        {
            // Records are cleared each case so that votes from earlier cases cannot leak in.
            mModel->mHearInfoMap[i - 1] = sHearInfo();
        }
        for (const Heard& h : c.heard)
        {
            if (h.sender != 0)
            {
                sHearInfo& record = Hear(h.sender, h.age);
                record.roles[5] = static_cast<RobotRole>(h.role);
                record.roles.erase(8); // nobody names player 8
            }
        }
        // The vote rewrites mRoleMap, so the solved map is restored first.
        mOpp->mRoleMap = solved;
        mOpp->VoteForCommonRole();
        EXPECT_EQ(mOpp->mRoleMap[5], c.five) << c.what;
        // Player 8 is never named, so it keeps its solved role.
        EXPECT_EQ(mOpp->mRoleMap[8], CDM) << c.what;
    }
}

TEST_F(OppModelRoleTest, UnusablePositionsStillGiveEveryPlayerARole)
{
    PlaceBall(0.0f, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Place(4, nan, nan);
    Place(6, inf, 0.0f);
    Place(9, 1e30f, 0.0f);
    Place(7, -0.5f, 0.0f);
    // Update runs twice, at cycles 1 and 3, so the check also covers a second update.
    for (int cycle = 1; cycle <= 3; cycle += 2)
    {
        mModel->CurrentCycle = cycle;
        mOpp->Update(FM_Play_On);
    }
    // Player 7 at 0.5 m is the only usable nearby player.
    EXPECT_EQ(mOpp->mHeroID, 7u);
    std::set<RobotRole> taken;
    for (int n = 1; n <= 11; ++n)
    {
        const RobotRole role = mOpp->mRoleMap[n];
        // Each role must lie between GK and FF, never NOROLE.
        EXPECT_GT(role, NOROLE) << n;
        EXPECT_LE(role, FF) << n;
        taken.insert(role);
    }
    EXPECT_EQ(taken.size(), 11u);
    EXPECT_EQ(mOpp->mRoleMap.size(), 11u);
}

} // namespace
