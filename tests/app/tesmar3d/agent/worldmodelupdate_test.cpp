// One update of the world model: the canned perception messages read end to end, each reader's
// grammar and its missing and faulty values, and the bookkeeping of the cycle around the parse.
#include "perceptionmessages.h"
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// Feeds whole perception messages to WorldModel::Update and checks what each reader leaves in the
// model. That covers time and cycle, the game state with its one-time latch of number and side,
// hinge and universal joints, feet, gyroscope, vision with its per-predicate seen flags and
// players, heard messages, and the error log. Each update also runs bookkeeping around the parse:
// a time-jump line whenever the step is not one 0.02 s cycle, the cycle counter, the torso and
// joint histories, and a gyroscope turned by the previous torso pose. The grammar cases each get a
// fresh model, so no latch or flag carries over between them.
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

const Vector3f kZero(0.0f, 0.0f, 0.0f);

class WorldModelUpdateTest : public WorldModelFixture
{
protected:
    WorldModelUpdateTest() { mModel->UpdatePlayFieldSettings(); }

    // The objects seen in the last vision predicate.
    std::vector<int> SeenObjects() const
    {
        std::vector<int> seen;
        // Checks the first 119 flags and asserts each is 0 or 1, so a double count shows. It
        // returns the indices of the flags that are set.
        for (int vo = 0; vo < 119; ++vo)
        {
            EXPECT_TRUE(mModel->vo_loc_num[vo] == 0 || mModel->vo_loc_num[vo] == 1) << vo;
            if (mModel->vo_loc_num[vo] != 0)
            {
                seen.push_back(vo);
            }
        }
        return seen;
    }

    void ExpectReading(VisionObject vo, double distance, double theta, double phi)
    {
        // Reads the stored distance and angles of one object; 1e-5 covers the float message values
        // widened to double.
        const VisionSense sense = mModel->GetVisionObjectSense(vo);
        EXPECT_NEAR(sense.distance, distance, 1e-5) << vo;
        EXPECT_NEAR(sense.theta, theta, 1e-5) << vo;
        EXPECT_NEAR(sense.phi, phi, 1e-5) << vo;
    }
};

TEST_F(WorldModelUpdateTest, KickoffMessageFillsTimeGameStateJointsAndFeet)
{
    WorldModel& model = *mModel;
    model.Update(perception::kKickoff);

    EXPECT_FLOAT_EQ(model.mSimTime, 31.52f);
    // The cycle is the time divided by 0.02 s: 31.52 / 0.02 = 1576.
    EXPECT_EQ(model.GetSimCycle(), 1576);
    EXPECT_EQ(model.GetUnum(), 7);
    EXPECT_EQ(model.mGameState.team_index, TI_LEFT);
    EXPECT_EQ(model.mGameState.match_time, 0.0f);
    EXPECT_EQ(model.mGameState.play_mode, PM_BeforeKickOff);
    EXPECT_EQ(model.mHingeJointSenseMap.size(), 22u);
    for (const auto& joint : model.mHingeJointSenseMap)
    {
        EXPECT_EQ(joint.second.rate, 0.0f) << joint.first;
    }
    EXPECT_EQ(model.GetHingeJointSense(JID_HEAD_1).angle, 0.0f);
    EXPECT_EQ(model.GetHingeJointSense(JID_LARM_1).angle, -90.0f);
    EXPECT_EQ(model.GetHingeJointSense(JID_RARM_1).angle, -90.0f);
    // The joint history gains one entry per update.
    EXPECT_EQ(model.JSVector.size(), 1u);
    ExpectVector(model.mLFForce, Vector3f(-0.33f, 1.05f, 23.12f), "left force");
    ExpectVector(model.mLFCenter, Vector3f(0.01f, -0.02f, -0.02f), "left centre");
    ExpectVector(model.mRFForce, Vector3f(0.31f, 1.07f, 23.05f), "right force");
    ExpectVector(model.mRFCenter, Vector3f(-0.01f, -0.02f, -0.02f), "right centre");
    EXPECT_FALSE(model.receive_vision_info);
    EXPECT_TRUE(SeenObjects().empty());
    ExpectVector(model.mGyroAngularVel, kZero, "gyro");
    // After one update, slot 19 still has time -1 and slot -1 holds the zero vector.
    EXPECT_EQ(model.mBodyPosArray.TimedData(19).time, -1);
    ExpectVector(model.mBodyPosArray.Data(-1), kZero, "torso history");
    // CurrentCycle counts updates from 0, so the first update leaves it at 0.
    EXPECT_EQ(model.CurrentCycle, 0);
    // The step from the start time 0 to 31.52 is not one cycle, so it is logged.
    EXPECT_EQ(TakeErrors(), "(Time Jump) 0 31.52\n");
}

