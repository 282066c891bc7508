// Teammates' say messages as the world model hears them: decoding into the sender's entry, the
// checks that keep foreign text out, the ball and position filled in where vision lacks them,
// the read errors, both hear forms and the other team's messages they keep out, and the own entry
// the role assignment compares with.
#include "perceptionmessages.h"
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// Uses an absolute tolerance of 1e-4 per component; what names the vector in the failure text.
void ExpectVector(const Vector3f& actual, const Vector3f& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << " component " << i;
    }
}

void ExpectVector(const Vector2f& actual, const Vector2f& expected, const std::string& what)
{
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << " component " << i;
    }
}

// A say message of sender: the two sender characters, then digits from the time on.
std::string Say(int sender, const std::vector<int>& digits)
{
    // Sender n gives 'A' + n and then '0' + n, so sender 2 starts "C2". Each digit d becomes the
    // character d + 42: 0 is '*', 36 is 'N' and 75 is 'u'.
    std::string msg;
    msg += static_cast<char>('A' + sender);
    msg += static_cast<char>('0' + sender);
    for (int digit : digits)
    {
        msg += static_cast<char>(digit + 42);
    }
    return msg;
}

// Gives players 1 to 11 the same role. AllRoles(NOROLE) is what an entry holds when no role table
// was taken.
std::map<int, RobotRole> AllRoles(RobotRole role)
{
    std::map<int, RobotRole> roles;
    for (int player = 1; player <= 11; ++player)
    {
        roles[player] = role;
    }
    return roles;
}

// The role table the canned player-3 message is expected to decode to: three roles, and none for
// the rest.
const std::map<int, RobotRole> kSentRoles = {{1, GK},     {2, CF},      {3, SFL},    {4, NOROLE},
                                             {5, NOROLE}, {6, NOROLE},  {7, NOROLE}, {8, NOROLE},
                                             {9, NOROLE}, {10, NOROLE}, {11, NOROLE}};

class WorldModelHearTest : public WorldModelFixture
{
protected:
    // Play-field settings are updated once before any message.
    WorldModelHearTest() { mModel->UpdatePlayFieldSettings(); }

    // One update at time with a single hear predicate; the time-jump line is dropped.
    void Hear(const std::string& time, const std::string& msg)
    {
        // The hear time equals the new simulation time, and the sender field is always −10.5.
        mModel->Update("(time (now " + time + "))(hear " + time + " -10.5 " + msg + ")");
        ForgetLog();
    }

    // The entry expected from the canned player-3 message: stamped 466, upright, ball seen, with
    // its ball and own position, a 30 angle to the ball and kSentRoles.
    void ExpectPlayerThreeAt466(const sHearInfo& heard, long timeStamp)
    {
        EXPECT_EQ(heard.timeStamp, timeStamp);
        EXPECT_EQ(heard.AgentNum, 3);
        EXPECT_FALSE(heard.isFall);
        EXPECT_TRUE(heard.seeBall);
        ExpectVector(heard.ballReal, Vector2f(0.9996f, 0.4964f), "ball");
        ExpectVector(heard.selfPos, Vector2f(-4.5016f, -2.006f), "position");
        EXPECT_EQ(heard.ang2ball, 30.0f);
        EXPECT_EQ(heard.roles, kSentRoles);
    }
};

