// The commands the decision node writes itself: formation beams and the team say message, which
// the world model's hear reader must read back.
#include "behaviorfixture.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/utils/baseconverter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace
{

const float kUnplaced = std::numeric_limits<float>::quiet_NaN();

struct BeamCase
{
    const char* name;
    int unum;
    TTeamIndex side;
    float x; // own field position; kUnplaced keeps the world model's unseen (-30, -30)
    float y;
    const char* beams; // the whole beam part of the reply
};

void PrintTo(const BeamCase& c, std::ostream* os)
{
    *os << c.name;
}

class BehaviorFormationBeamTest : public BehaviorFixture,
                                  public testing::WithParamInterface<BeamCase>
{
protected:
    BehaviorFormationBeamTest()
    {
        LinkNode("KeepPos", "keeppos");
        mBehavior->mChallengeType = Behavior::eVERSUS;
    }
};

TEST_P(BehaviorFormationBeamTest, BeamsToTheSpotOfTheUniformNumberBeforeKickOff)
{
    const BeamCase& c = GetParam();
    Start(c.unum, PM_BeforeKickOff);
    mModel->mGameState.team_index = c.side;
    if (!std::isnan(c.x))
    {
        SetMyPos(c.x, c.y);
    }
    SetNextTime(3.0);
    mBehavior->mCycleAfterBeam = 100;
    const std::string reply = Think();

    const std::string beams = c.beams;
    EXPECT_EQ(reply.substr(0, beams.size()), beams);
    EXPECT_EQ(reply.find("(beam", beams.size()), std::string::npos) << reply;
    EXPECT_EQ(mBehavior->lastBeamTime, beams.empty() ? 0.0f : 3.0f);
    EXPECT_EQ(mBehavior->mCycleAfterBeam, beams.empty() ? 101 : 1);
    EXPECT_EQ(mBehavior->mFormation, FM_Kick_Off);
    EXPECT_EQ(mBehavior->mActionType, "keeppos");
    EXPECT_EQ(reply.find("(lle1", beams.size()), beams.size()) << reply;
}

INSTANTIATE_TEST_SUITE_P(
    Spots, BehaviorFormationBeamTest,
    testing::Values(BeamCase{"centre forward", 5, TI_LEFT, kUnplaced, 0, "(beam -1 -4 0)"},
                    BeamCase{"two beams for two", 2, TI_LEFT, kUnplaced, 0,
                             "(beam -0.6 0 0)(beam -0.6 0 0)"},
                    BeamCase{"no number yet", 0, TI_LEFT, kUnplaced, 0, "(beam -14.8 0 0)"},
                    BeamCase{"unknown number", 12, TI_LEFT, kUnplaced, 0, "(beam 0 0 0)"},
                    BeamCase{"exactly 2.5 m away", 5, TI_LEFT, -1.0f, -1.5f, "(beam -1 -4 0)"},
                    BeamCase{"2.4 m away", 5, TI_LEFT, -1.0f, -1.6f, ""},
                    BeamCase{"goalkeeper near the spot", 1, TI_LEFT, -14.8f, 0.5f, ""},
                    BeamCase{"right side at its spot", 1, TI_RIGHT, 14.8f, 0.0f, ""}),
    [](const testing::TestParamInfo<BeamCase>& info) { return std::to_string(info.index); });

TEST_F(BehaviorFixture, NoBeamWhileGettingUp)
{
    LinkTestSkill("getup");
    LinkNode("KeepPos", "keeppos");
    mBehavior->mChallengeType = Behavior::eVERSUS;
    Start(5, PM_BeforeKickOff);
    mBehavior->mActionType = "getup";
    EXPECT_EQ(Think().find("(beam"), std::string::npos);
    EXPECT_FALSE(mBehavior->mBeamFlag);
}

// The say tests run the debug behaviour, which chooses nothing this early: the reply is the say
// command alone.
class BehaviorSayTest : public BehaviorFixture
{
protected:
    BehaviorSayTest() { mBehavior->mChallengeType = Behavior::eDEBUG; }

    // The 20 characters of the say command of reply; empty without one.
    static std::string SayOf(const std::string& reply)
    {
        const std::size_t start = reply.find("(say ");
        if (start == std::string::npos)
        {
            return std::string();
        }
        EXPECT_EQ(reply.size(), start + 26) << reply;
        EXPECT_EQ(reply.back(), ')') << reply;
        return reply.substr(start + 5, 20);
    }

    // One cycle of player unum at time (s).
    std::string SayAt(int unum, double time)
    {
        Start(unum);
        SetNextTime(time);
        return SayOf(Think());
    }

    // The two coordinates (m) of the position field at first, as a reader decodes them.
    static void Decode(const std::string& msg, std::size_t first, double& x, double& y)
    {
        math::BaseConverter::TDigits digits;
        for (std::size_t i = first; i < first + 4; ++i)
        {
            digits.push_back(static_cast<unsigned int>(msg[i] - 42));
        }
        const std::uint64_t value = math::BaseConverter(digits, 84).dec;
        EXPECT_LT(value / 5000, 5000u) << "carries past the field";
        x = static_cast<double>(value % 5000) / 5000 * 34 - 17;
        y = static_cast<double>(value / 5000) / 5000 * 34 - 17;
    }
};

// The coordinate (m) of a grid index, as the reader computes it.
float Grid(int index)
{
    return static_cast<float>(index / 5000.0 * 34 - 17);
}

TEST_F(BehaviorSayTest, WorkedExampleAndItsReadingBack)
{
    Start(3);
    SetMyPos(-4.5f, -2.0f);
    // 30 degrees counter-clockwise from the torso's +y axis, 2 m away.
    SetBall(1.0f, 0.5f, true, -1.0f, 1.7320508f);
    mOppM->mSendRole = {{1, GK}, {2, CF}, {3, SFL}};
    SetNextTime(9.32);
    const std::string reply = Think();
    EXPECT_EQ(reply, R"((say D3X,A`e?ti\<TO/*****))");

    // Read back by a teammate's world model: the same model as player 2.
    mModel->mGameState.unum = 2;
    mModel->Update("(time (now 9.34))(hear 9.34 -35.21 " + SayOf(reply) + ")");
    const sHearInfo& heard = mModel->mHearInfoMap[2];
    EXPECT_EQ(mModel->hearRobot, 3);
    EXPECT_EQ(heard.timeStamp, 466);
    EXPECT_FALSE(heard.isFall);
    EXPECT_TRUE(heard.seeBall);
    EXPECT_FLOAT_EQ(heard.ballReal.x(), Grid(2647));
    EXPECT_FLOAT_EQ(heard.ballReal.y(), Grid(2573));
    EXPECT_FLOAT_EQ(heard.selfPos.x(), Grid(1838));
    EXPECT_FLOAT_EQ(heard.selfPos.y(), Grid(2205));
    EXPECT_EQ(heard.ang2ball, 30.0f);
    const std::map<int, RobotRole> roles = {{1, GK},     {2, CF},      {3, SFL},    {4, NOROLE},
                                            {5, NOROLE}, {6, NOROLE},  {7, NOROLE}, {8, NOROLE},
                                            {9, NOROLE}, {10, NOROLE}, {11, NOROLE}};
    EXPECT_EQ(heard.roles, roles);
}

struct TurnCase
{
    double time; // s
    int unum;
    const char* begins; // the start of the say message, "" for no say command
};

void PrintTo(const TurnCase& c, std::ostream* os)
{
    *os << c.unum << " at " << c.time;
}

class BehaviorTurnTest : public BehaviorSayTest, public testing::WithParamInterface<TurnCase>
{
};

TEST_P(BehaviorTurnTest, OnePlayerSpeaksOnEachEvenCycleInTurn)
{
    const TurnCase& c = GetParam();
    EXPECT_EQ(SayAt(c.unum, c.time).substr(0, std::string(c.begins).size()), c.begins);
    if (std::string(c.begins).empty())
    {
        EXPECT_EQ(SayAt(c.unum, c.time), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, BehaviorTurnTest,
                         testing::Values(TurnCase{0.00, 1, "B1*"}, TurnCase{0.44, 1, "B1@"},
                                         TurnCase{0.02, 1, ""}, TurnCase{0.02, 2, ""},
                                         TurnCase{0.04, 2, "C2,"}, TurnCase{0.04, 1, ""},
                                         TurnCase{0.16, 5, "F52"}, TurnCase{0.00, 0, "B1"},
                                         TurnCase{0.36, 10, "K:"}, TurnCase{0.40, 11, "L;"},
                                         TurnCase{0.40, 12, ""}, TurnCase{0.42, 12, ""}));

TEST_F(BehaviorSayTest, FlagsDirectionAndEmptyRoleTable)
{
    const boost::shared_ptr<TestSkill> block = LinkTestSkill("block");
    Start(1);
    SetBall(0.0f, 0.0f, false, 0.3f, 0.4f);
    mBehavior->SetActionType("block");
    SetNextTime(0.0);
    const std::string msg = SayOf(Think());
    ASSERT_EQ(msg.size(), 20u);
    EXPECT_EQ(msg[H_BIN], '+');          // fallen, ball not seen
    EXPECT_EQ(msg[H_ANGLE_2_BALL], 'N'); // nearer than 1 m: straight ahead
    EXPECT_EQ(msg.substr(H_ROLE), "*******");
}

class BehaviorSayRangeTest : public BehaviorSayTest, public testing::WithParamInterface<float>
{
};

// Off the grid the coordinate goes to the nearer edge; a non-finite one (NaN paired with infinity
// here) reads as -17.
TEST_P(BehaviorSayRangeTest, PositionsOffTheGridGoToItsEdge)
{
    const float c = GetParam();
    const float inf = std::numeric_limits<float>::infinity();
    Start(1);
    SetMyPos(c, std::isnan(c) ? inf : c);
    SetBall(c, std::isnan(c) ? inf : c, true, 2.0f, 0.0f);
    SetNextTime(0.0);
    const std::string msg = SayOf(Think());
    ASSERT_EQ(msg.size(), 20u);
    for (std::size_t i = H_TIME; i < msg.size(); ++i)
    {
        EXPECT_GE(msg[i], 42) << i;
        EXPECT_LE(msg[i], 125) << i;
    }
    const double low = -17.0;
    const double high = 4999 / 5000.0 * 34 - 17; // 16.9932
    for (std::size_t field : {std::size_t(H_BALL), std::size_t(H_SELF)})
    {
        double x = 0;
        double y = 0;
        Decode(msg, field, x, y);
        EXPECT_NEAR(x, c > 0 ? high : low, 1e-9) << field;
        EXPECT_NEAR(y, c > 0 ? high : low, 1e-9) << field; // infinity counts as unknown
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, BehaviorSayRangeTest,
                         testing::Values(-30.0f, -1000.0f, kUnplaced, 40.0f));

} // namespace
