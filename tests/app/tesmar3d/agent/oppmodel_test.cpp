// The team model's life: construction values, binding the world model of the same agent, the
// initial tables it holds until the first update, and the script functions.
#include "oppmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <dazozoziz/class.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// Script calls take their arguments as a list of boost::any values.
typedef std::vector<boost::any> Arguments;

void ExpectNear(const Vector2f& actual, float x, float y)
{
    EXPECT_NEAR(actual.x(), x, 1e-4f);
    EXPECT_NEAR(actual.y(), y, 1e-4f);
}

class OppModelTest : public OppModelFixture
{
};

// A default-constructed model is unlinked: it has no world model and empty tables, and its hero is
// player 2.
TEST_F(OppModelTest, ConstructionValues)
{
    OppModel fresh;
    EXPECT_FALSE(fresh.mWM);
    EXPECT_FALSE(fresh.mShouldPass);
    EXPECT_EQ(fresh.mHeroID, 2u);
    EXPECT_FLOAT_EQ(fresh.mwalkspeed, 0.16f);
    EXPECT_EQ(fresh.mOffBuffer, 0);
    EXPECT_EQ(fresh.mDefBuffer, 0);
    EXPECT_EQ(fresh.mBlockBuffer, 0);
    EXPECT_EQ(fresh.mFormation, FM_Play_On);
    EXPECT_TRUE(fresh.mRoleMap.empty());
    EXPECT_TRUE(fresh.mSendRole.empty());
    EXPECT_TRUE(fresh.mRolePosMap.empty());
    EXPECT_TRUE(fresh.rsmap.empty());
}

TEST_F(OppModelTest, BindsTheWorldModelOfTheSameAgent)
{
    EXPECT_EQ(mOpp->mWM, mModel);
    // The fixture's link must log no error.
    EXPECT_EQ(TakeErrors(), "");
}

// Linked before the field settings and the side are known: field length -1, no flip.
TEST_F(OppModelTest, InitialTablesAfterLinking)
{
    const struct
    {
        RobotRole role;
        float x;
        float y;
    } positions[] = {{NOROLE, -30, -30},
                     {CF, 2.1f, 0},
                     {SFL, 0.4930541f, 1.9151306f},
                     {SFR, 0.4930541f, -1.9151306f},
                     {WFL, 2.1000332f, 4},
                     {WFR, 2.1000332f, -4},
                     {CAM, 0.4f, 0.0000282f},
                     {CDM, 0.2f, 0},
                     {CBL, 0.3f, 0},
                     {CBR, 0.4f, 0},
                     {FF, 2.1000498f, -6}};
    // NOROLE has an entry at (-30, -30) and GK has none, for 11 entries in all.
    for (const auto& row : positions)
    {
        ASSERT_EQ(mOpp->mRolePosMap.count(row.role), 1u) << row.role;
        ExpectNear(mOpp->mRolePosMap[row.role], row.x, row.y);
    }
    EXPECT_EQ(mOpp->mRolePosMap.count(GK), 0u);
    EXPECT_EQ(mOpp->mRolePosMap.size(), 11u);

    for (int unum = 1; unum <= 11; ++unum)
    {
        // Each player starts with the role whose value equals its number, so player 1 holds GK
        // (1).
        EXPECT_EQ(mOpp->mRoleMap[unum], unum);
    }
    EXPECT_EQ(mOpp->mRoleMap.size(), 11u);
    EXPECT_EQ(mOpp->rsmap[CAM], "CAM");
    EXPECT_EQ(mOpp->rsmap[CDM], "CDM");
    EXPECT_EQ(mOpp->rsmap[NOROLE], "NOROLE");
    // There is one name for each of the 12 role values, NOROLE included.
    EXPECT_EQ(mOpp->rsmap.size(), 12u);

    mModel->mGameState.unum = 4;
    // Player 4 holds role 4, SFR, and gets that role's initial spot.
    EXPECT_EQ(mOpp->GetMyRole(), SFR);
    ExpectNear(mOpp->GetMyRolePos(), 0.4930541f, -1.9151306f);
}

TEST_F(OppModelTest, WithoutWorldModelLogsAndStartUpGoesOn)
{
    // The earlier log is dropped so TakeErrors returns only this link's message.
    ForgetLog();
    const boost::shared_ptr<OppModel> lonely =
        LinkOppModel(gServerPath + gTeamName + "7/oppmodel");
    ASSERT_TRUE(lonely);
    EXPECT_FALSE(lonely->mWM);
    // A link that finds no world model logs this exact line and leaves both tables empty.
    EXPECT_EQ(TakeErrors(), "(OppModel) Get WorldModel failed!\n");
    EXPECT_TRUE(lonely->mRolePosMap.empty());
    EXPECT_TRUE(lonely->mRoleMap.empty());

    // A later link under player 1's path binds the fixture's world model again.
    const boost::shared_ptr<OppModel> next = LinkOppModel(gServerPath + gTeamName + "1/second");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->mWM, mModel);
}

TEST_F(OppModelTest, UnlinkReleasesTheWorldModel)
{
    mOpp->Unlink();
    EXPECT_FALSE(mOpp->mWM);
}