TEST_F(WorldModelHearTest, OwnMessageIsSkippedAndTheTeammateFillsInBallAndPosition)
{
    // Standard error is captured to show that the whole message writes nothing there.
    testing::internal::CaptureStderr();
    mModel->Update(perception::kSelfAndTeammate);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const WorldModel& model = *mModel;
    // The model reports cycle 467 at time 9.34, one more than the stamp 466 on the heard entry.
    EXPECT_EQ(model.GetUnum(), 2);
    EXPECT_EQ(model.mGameState.team_index, TI_RIGHT);
    EXPECT_EQ(model.GetSimCycle(), 467);
    EXPECT_EQ(model.hearRobot, 3);
    // Entries are indexed by player number minus one. Index 1 is this agent, player 2, whose own
    // message is skipped, so its stamp stays 0; index 2 holds player 3.
    EXPECT_EQ(model.mHearInfoMap[1].timeStamp, 0);
    ExpectPlayerThreeAt466(model.mHearInfoMap[2], 466);
    EXPECT_TRUE(model.hear_ball);
    // The heard x and y fill the vision senses, with z set to 0.0403 for the ball and 0.3431 for a
    // teammate's head.
    ExpectVector(mModel->GetVisionObjectSense(BALL).realPos, Vector3f(0.9996f, 0.4964f, 0.0403f),
                 "ball");
    ExpectVector(mModel->GetVisionObjectSense(TEAMMATE_3_HEAD).realPos,
                 Vector3f(-4.5016f, -2.006f, 0.3431f), "teammate 3");
    EXPECT_FLOAT_EQ(model.mHearInfo.time, 9.34f);
    // mHearInfo holds the raw fields of the last hear predicate read.
    EXPECT_EQ(model.mHearInfo.sender, "-35.21");
    EXPECT_EQ(model.mHearInfo.msg, R"(D3X,A`e?ti\<TO/*****)");
    EXPECT_FLOAT_EQ(model.GetRoleMappingConfidence(3), 0.975f);
    // The only log line is the jump from time 0 to 9.34.
    EXPECT_EQ(TakeErrors(), "(Time Jump) 0 9.34\n");
}