TEST_F(WorldModelUpdateTest, PlayMessageReadsVisionAndTheHeardTeammate)
{
    WorldModel& model = *mModel;
    model.Update(perception::kKickoff);
    // Drops the first update's log so that TakeErrors below sees only the second update.
    ForgetLog();
    model.Update(perception::kPlay);

    EXPECT_EQ(model.GetUnum(), 7);
    EXPECT_EQ(model.mGameState.team_index, TI_LEFT);
    EXPECT_FLOAT_EQ(model.mGameState.match_time, 12.4f);
    EXPECT_EQ(model.mGameState.play_mode, PM_PlayOn);
    // The right foot is absent from kPlay and reads zero, so foot values are cleared each update
    // rather than carried over.
    ExpectVector(model.mRFForce, kZero, "right force");
    ExpectVector(model.mRFCenter, kZero, "right centre");
    ExpectVector(model.mLFForce, Vector3f(0.51f, -0.22f, 18.70f), "left force");
    ExpectVector(model.mLFCenter, Vector3f(0.02f, -0.01f, -0.02f), "left centre");
    EXPECT_TRUE(model.receive_vision_info);
    EXPECT_EQ(SeenObjects(), (std::vector<int>{1, 5, 7, 8, 49, 50, 51, 52, 53, 64, 67}));
    ExpectReading(BALL, 2.26f, -26.57f, -7.71f);
    ExpectReading(OPPONENT_1_HEAD, 5.39f, -21.80f, 1.88f);
    ExpectReading(TEAMMATE_9_RLA, 3.46f, 32.95f, -0.71f);
    ExpectVector(model.mGyroAngularVel, Vector3f(0.52f, -1.31f, 2.07f), "gyro");
    EXPECT_EQ(model.GetHingeJointSense(JID_RLEG_4).angle, -58.7f);
    EXPECT_EQ(model.JSVector.size(), 2u);

    // The sender is teammate 3, stored at entry 2 of mHearInfoMap.
    EXPECT_EQ(model.hearRobot, 3);
    const sHearInfo& heard = model.mHearInfoMap[2];
    EXPECT_EQ(heard.timeStamp, 2622);
    EXPECT_EQ(heard.AgentNum, 3);
    EXPECT_FALSE(heard.isFall);
    EXPECT_TRUE(heard.seeBall);
    ExpectVector(heard.ballReal, Vector2f(0.9996f, 0.4964f), "heard ball");
    ExpectVector(heard.selfPos, Vector2f(-4.5016f, -2.006f), "heard position");
    EXPECT_EQ(heard.ang2ball, 30.0f);
    const std::map<int, RobotRole> roles = {{1, GK},     {2, CF},      {3, SFL},    {4, NOROLE},
                                            {5, NOROLE}, {6, NOROLE},  {7, NOROLE}, {8, NOROLE},
                                            {9, NOROLE}, {10, NOROLE}, {11, NOROLE}};
    EXPECT_EQ(heard.roles, roles);
    // The ball was seen earlier in the same message; teammate 3 was not seen at all.
    EXPECT_FALSE(model.hear_ball);
    // The heard self position becomes teammate 3's head realPos, since that teammate was not seen.
    ExpectVector(model.GetVisionObjectSense(TEAMMATE_3_HEAD).realPos,
                 Vector3f(-4.5016f, -2.006f, 0.3431f), "teammate 3");
    EXPECT_FLOAT_EQ(model.mHearInfo.time, 52.46f);
    EXPECT_EQ(model.mHearInfo.sender, "-163.50");
    EXPECT_EQ(model.mHearInfo.msg, R"(D3<,A`e?ti\<TO/*****)");
    EXPECT_EQ(TakeErrors(), "(Time Jump) 31.52 52.46\n");
}