TEST_F(OppModelTest, OwnRoleLookupsEnterMissingEntries)
{
    mModel->mGameState.unum = 0; // counts as player 1
    mOpp->mRoleMap.clear();
    // The lookup inserts the missing player 1 as NOROLE instead of failing.
    EXPECT_EQ(mOpp->GetMyRole(), NOROLE);
    ASSERT_EQ(mOpp->mRoleMap.count(1), 1u);
    EXPECT_EQ(mOpp->mRoleMap[1], NOROLE);

    EXPECT_EQ(mOpp->GetSayRole(5), NOROLE);
    // GetSayRole likewise inserts a missing entry into mSendRole.
    EXPECT_EQ(mOpp->mSendRole.count(5), 1u);
    mOpp->mSendRole[6] = WFR;
    EXPECT_EQ(mOpp->GetSayRole(6), WFR);
}

TEST_F(OppModelTest, FollowPositionOfTheOwnRole)
{
    mModel->mGameState.unum = 1;
    mOpp->mRoleMap[1] = NOROLE;
    ExpectNear(mOpp->GetMyFollowPos(), -30, -30);

    // GK has no initial position, so the lookup yields (0, 0) and stores that entry.
    mOpp->mRoleMap[1] = GK; // no initial position
    ExpectNear(mOpp->GetMyFollowPos(), 0, 0);
    ASSERT_EQ(mOpp->mRolePosMap.count(GK), 1u);
    ExpectNear(mOpp->mRolePosMap[GK], 0, 0);
}

TEST_F(OppModelTest, ClassTable)
{
    const boost::shared_ptr<dazozoziz::Class> classObject = mOpp->GetClass();
    ASSERT_TRUE(classObject);
    EXPECT_EQ(classObject->GetBaseClasses(), dazozoziz::Class::TStringList{"dazozoziz/Leaf"});
    // Exactly the three script commands are registered, and the only base class is Leaf.
    EXPECT_EQ(classObject->GetCommandMap().size(), 3u);
    for (const char* name : {"getOppForwardPos", "getOppGoaliePos", "getOppNearBall"})
    {
        EXPECT_EQ(classObject->GetCommandMap().count(name), 1u) << name;
    }
}

struct ScriptCase
{
    const char* function;
    Arguments arguments;
    float expected;
};

TEST_F(OppModelTest, ScriptFunctions)
{
    // Opponent 3 is nearest to the ball (torso frame) and to the opponent goal; opponents 1
    // and 2 decide the forward.
    for (int n = 1; n <= 11; ++n)
    {
        SetOpponent(n, Vector3f(50, 50, 0.3f), Vector3f(50, 50, 0.3f));
    }
    SetOpponent(1, Vector3f(4, 1, 0.3f), Vector3f(40, 40, 0.3f));
    SetOpponent(2, Vector3f(-2, 3, 0.35f), Vector3f(40, 40, 0.3f));
    SetOpponent(3, Vector3f(14, 0, 0.4f), Vector3f(2.2f, 1.1f, 0.45f));
    mModel->mVisionSenseMap[BALL].localPos = Vector3f(2, 1, 0.04f);
    mModel->Rotation2D = Vector2f(0, 1);
    mModel->TorsoFrameMat.Identity();
    mModel->TorsoFrameMat.Pos() = Vector3f(13, -1, 0.35f);

    // -1000 is returned for a bad index, a wrong argument count or a float argument.
    // getOppNearBall indices 0 to 2 give opponent 3's second vector (2.2, 1.1, 0.45).
    // getOppForwardPos reads opponent 2's first vector (-2, 3, 0.35).
    const ScriptCase cases[] = {
        {"getOppNearBall", {0}, 2.2f},
        {"getOppNearBall", {1}, 1.1f},
        {"getOppNearBall", {2}, 0.45f},
        {"getOppNearBall", {3}, -1000},
        {"getOppNearBall", {-1}, -1000},
        {"getOppNearBall", {}, -1000},
        {"getOppNearBall", {0, 1}, -1000},
        {"getOppNearBall", {1.0f}, -1000},
        {"getOppForwardPos", {0}, -2},
        {"getOppForwardPos", {2}, 0.35f},
        {"getOppForwardPos", {5}, -1000},
        {"getOppGoaliePos", {0}, 2.2f},
        {"getOppGoaliePos", {3}, -1000}};
    for (const ScriptCase& c : cases)
    {
        EXPECT_FLOAT_EQ(FloatOf(Call(*mOpp, c.function, c.arguments)), c.expected)
            << c.function << " with " << c.arguments.size() << " arguments";
    }
}

TEST_F(OppModelTest, ScriptFunctionsOfAnUnboundModel)
{
    // Made by a script with "new" and never linked.
    const boost::shared_ptr<OppModel> unbound = New<OppModel>(gTeamName + "/OppModel");
    ASSERT_TRUE(unbound);
    for (const char* function : {"getOppForwardPos", "getOppGoaliePos", "getOppNearBall"})
    {
        EXPECT_FLOAT_EQ(FloatOf(Call(*unbound, function, {0})), -1000) << function;
    }
}

} // namespace