TEST_F(WorldModelHearTest, OnlyOurTeamIsHeardInEitherHearForm)
{
    // The teammate's hear tail is shared by all four forms; only the team name in front of it
    // varies.
    const std::string said = R"( 12.30 -35.21 D3X,A`e?ti\<TO/*****))";
    struct Case
    {
        const char* what;
        std::string hear;
        bool taken;
    };
    const Case cases[] = {
        {"no team name", "(hear" + said, true},
        {"our team", "(hear Tesmar3D" + said, true},
        {"the other team", "(hear Rivals" + said, false},
        {"a name that only starts like ours", "(hear Tesmar3D2" + said, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a separate model at its own path, so no case sees another's entries.
        const boost::shared_ptr<WorldModel> model =
            LinkModel(gServerPath + gTeamName + "2/hear" + std::to_string(index++));
        model->UpdatePlayFieldSettings();
        testing::internal::CaptureStderr();
        // In every case, player 2's own message comes first, followed by the form under test.
        model->Update("(time (now 9.34))(GS (unum 2) (team right))"
                      "(hear Tesmar3D 12.30 self C2V*Bu1?kq1?N*******)" +
                      c.hear);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const Vector3f ball = model->GetVisionObjectSense(BALL).realPos;
        const Vector3f mate = model->GetVisionObjectSense(TEAMMATE_3_HEAD).realPos;
        // Accepted forms fill the same fields as the plain form. A different team name, or one
        // that only starts like ours, leaves every heard value at its default.
        if (c.taken)
        {
            EXPECT_EQ(model->hearRobot, 3);
            ExpectPlayerThreeAt466(model->mHearInfoMap[2], 466);
            EXPECT_FLOAT_EQ(model->GetRoleMappingConfidence(3), 0.975f);
            EXPECT_TRUE(model->hear_ball);
            ExpectVector(ball, Vector3f(0.9996f, 0.4964f, 0.0403f), "ball");
            ExpectVector(mate, Vector3f(-4.5016f, -2.006f, 0.3431f), "teammate 3");
        }
        else
        {
            EXPECT_EQ(model->hearRobot, 0);
            EXPECT_EQ(model->mHearInfoMap[2].AgentNum, 0);
            EXPECT_EQ(model->mHearInfoMap[2].roles, AllRoles(NOROLE));
            EXPECT_EQ(model->GetRoleMappingConfidence(3), 0.0f);
            EXPECT_FALSE(model->hear_ball);
            ExpectVector(ball, Vector3f(0, 0, 0), "ball");
            ExpectVector(mate, Vector3f(0, 0, 0), "teammate 3");
        }
        // Both hear predicates carry 12.30, so this time holds whether or not the teammate's
        // message was taken.
        EXPECT_FLOAT_EQ(model->mHearInfo.time, 12.3f);
        ForgetLog();
    }
}

TEST_F(WorldModelHearTest, MessageFieldsDecode)
{
    Hear("53.18", "K:`+oVtHp_VFNOGdH:2,");
    // Player 10's message fills index 9 with stamp 2658, marked fallen and ball unseen.
    const sHearInfo& heard = mModel->mHearInfoMap[9];
    EXPECT_EQ(mModel->hearRobot, 10);
    EXPECT_EQ(heard.timeStamp, 2658);
    EXPECT_EQ(heard.AgentNum, 10);
    EXPECT_TRUE(heard.isFall);
    EXPECT_FALSE(heard.seeBall);
    ExpectVector(heard.ballReal, Vector2f(-3.2028f, 7.8948f), "ball");
    ExpectVector(heard.selfPos, Vector2f(-12.2536f, 5.9976f), "position");
    EXPECT_EQ(heard.ang2ball, 0.0f);
    // A full role table, with a distinct role for each of the eleven players.
    const std::map<int, RobotRole> roles = {{1, GK},  {2, CF},   {3, SFL}, {4, SFR},
                                            {5, WFL}, {6, WFR},  {7, CAM}, {8, CDM},
                                            {9, CBL}, {10, CBR}, {11, FF}};
    EXPECT_EQ(heard.roles, roles);
    // Because the ball is unseen, the ball sense stays at zero, while teammate 10's head takes the
    // sent position at height 0.3431.
    EXPECT_FALSE(mModel->hear_ball);
    ExpectVector(mModel->GetVisionObjectSense(BALL).realPos, Vector3f(0, 0, 0), "ball");
    ExpectVector(mModel->GetVisionObjectSense(TEAMMATE_10_HEAD).realPos,
                 Vector3f(-12.2536f, 5.9976f, 0.3431f), "teammate 10");
}

TEST_F(WorldModelHearTest, DigitsDecodeOverTheirWholeRange)
{
    struct Case
    {
        const char* what;
        std::vector<int> digits; // from the time digit on
        long timeStamp;
        bool isFall;
        bool seeBall;
        Vector2f ball;
    };
    // Say(1, ...) fills index 0 at time 20.00. Across the cases, the digit after the time digit
    // pairs with the flags: 0 neither, 1 fallen, 2 ball seen, 3 both. Ball digits 24, 75, 7, 21
    // give (0, 0), 43, 59, 0, 0 give (16.9932, −17), and all zeros give −17 on each axis.
    const Case cases[] = {
        {"time digit below the cycle's",
         {75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 36},
         999,
         false,
         false,
         Vector2f(-17.0f, -17.0f)},
        {"time digit equal to the cycle's",
         {76, 1, 24, 75, 7, 21, 0, 0, 0, 0, 36},
         916,
         true,
         false,
         Vector2f(0.0f, 0.0f)},
        {"grid corner",
         {0, 2, 43, 59, 0, 0, 0, 0, 0, 0, 36},
         924,
         false,
         true,
         Vector2f(16.9932f, -17.0f)},
        {"both flags",
         {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 36},
         924,
         true,
         true,
         Vector2f(-17.0f, -17.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same entry, so no reset is needed between them.
        Hear("20.00", Say(1, c.digits));
        const sHearInfo& heard = mModel->mHearInfoMap[0];
        EXPECT_EQ(heard.timeStamp, c.timeStamp);
        EXPECT_EQ(heard.isFall, c.isFall);
        EXPECT_EQ(heard.seeBall, c.seeBall);
        ExpectVector(heard.ballReal, c.ball, "ball");
        EXPECT_EQ(heard.ang2ball, 0.0f);
        // Exactly 13 characters carry no role table.
        EXPECT_EQ(heard.roles, AllRoles(NOROLE));
    }
}

TEST_F(WorldModelHearTest, ForeignTextLeavesTheEntries)
{
    // Twenty characters: "C2" followed by eighteen '/' (5 + 42). The final hear shows that this
    // form is taken.
    const std::string valid = Say(2, std::vector<int>(18, 5));
    std::string wrongSignature = valid;
    wrongSignature[0] = 'D';
    std::string badDigit = valid;
    badDigit[5] = '~';
    // Under Say's scheme these are senders 0 ("A0"), 12 ("M<") and −1 ("@/"), a first character
    // that does not match the second, 12 and 21 characters, and a '~' among the digits. Each must
    // leave every entry unset.
    const std::string cases[] = {
        "A0" + valid.substr(2), wrongSignature,        valid.substr(0, 12), valid + "*", badDigit,
        "M<" + valid.substr(2), "@/" + valid.substr(2)};
    for (const std::string& msg : cases)
    {
        SCOPED_TRACE(msg);
        Hear("20.00", msg);
        EXPECT_EQ(mModel->hearRobot, 0);
        for (const sHearInfo& entry : mModel->mHearInfoMap)
        {
            EXPECT_EQ(entry.AgentNum, 0);
        }
        // The raw text is still recorded when the message is refused.
        EXPECT_EQ(mModel->mHearInfo.msg, msg);
    }
    Hear("20.00", valid);
    // The unedited message goes into index 1 as player 2, so the refusals came from the edits
    // alone.
    EXPECT_EQ(mModel->mHearInfoMap[1].AgentNum, 2);
}

TEST_F(WorldModelHearTest, OwnNumberUpdatesTheEntryButMovesNothing)
{
    // Makes this agent player 4 before it hears its own number.
    mModel->Update("(GS (unum 4))");
    // The digit after the time digit is 2, so the message says the ball is seen. Yet neither the
    // ball nor the own head sense moves.
    Hear("20.00", Say(4, {0, 2, 24, 75, 7, 21, 24, 75, 7, 21, 36, 1}));
    EXPECT_EQ(mModel->mHearInfoMap[3].AgentNum, 4);
    // At fourteen characters the entry also takes a role table, with player 1 as GK.
    EXPECT_EQ(mModel->mHearInfoMap[3].roles.at(1), GK);
    EXPECT_FALSE(mModel->hear_ball);
    ExpectVector(mModel->GetVisionObjectSense(BALL).realPos, Vector3f(0, 0, 0), "ball");
    ExpectVector(mModel->GetVisionObjectSense(TEAMMATE_4_HEAD).realPos, Vector3f(0, 0, 0),
                 "teammate 4");
}

TEST_F(WorldModelHearTest, SeenBallAndTeammateAreKeptUnlessTheAgentIsDown)
{
    // Ball digits 24, 75, 7, 21 decode to (0, 0) in the digit test, and flag digit 2 marks the
    // ball as seen.
    const std::string msg = Say(5, {0, 2, 24, 75, 7, 21, 24, 75, 7, 21, 36});
    mModel->Update("(See (B (pol 1 2 3)) (P (team Tesmar3D) (id 5) (rfoot (pol 1 2 3))))"
                   "(hear 0 -1 " +
                   msg + ")");
    // The ball and player 5 are seen in this same cycle, so neither the heard ball nor player 5's
    // heard position is used.
    EXPECT_FALSE(mModel->hear_ball);
    ExpectVector(mModel->GetVisionObjectSense(TEAMMATE_5_HEAD).realPos, Vector3f(0, 0, 0),
                 "teammate 5");
    mModel->SetFallState(true);
    // A later cycle, so that the ball tracking starts from the heard position.
    mModel->Update("(time (now 0.02))(hear 0 -1 " + msg + ")");
    // After SetFallState(true), a cycle with only the hear message takes the heard ball at (0, 0)
    // with height 0.0403.
    EXPECT_TRUE(mModel->hear_ball);
    ExpectVector(mModel->GetVisionObjectSense(BALL).realPos, Vector3f(0, 0, 0.0403f), "ball");
}

TEST_F(WorldModelHearTest, UnreadableHearValuesAreReportedOnStandardError)
{
    struct Case
    {
        const char* hear;
        const char* line;
    };
    // Each case expects either silence or one line naming the first field that could not be read.
    // nan is refused as a time, also after a team name.
    const Case cases[] = {
        {"(hear 9.34 self ABC)", ""},
        {"(hear (x) a b)", "(WorldModel)Could not get hear time \n"},
        {"(hear nan a b)", "(WorldModel)Could not get hear time \n"},
        {"(hear Rivals nan a b)", "(WorldModel)Could not get hear time \n"},
        {"(hear 1.0)", "(WorldModel)Could not get sender \n"},
        {"(hear 1.0 (x) b)", "(WorldModel)Could not get sender \n"},
        {"(hear 1.0 -10)", "(WorldModel)Could not get message \n"},
        {"(hear)", "(WorldModel)Could not get hear time \n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hear);
        // A marker showing that no case stores its message text, not even the accepted self form.
        mModel->mHearInfo.msg = "before";
        testing::internal::CaptureStderr();
        mModel->Update(c.hear);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(mModel->mHearInfo.msg, "before");
    }
    // Sender and time are stored as each is read. The "(hear 1.0 -10)" case therefore kept them
    // although its message failed, and the later "(hear)" changed nothing.
    EXPECT_EQ(mModel->mHearInfo.sender, "-10");
    EXPECT_FLOAT_EQ(mModel->mHearInfo.time, 1.0f);
    // The self form does update the time and the sender.
    mModel->Update("(hear 9.34 self ABC)");
    EXPECT_EQ(mModel->mHearInfo.sender, "self");
    EXPECT_FLOAT_EQ(mModel->mHearInfo.time, 9.34f);
}

TEST_F(WorldModelHearTest, HeardRolesOnlyForTeammateNumbers)
{
    Hear("9.34", R"(D3X,A`e?ti\<TO/*****)");
    // Numbers outside 1 to 11 return false and leave the caller's map as it was.
    std::map<int, RobotRole> roles = {{1, FF}};
    for (int number : {0, 12, -1})
    {
        EXPECT_FALSE(mModel->GetHearRoles(number, roles)) << number;
        EXPECT_EQ(roles, (std::map<int, RobotRole>{{1, FF}})) << number;
    }
    // For player 3 the whole map becomes the sent table, so the {1, FF} entry does not survive.
    EXPECT_TRUE(mModel->GetHearRoles(3, roles));
    EXPECT_EQ(roles, kSentRoles);
}

TEST_F(WorldModelHearTest, OwnEntryFollowsTheModel)
{
    WorldModel& model = *mModel;
    std::map<int, RobotRole> roles = {{1, GK}, {4, CF}};
    // Every input of the own entry is set directly: the time, the tracked ball, the positions of
    // players 1 and 4, the ball-seen count and the fall flag.
    model.mSimTime = 20.0f;
    model.mBallState.rp = Vector3f(1.0f, 2.0f, 0.04f);
    model.mPlayerStateMap[0].rp = Vector3f(-3.0f, -4.0f, 0.3f);
    model.mPlayerStateMap[3].rp = Vector3f(5.0f, 6.0f, 0.3f);
    model.vo_loc_num[BALL] = 1;
    model.mIamFall = true;

    model.mVisionSenseMap[BALL].localPos = Vector3f(0.5f, 0.5f, 0.0f);
    // Before unum is set, the own entry is index 0 as player 1, taking its position from player
    // state 0 and its roles unchanged from the map passed in.
    model.UpdateSelfHearInfo(roles);
    const sHearInfo& first = model.mHearInfoMap[0];
    EXPECT_EQ(first.AgentNum, 1);
    EXPECT_EQ(first.timeStamp, model.GetSimCycle());
    ExpectVector(first.ballReal, Vector2f(1.0f, 2.0f), "ball");
    ExpectVector(first.selfPos, Vector2f(-3.0f, -4.0f), "position");
    EXPECT_TRUE(first.isFall);
    EXPECT_TRUE(first.seeBall);
    EXPECT_EQ(first.roles, roles);
    EXPECT_EQ(first.ang2ball, 0.0f);

    // As player 4, the entry written is index 3, with its position from player state 3.
    model.mGameState.unum = 4;
    model.mVisionSenseMap[BALL].localPos = Vector3f(1.00174f, 2.00305f, 0.0f);
    model.UpdateSelfHearInfo(roles);
    const sHearInfo& own = model.mHearInfoMap[3];
    EXPECT_EQ(own.AgentNum, 4);
    ExpectVector(own.selfPos, Vector2f(5.0f, 6.0f), "position");
    // The local ball at (0.5, 0.5) gives an angle of 0. At (1.00174, 2.00305), which is the ball
    // reading of the play message in the cycle test, it gives −25.
    EXPECT_EQ(own.ang2ball, -25.0f);
}

} // namespace