TEST_F(WorldModelUpdateTest, ReadersFollowTheGrammar)
{
    // Each case's messages go in order through one fresh model. expect then checks that model, and
    // errors must equal its log lines other than time jumps.
    struct Case
    {
        const char* what;
        std::vector<std::string> messages; // one update each
        std::function<void(WorldModel&)> expect;
        const char* errors; // logged at eError, time jumps aside
    };
    // In the number case, 12, 0, -3 and 1e30 are each refused with a log line, with 1e30 printed
    // as 2147483647. nan is dropped without a line, and 5 is accepted and latches, so the later 6
    // leaves it. In the play mode case, the lowercase playon is unknown and leaves PlayOn in
    // place.
    const std::vector<Case> cases = {
        {"first game state latches unum and side",
         {"(time (now 5.2))(GS (unum 7) (team right) (t 0) (pm BeforeKickOff))",
          "(GS (unum 3) (team left) (t 12) (pm PlayOn))"},
         [](WorldModel& m)
         {
             // Time is read from the same message as the first game state.
             EXPECT_FLOAT_EQ(m.mSimTime, 5.2f);
             // Number 7 and side right come from the first game state. The second message's 3 and
             // left are ignored, while its time and mode apply.
             EXPECT_EQ(m.GetUnum(), 7);
             EXPECT_EQ(m.mGameState.team_index, TI_RIGHT);
             EXPECT_EQ(m.mGameState.match_time, 12.0f);
             EXPECT_EQ(m.mGameState.play_mode, PM_PlayOn);
         },
         ""},
        {"an unknown side is logged and keeps the latch open",
         {"(GS (team middle))", "(GS (team left))"},
         [](WorldModel& m) { EXPECT_EQ(m.mGameState.team_index, TI_LEFT); },
         "(WorldModel) received TeamIndex TI_NONE\n"},
        {"an unknown play mode leaves the mode",
         {"(GS (pm PlayOn))", "(GS (pm playon))"},
         [](WorldModel& m) { EXPECT_EQ(m.mGameState.play_mode, PM_PlayOn); },
         ""},
        {"uniform numbers outside 1..11 are refused until a valid one comes",
         {"(GS (unum 12))", "(GS (unum 0))", "(GS (unum -3))", "(GS (unum 1e30))",
          "(GS (unum nan))", "(GS (unum 5))", "(GS (unum 6))"},
         [](WorldModel& m) { EXPECT_EQ(m.GetUnum(), 5); },
         "(WorldModel) ERROR: received unum 12\n(WorldModel) ERROR: received unum 0\n"
         "(WorldModel) ERROR: received unum -3\n"
         "(WorldModel) ERROR: received unum 2147483647\n"},
        {"hinge joints by perceptor name, any name starting with H",
         {"(HJ (n hj1) (ax 12.5))(HJ (n xyz) (ax 1))(HJX (n hj2) (ax 7.9))(ACC (n hj2) (ax 3))"},
         [](WorldModel& m)
         {
             // HJ and HJX are both read as hinge joints because their names start with H. xyz is
             // no joint name and ACC no hinge predicate, so two entries result.
             EXPECT_EQ(m.mHingeJointSenseMap.size(), 2u);
             EXPECT_EQ(m.GetHingeJointSense(JID_HEAD_1).angle, 12.5f);
             // The message carries no rate, so it stays 0.
             EXPECT_EQ(m.GetHingeJointSense(JID_HEAD_1).rate, 0.0f);
             EXPECT_EQ(m.GetHingeJointSense(JID_HEAD_2).angle, 7.9f);
         },
         ""},
        {"a name-only sub-list is absent, the first named one counts",
         {"(HJ (n hj1) (ax 4))", "(HJ (n hj1) (ax) (ax 5))", "(HJ (n) (n hj1) (ax 6))",
          "(HJ (n hj2) (ax 1) (ax 2))"},
         [](WorldModel& m)
         {
             // hj1 keeps 4. In "(ax) (ax 5)" the first ax has no value, so the angle is missing
             // rather than taken from the second. In "(n) (n hj1)" the first n has no value, so
             // there is no name.
             EXPECT_EQ(m.GetHingeJointSense(JID_HEAD_1).angle, 4.0f);
             // Of two ax values, the first, 1, counts.
             EXPECT_EQ(m.GetHingeJointSense(JID_HEAD_2).angle, 1.0f);
         },
         ""},
        {"universal joints need both angles",
         {"(UJ (n llj1) (ax1 10) (ax2 20))(UJ (n llj2) (ax1 30))(UJ (n foo) (ax1 1) (ax2 2))"},
         [](WorldModel& m)
         {
             // llj2 lacks ax2 and foo is no joint name, so only llj1 is stored.
             EXPECT_EQ(m.mUniversalJointSenseMap.size(), 1u);
             EXPECT_EQ(m.GetUniversalJointSense(JID_LLEG_1).angle1, 10.0f);
             EXPECT_EQ(m.GetUniversalJointSense(JID_LLEG_1).angle2, 20.0f);
         },
         ""},
        {"feet by name, absent values stay zero",
         {"(FRP (n lf) (c 0.01 0.02 -0.01) (f 1 2 22.5))(FRP (n rf) (c 1 2 3))"
          "(FRP (n xf) (f 9 9 9))(FRP (c 5 5 5) (f 5 5 5))"},
         [](WorldModel& m)
         {
             ExpectVector(m.mLFCenter, Vector3f(0.01f, 0.02f, -0.01f), "left centre");
             ExpectVector(m.mLFForce, Vector3f(1.0f, 2.0f, 22.5f), "left force");
             // rf brings only a centre, so its force stays zero; xf and the nameless foot change
             // nothing.
             ExpectVector(m.mRFCenter, Vector3f(1.0f, 2.0f, 3.0f), "right centre");
             ExpectVector(m.mRFForce, kZero, "right force");
         },
         ""},
        {"the gyroscope needs a name; text reads as 0 and nan is missing",
         {"(GYR (rt 9 9 9))(GYR (n torso) (rt abc 1 2))(GY (n torso) (rt nan 5 5))"
          "(GX (n torso) (rt 7 7 7))"},
         [](WorldModel& m) { ExpectVector(m.mGyroAngularVel, Vector3f(0, 1, 2), "gyro"); },
         ""},
        {"non-finite times are missing",
         {"(time (now 3.5))", "(time (now nan))(time (now inf))(time (now 1e40))"},
         [](WorldModel& m) { EXPECT_FLOAT_EQ(m.mSimTime, 3.5f); },
         ""},
        {"one vision predicate: landmarks and the ball, unknown names skipped",
         {"(See (B (pol 2.5 10 -20)) (L (pol 1 2 3) (pol 4 5 6)) (F9X (pol 1 1 1)) (G1L (pol 1 nan "
          "2))"
          " (F2L (pol 1 2)) (G2L (pol 3 4 5 6)) B (7 (pol 1 1 1)) ((B) (pol 1 1 1)))"},
         [](WorldModel& m)
         {
             // B has three values and is seen. G1L holds a nan and F2L only two values, so both
             // stay unseen with distance -1000. G2L's four values still count as seen. L, F9X, the
             // bare B, 7 and (B) as a name are skipped.
             EXPECT_TRUE(m.receive_vision_info);
             EXPECT_EQ(m.vo_loc_num[BALL], 1);
             EXPECT_EQ(m.vo_loc_num[GOAL_2_L], 1);
             EXPECT_EQ(m.vo_loc_num[GOAL_1_L], 0);
             EXPECT_EQ(m.vo_loc_num[FLAG_2_L], 0);
             EXPECT_EQ(m.GetVisionObjectSense(BALL).distance, 2.5);
             EXPECT_EQ(m.GetVisionObjectSense(BALL).theta, 10.0);
             EXPECT_EQ(m.GetVisionObjectSense(BALL).phi, -20.0);
             EXPECT_EQ(m.GetVisionObjectSense(GOAL_1_L).distance, -1000.0);
             EXPECT_EQ(m.GetVisionObjectSense(FLAG_2_L).distance, -1000.0);
         },
         ""},
        {"every vision predicate starts the flags afresh",
         {"(See (B (pol 2.5 10 -20)))(See (G1R (pol 1 2 3)))"},
         [](WorldModel& m)
         {
             // The second See clears the ball flag that the first one set.
             EXPECT_EQ(m.vo_loc_num[BALL], 0);
             EXPECT_EQ(m.vo_loc_num[GOAL_1_R], 1);
         },
         ""},
        {"players: teammates by id, opponents by order, unknown names end the player",
         {"(See (P (team Tesmar3D) (id 3) (rlowerarm (pol 1 2 3)))"
          " (P (team Rivals) (id 9) (rfoot (pol 4 5 6)))"
          " (P (id 1) (head (pol 7 8 9)) (lfoot (pol 1 1 1)))"
          " (P (team Tesmar3D) (id 12) (head (pol 1 1 1)))"
          " (P (team Tesmar3D) (head (pol 1 1 1)))"
          " (P (team Tesmar3D) (id 4) (head (pol 1 1)) (llowerarm) (rlowerarm (x 1)) (lfoot (pol 2 "
          "3 4))))"},
         [](WorldModel& m)
         {
             // Teammates are placed by id, here id 3's right lower arm. Opponents are numbered by
             // order of appearance, so Rivals id 9 becomes opponent 1 and the player with no team
             // becomes opponent 2.
             EXPECT_EQ(m.vo_loc_num[TEAMMATE_3_RLA], 1);
             EXPECT_EQ(m.vo_loc_num[OPPONENT_1_RF], 1);
             EXPECT_EQ(m.vo_loc_num[OPPONENT_2_HEAD], 1);
             EXPECT_EQ(m.vo_loc_num[OPPONENT_2_LF], 1);
             // Teammate 4's head has only two values and is not seen. The valueless llowerarm and
             // the x sub-list are passed over, and lfoot is still read.
             EXPECT_EQ(m.vo_loc_num[TEAMMATE_4_LF], 1);
             EXPECT_EQ(m.vo_loc_num[TEAMMATE_4_HEAD], 0);
             // Five flags in all: id 12 and a teammate without an id add none.
             EXPECT_EQ(std::count(std::begin(m.vo_loc_num), std::end(m.vo_loc_num), 1), 5);
             EXPECT_EQ(m.GetVisionObjectSense(OPPONENT_2_HEAD).theta, 8.0);
             EXPECT_EQ(m.GetVisionObjectSense(TEAMMATE_4_LF).phi, 4.0);
         },
         ""},
        {"opponents beyond eleven have no names",
         {"(See " + std::string("(P (team R) (head (pol 1 1 1)))(P (team R) (head (pol 1 1 1)))"
                                "(P (team R) (head (pol 1 1 1)))(P (team R) (head (pol 1 1 1)))"
                                "(P (team R) (head (pol 1 1 1)))(P (team R) (head (pol 1 1 1)))"
                                "(P (team R) (head (pol 1 1 1)))(P (team R) (head (pol 1 1 1)))"
                                "(P (team R) (head (pol 1 1 1)))(P (team R) (head (pol 1 1 1)))"
                                "(P (team R) (head (pol 1 1 1)))(P (team R) (head (pol 1 1 1))))")},
         [](WorldModel& m)
         {
             // Twelve opponent heads arrive; the first eleven fill opponents 1 to 11 at a stride
             // of 5, and the twelfth has no object.
             for (int k = 0; k < 11; ++k)
             {
                 EXPECT_EQ(m.vo_loc_num[OPPONENT_1_HEAD + 5 * k], 1) << k;
             }
         },
         ""},
        {"predicates before a faulty expression are read",
         {"(time (now 4.2))(GS (pm PlayOn)) ) (GS (pm GameOver))", "(time (now 5))(GS (t 3)"},
         [](WorldModel& m)
         {
             // The second message's time 5 is read before the unclosed GS, whose t 3 is not
             // applied.
             EXPECT_FLOAT_EQ(m.mSimTime, 5.0f);
             // PlayOn, read before the stray ")" of the first message, stands; GameOver after it
             // is never read.
             EXPECT_EQ(m.mGameState.play_mode, PM_PlayOn);
             EXPECT_EQ(m.mGameState.match_time, 0.0f);
         },
         ""},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own model under its own path, case0, case1 and so on, so latches and
        // flags start fresh.
        const boost::shared_ptr<WorldModel> model =
            LinkModel(gServerPath + gTeamName + "2/case" + std::to_string(index++));
        model->UpdatePlayFieldSettings();
        for (const std::string& message : c.messages)
        {
            model->Update(message);
        }
        c.expect(*model);
        std::string errors = TakeErrors();
        std::string unexpected;
        // Splits the log after each newline and keeps only lines that do not start with "(Time
        // Jump) "; rfind from position 0 is a prefix test.
        for (std::size_t start = 0; start < errors.size();)
        {
            const std::size_t end = errors.find('\n', start) + 1;
            const std::string line = errors.substr(start, end - start);
            if (line.rfind("(Time Jump) ", 0) != 0)
            {
                unexpected += line;
            }
            start = end;
        }
        EXPECT_EQ(unexpected, c.errors);
    }
}

TEST_F(WorldModelUpdateTest, TimeStepsOtherThanOneCycleAreReported)
{
    WorldModel& model = *mModel;
    // From the start time 0, both 0.02 and then 0.04 are single cycles, so nothing is logged.
    model.Update("(time (now 0.02))");
    model.Update("(time (now 0.04))");
    EXPECT_EQ(TakeErrors(), "");
    model.Update("(time (now 1.00))");
    // The jump to 1.00 is logged and discarded here.
    ForgetLog();
    // 0.04 s is two cycles, so the step is logged.
    model.Update("(time (now 1.04))");
    EXPECT_EQ(TakeErrors(), "(Time Jump) 1 1.04\n");
    // A message without time repeats the last one: no step at all.
    model.Update("(GS (t 1))");
    EXPECT_EQ(TakeErrors(), "(Time Jump) 1.04 1.04\n");
}

TEST_F(WorldModelUpdateTest, CyclesCountUpdatesAndKeepTheHistories)
{
    WorldModel& model = *mModel;
    // The localisation puts the torso at the own position on every update.
    model.mPlayerStateMap[0].rp = Vector3f(1.5f, 0.0f, 0.0f);
    // Eleven updates take CurrentCycle from 0 to 10.
    for (int n = 0; n <= 10; ++n)
    {
        model.Update("(HJ (n hj1) (ax " + std::to_string(n) + "))");
        EXPECT_EQ(model.CurrentCycle, n);
    }
    // Slot -1 still has time -1, while slot 0 holds a torso entry with time 0 and x 1.5.
    EXPECT_EQ(model.mBodyPosArray.TimedData(-1).time, -1);
    EXPECT_EQ(model.mBodyPosArray.TimedData(0).time, 0);
    EXPECT_EQ(model.mBodyPosArray.Data(0).x(), 1.5f);
    ExpectVector(model.mLastBodyPos, Vector3f(1.5f, 0.0f, 0.0f), "last torso position");
    // The joint history stops at ten entries, newest first. Age 0 holds the last angle, 10, age 9
    // holds 1, and the first update's 0 is gone.
    ASSERT_EQ(model.JSVector.size(), 10u);
    for (std::size_t age = 0; age < model.JSVector.size(); ++age)
    {
        EXPECT_EQ(model.JSVector[age].at(JID_HEAD_1).angle, static_cast<float>(10 - age)) << age;
    }
}

TEST_F(WorldModelUpdateTest, GyroscopeTurnsWithThePreviousTorsoPoseEveryUpdate)
{
    WorldModel& model = *mModel;
    // The localisation later in each update turns the torso by the gyroscope: the pose is set
    // anew before every update, so that each turn is the quarter turn alone.
    model.SetupRobotPartMatrixMap(90.0f);
    model.mGyroAngularVel = Vector3f(1.0f, 0.0f, 0.0f);
    model.Update("(time (now 0.02))");
    // A quarter turn sends (1, 0, 0) to (0, 1, 0); the next update turns it again to (-1, 0, 0).
    ExpectVector(model.mGyroAngularVel, Vector3f(0.0f, 1.0f, 0.0f), "first turn");
    model.SetupRobotPartMatrixMap(90.0f);
    model.Update("(time (now 0.04))");
    ExpectVector(model.mGyroAngularVel, Vector3f(-1.0f, 0.0f, 0.0f), "second turn");
    model.SetupRobotPartMatrixMap(90.0f);
    // A fresh gyroscope reading in the message replaces the turned value.
    model.Update("(GYR (n torso) (rt 0 0 2))");
    ExpectVector(model.mGyroAngularVel, Vector3f(0.0f, 0.0f, 2.0f), "fresh reading");
}

TEST_F(WorldModelUpdateTest, ModelWithoutParserStillCompletesTheCycle)
{
    WorldModel& model = *mModel;
    // Once unlinked, the message is not parsed, so the number stays 0. The cycle still runs: it
    // clears the feet and adds a joint history entry.
    model.OnUnlink();
    model.mLFForce = Vector3f(1.0f, 1.0f, 1.0f);
    model.Update(perception::kKickoff);
    EXPECT_EQ(model.GetUnum(), 0);
    EXPECT_EQ(model.CurrentCycle, 0);
    EXPECT_EQ(model.JSVector.size(), 1u);
    ExpectVector(model.mLFForce, kZero, "left force");
    // With nothing parsed, the time stays 0, and the step from 0 to 0 is logged as a jump.
    EXPECT_EQ(TakeErrors(), "(Time Jump) 0 0\n");
}

} // namespace
