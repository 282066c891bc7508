// The world model's state: what a freshly linked model holds, the name tables, the body-part
// poses, the field settings and landmarks, the server cycle and the lookups by name.
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// Each test gets a new fixture holding one linked world model, reads its fields or drives one
// method, and checks the result. UpdatePlayFieldSettings reads the field sizes from the script
// server's Soccer module into mGameState and then sets the landmark positions in mVisionSenseMap
// from those sizes. Landmark checks therefore need that call to have run first. Logged errors are
// fetched through TakeErrors and compared as exact strings, and the empty string means nothing was
// logged.
class WorldModelTest : public WorldModelFixture
{
protected:
    // Compares each of the three components within 1e-5 and tags a failure with the caller's
    // label, because landmark positions come from halved field sizes such as 2.1 / 2 and may not
    // be exact.
    void ExpectVector(const Vector3f& actual, const Vector3f& expected, const std::string& what)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " component " << i;
        }
    }
};

TEST_F(WorldModelTest, FreshModelHoldsTheInitialState)
{
    const WorldModel& model = *mModel;
    EXPECT_TRUE(model.mParser);
    // -1 means no cycle has been processed yet.
    EXPECT_EQ(model.CurrentCycle, -1);
    EXPECT_EQ(model.GetUnum(), 0);
    EXPECT_EQ(model.mGameState.play_mode, PM_NONE);
    EXPECT_EQ(model.mGameState.team_index, TI_NONE);
    EXPECT_EQ(model.mGameState.match_time, 0.0f);
    for (float size :
         {model.mGameState.fieldlength, model.mGameState.fieldwidth, model.mGameState.goalwidth,
          model.mGameState.goaldepth, model.mGameState.goalheight, model.mGameState.penaltylength,
          model.mGameState.penaltywidth})
    {
        // -1 marks a size that was never set, and the tests further down show that
        // UpdatePlayFieldSettings keeps it when a variable is missing or not a finite number.
        EXPECT_EQ(size, -1.0f);
    }
    EXPECT_EQ(model.mSimTime, 0.0f);
    EXPECT_EQ(model.mLastSimTime, 0.0f);
    EXPECT_EQ(model.hearRobot, 0);
    EXPECT_FALSE(model.receive_vision_info || model.hear_ball || model.mIamFall ||
                 model.ReachedDesiredPos || model.SuccedGetingStepSize || model.mHearFriendLeft);
    for (float force : model.mForceStand)
    {
        EXPECT_EQ(force, 1.2f);
    }
    for (int seen : model.vo_loc_num)
    {
        EXPECT_EQ(seen, 0);
    }
    for (float walk : model.mWalkState)
    {
        EXPECT_EQ(walk, 0.0f);
    }
    // Checks slots 0 to 19; time -2 is what the cycle ring reports for a slot that was never
    // written.
    for (int t = 0; t < 20; ++t)
    {
        EXPECT_EQ(model.mBodyPosArray.TimedData(t).time, -2) << "slot " << t;
    }
    EXPECT_TRUE(model.JSVector.empty());
    EXPECT_TRUE(model.mBallPos.empty());
    EXPECT_TRUE(model.mBallTracePos.empty());
}

TEST_F(WorldModelTest, FreshModelStartsVectorsAndMatricesAtZero)
{
    const WorldModel& model = *mModel;
    const Vector3f zero(0, 0, 0);
    const Vector3f zeroVectors[] = {
        model.mLFCenter,    model.mRFCenter,       model.mLFForce,
        model.mRFForce,     model.mGyroAngularVel, model.mBreakGoalPoint,
        model.mLastBodyPos, model.mBodyVel,        model.mLastStepSize};
    // Each of these nine vectors, the foot centres and forces included, starts at zero.
    for (const Vector3f& v : zeroVectors)
    {
        EXPECT_EQ(v, zero);
    }
    EXPECT_EQ(model.mLastBallStopPos, Vector2f(0, 0));
    EXPECT_EQ(model.mZMP, Vector2f(0, 0));
    EXPECT_EQ(model.Rotation2D, Vector2f(0, 0));
    EXPECT_EQ(model.mBreakGoalTimeLeft, 0.0f);
    for (float element : model.TorsoFrameMat.m)
    {
        EXPECT_EQ(element, 0.0f); // the zero matrix, not the identity
    }
}

TEST_F(WorldModelTest, FreshModelHasUnknownPlayersAndTeammates)
{
    const WorldModel& model = *mModel;
    const Vector3f away(-30, -30, -30);
    const Vector3f zero(0, 0, 0);
    // 22 states, teammates at indices 0 to 10 and opponents at 11 to 21, as the accessor test
    // below relies on; (-30, -30, -30) lies outside a 30 by 20 field.
    ASSERT_EQ(model.mPlayerStateMap.size(), 22u);
    // Appending the ball's state to a copy lets one loop check it along with the players.
    std::vector<ObjectStates> states = model.mPlayerStateMap;
    states.push_back(model.mBallState);
    for (const ObjectStates& state : states)
    {
        EXPECT_EQ(state.lp, away);
        EXPECT_EQ(state.rp, away);
        EXPECT_EQ(state.rv, zero);
        EXPECT_EQ(state.ra, zero);
        EXPECT_EQ(state.time, 0.0f);
        EXPECT_FALSE(state.seen);
    }
    for (const sHearInfo& heard : model.mHearInfoMap)
    {
        EXPECT_EQ(heard.timeStamp, 0);
        EXPECT_EQ(heard.AgentNum, 0);
        EXPECT_FALSE(heard.isFall || heard.seeBall);
        EXPECT_EQ(heard.ballReal, Vector2f(-30, -30));
        EXPECT_EQ(heard.selfPos, Vector2f(-30, -30));
        EXPECT_EQ(heard.num_mates_seen, 0);
        EXPECT_EQ(heard.ang2ball, 180.0f);
        // Eleven entries that all answer at(1) to at(11) mean the keys are exactly the player
        // numbers 1 to 11.
        ASSERT_EQ(heard.roles.size(), 11u);
        for (int player = 1; player <= 11; ++player)
        {
            EXPECT_EQ(heard.roles.at(player), NOROLE);
        }
    }
}

TEST_F(WorldModelTest, NameTablesMapMessageNames)
{
    const WorldModel& model = *mModel;
    ASSERT_EQ(model.mJointIDMap.size(), 22u);
    // IDs do not follow name order (hj1 is 2 and hj2 is 1), so code must look them up through the
    // map.
    const std::pair<const char*, int> joints[] = {{"hj1", 2},   {"hj2", 1},   {"laj1", 3},
                                                  {"raj4", 10}, {"llj1", 11}, {"rlj6", 22}};
    for (const auto& row : joints)
    {
        EXPECT_EQ(model.mJointIDMap.at(row.first), row.second) << row.first;
    }

    ASSERT_EQ(model.mVisionObjectMap.size(), 119u);
    // Landmarks are 0 to 7 and the ball is 8. Each player then takes five values from 9 on:
    // teammate 3 starts at 9 + 2·5 = 19, so LLA is 20. Opponent 1 starts at 9 + 11·5 = 64, so
    // opponent 11's RF is 64 + 50 + 4 = 118.
    const std::pair<const char*, int> objects[] = {{"F1L", 0},
                                                   {"G2R", 7},
                                                   {"B", 8},
                                                   {"TEAMMATE1HEAD", 9},
                                                   {"TEAMMATE3LLA", 20},
                                                   {"TEAMMATE3RLA", 21},
                                                   {"TEAMMATE4LF", 27},
                                                   {"TEAMMATE10HEAD", 54},
                                                   {"OPPONENT1HEAD", 64},
                                                   {"OPPONENT11RF", 118}};
    for (const auto& row : objects)
    {
        EXPECT_EQ(model.mVisionObjectMap.at(row.first), row.second) << row.first;
    }
    std::set<int> values;
    for (const auto& entry : model.mVisionObjectMap)
    {
        values.insert(entry.second);
    }
    // A shared value would shrink the set below 119, so each key has its own value.
    EXPECT_EQ(values.size(), 119u); // one key per object
    // Player numbers are written without leading zeros, so a padded name finds nothing.
    EXPECT_EQ(model.mVisionObjectMap.count("TEAMMATE03HEAD"), 0u);

    ASSERT_EQ(model.mPlayModeMap.size(), 18u);
    const std::pair<const char*, int> modes[] = {{"BeforeKickOff", 0},    {"PlayOn", 3},
                                                 {"corner_kick_left", 6}, {"offside_right", 11},
                                                 {"GameOver", 12},        {"free_kick_right", 16},
                                                 {"unknown", 17}};
    for (const auto& row : modes)
    {
        EXPECT_EQ(model.mPlayModeMap.at(row.first), row.second) << row.first;
    }
    // Keys are case-sensitive, and only the exact spellings are present.
    EXPECT_EQ(model.mPlayModeMap.count("Unknown"), 0u);
    EXPECT_EQ(model.mPlayModeMap.count("playon"), 0u);
}

TEST_F(WorldModelTest, BodyPartsStartAtTheIdentity)
{
    // Checking the size first lets at() below reach every part from PART_HEAD to PART_RFOOT
    // without throwing.
    ASSERT_EQ(mModel->mRobotPartMatrixMap.size(), 23u);
    zoro::Matrix identity;
    identity.Identity();
    for (int part = PART_HEAD; part <= PART_RFOOT; ++part)
    {
        EXPECT_TRUE(mModel->mRobotPartMatrixMap.at(static_cast<RobotPart>(part)).IsEqual(identity))
            << "part " << part;
    }
}

TEST_F(WorldModelTest, BodyPartPoseNormalisesItsAngle)
{
    WorldModel& model = *mModel;
    // The lambda reruns the setup each call and returns the right-foot pose by value, so a later
    // call does not change an earlier result.
    auto pose = [&model](float angle)
    {
        model.SetupRobotPartMatrixMap(angle);
        EXPECT_EQ(model.mRobotPartMatrixMap.size(), 23u);
        return model.mRobotPartMatrixMap.at(PART_RFOOT);
    };
    // 540 and 180 give the same pose, as do -540 and -180, so the angle is reduced before use.
    EXPECT_TRUE(pose(540.0f).IsEqual(pose(180.0f)));
    EXPECT_TRUE(pose(-540.0f).IsEqual(pose(-180.0f)));
    const zoro::Matrix quarter = pose(90.0f);
    // Entries 0, 1, 4 and 5 hold cos, sin, -sin and cos of the angle, which is 0, 1, -1 and 0 at
    // 90 degrees.
    EXPECT_NEAR(quarter.m[0], 0.0f, 1e-6);
    EXPECT_NEAR(quarter.m[1], 1.0f, 1e-6); // counter-clockwise about z
    EXPECT_NEAR(quarter.m[4], -1.0f, 1e-6);
    EXPECT_NEAR(quarter.m[5], 0.0f, 1e-6);
    EXPECT_EQ(quarter.m[10], 1.0f);
    EXPECT_EQ(quarter.m[12], 0.0f);
}

TEST_F(WorldModelTest, UnlinkingReleasesTheParser)
{
    // Unlink must leave mParser empty.
    mModel->Unlink();
    EXPECT_FALSE(mModel->mParser);
}

TEST_F(WorldModelTest, MissingParserStopsTheProgram)
{
    // A core of its own, without the parser's class, that logs its errors to standard error.
    EXPECT_EXIT(
        {
            boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
            core->Construct(core);
            core->RegisterClassObject(new Class_WorldModel(), "tesmar/");
            core->CreateContext()->New("tesmar/WorldModel", "/sys/server/tesmar1/worldmodel");
        },
        testing::ExitedWithCode(1),
        "\\(WorldModel\\) ERROR: cannot create the parser 'SexpParser'\n");
}

TEST_F(WorldModelTest, FieldSettingsPlaceTheLandmarks)
{
    mModel->UpdatePlayFieldSettings();
    const GameState& state = mModel->mGameState;
    // The expected values come from the fixture's script settings; every landmark below is derived
    // from them.
    const float sizes[][2] = {{state.fieldlength, 30.0f}, {state.fieldwidth, 20.0f},
                              {state.goalwidth, 2.1f},    {state.goaldepth, 0.6f},
                              {state.goalheight, 0.8f},   {state.penaltylength, 1.8f},
                              {state.penaltywidth, 3.9f}};
    for (const auto& size : sizes)
    {
        EXPECT_FLOAT_EQ(size[0], size[1]);
    }
    // Flags sit at half the length and half the width, (±15, ±10). Goal posts sit at y = ±2.1 / 2
    // = ±1.05 and at the goal height, 0.8.
    const std::pair<VisionObject, Vector3f> landmarks[] = {
        {FLAG_1_L, Vector3f(-15, 10, 0)},        {FLAG_1_R, Vector3f(15, 10, 0)},
        {FLAG_2_L, Vector3f(-15, -10, 0)},       {FLAG_2_R, Vector3f(15, -10, 0)},
        {GOAL_1_L, Vector3f(-15, 1.05f, 0.8f)},  {GOAL_1_R, Vector3f(15, 1.05f, 0.8f)},
        {GOAL_2_L, Vector3f(-15, -1.05f, 0.8f)}, {GOAL_2_R, Vector3f(15, -1.05f, 0.8f)}};
    for (const auto& landmark : landmarks)
    {
        const VisionSense& sense = mModel->mVisionSenseMap.at(landmark.first);
        ExpectVector(sense.realPos, landmark.second, "landmark " + std::to_string(landmark.first));
        // -1000 marks an object that has not been seen.
        EXPECT_EQ(sense.distance, -1000.0);
    }
    EXPECT_EQ(mModel->mVisionSenseMap.at(TEAMMATE_5_HEAD).distance, -1000.0);
    EXPECT_EQ(mModel->mVisionSenseMap.at(TEAMMATE_5_HEAD).theta, -1000.0);
    EXPECT_EQ(mModel->mVisionSenseMap.at(OPPONENT_9_RF).phi, -1000.0);
    // Only 108 of the 119 objects get an entry, and the ball and OPPONENT_10_HEAD are among those
    // without one.
    EXPECT_EQ(mModel->mVisionSenseMap.count(BALL), 0u);
    EXPECT_EQ(mModel->mVisionSenseMap.count(OPPONENT_10_HEAD), 0u);
    EXPECT_EQ(mModel->mVisionSenseMap.size(), 108u);
    EXPECT_EQ(TakeErrors(), "");

    // The landmarks stay where they are whichever side the team plays on.
    mModel->mGameState.team_index = TI_RIGHT;
    mModel->UpdatePlayFieldSettings();
    ExpectVector(mModel->mVisionSenseMap.at(FLAG_1_L).realPos, Vector3f(-15, 10, 0), "right side");
}

TEST_F(WorldModelTest, MissingFieldVariablesKeepMinusOne)
{
    RemoveFieldVariables();
    mModel->UpdatePlayFieldSettings();
    EXPECT_EQ(mModel->mGameState.fieldlength, -1.0f);
    EXPECT_EQ(mModel->mGameState.penaltywidth, -1.0f);
    // With length and width both -1, the flag sits at (-1 / 2, -1 / 2) = (-0.5, -0.5).
    ExpectVector(mModel->mVisionSenseMap.at(FLAG_1_R).realPos, Vector3f(-0.5f, -0.5f, 0),
                 "flag of a field of size -1");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(WorldModelTest, FieldVariablesThatHoldNoFiniteNumberCountAsMissing)
{
    // The script redefines three Soccer values as NaN, infinity and a string. Each of them leaves
    // its size at -1, while goalheight is not redefined and still reads 0.8.
    ASSERT_TRUE(mCore->GetScriptServer()->Eval(R"(
        module Soccer
          def self.FieldLength; Float::NAN; end
          def self.FieldWidth; Float::INFINITY; end
          def self.GoalWidth; "2.1"; end
        end
    )"));
    mModel->UpdatePlayFieldSettings();
    EXPECT_EQ(mModel->mGameState.fieldlength, -1.0f);
    EXPECT_EQ(mModel->mGameState.fieldwidth, -1.0f);
    EXPECT_EQ(mModel->mGameState.goalwidth, -1.0f);
    EXPECT_FLOAT_EQ(mModel->mGameState.goalheight, 0.8f);
}

TEST_F(WorldModelTest, SimCycleFromTheSimulationTime)
{
    // Each cycle is the time divided by the 0.02 s step, so 9.34 gives 467. Times beyond long's
    // range clamp to its max or min, and NaN gives 0.
    const std::pair<float, long> cases[] = {{0.0f, 0},
                                            {0.02f, 1},
                                            {9.32f, 466},
                                            {9.34f, 467},
                                            {31.52f, 1576},
                                            {52.46f, 2623},
                                            {1e30f, std::numeric_limits<long>::max()},
                                            {-1e30f, std::numeric_limits<long>::min()},
                                            {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
    {
        mModel->mSimTime = c.first;
        EXPECT_EQ(mModel->GetSimCycle(), c.second) << "time " << c.first;
    }
}

TEST_F(WorldModelTest, VisionObjectByName)
{
    EXPECT_EQ(mModel->GetVisionObject("TEAMMATE2LF"), TEAMMATE_2_LF);
    EXPECT_EQ(TakeErrors(), "");
    // An unknown name logs an error and returns FLAG_1_L. The unchanged map size shows the lookup
    // does not insert the name.
    EXPECT_EQ(mModel->GetVisionObject("TEAMMATE12HEAD"), FLAG_1_L);
    EXPECT_EQ(TakeErrors(), "(WorldModel) ERROR: unknown vision object 'TEAMMATE12HEAD'\n");
    EXPECT_EQ(mModel->mVisionObjectMap.size(), 119u);
}

TEST_F(WorldModelTest, VisionSenseOfAnObjectWithoutEntryIsCreated)
{
    mModel->UpdatePlayFieldSettings();
    // Asking for an object with no entry adds one, taking the size from 108 to 109, with distance
    // -1000 and a zero position.
    const VisionSense ball = mModel->GetVisionObjectSense(BALL);
    EXPECT_EQ(ball.distance, -1000.0);
    EXPECT_EQ(ball.realPos, Vector3f(0, 0, 0));
    EXPECT_EQ(mModel->mVisionSenseMap.size(), 109u);
}

TEST_F(WorldModelTest, AccessorsReadTheirEntries)
{
    WorldModel& model = *mModel;
    // Players are numbered 1 to 22 across the state vector: teammate n is index n - 1, opponent n
    // is index n + 10, and GetPlayerLocalPos(22) reads index 21.
    model.mPlayerStateMap[0].rp = Vector3f(1, 2, 3);
    model.mPlayerStateMap[10].lp = Vector3f(4, 5, 6);
    model.mPlayerStateMap[11].rp = Vector3f(7, 8, 9);
    model.mPlayerStateMap[21].lp = Vector3f(1, 1, 1);
    // The heard-info entry at index 10 belongs to teammate 11.
    model.mHearInfoMap[10].ang2ball = 35.0f;
    EXPECT_EQ(model.GetTeammatePos(1), Vector3f(1, 2, 3));
    EXPECT_EQ(model.GetTeammateLocalPos(11), Vector3f(4, 5, 6));
    EXPECT_EQ(model.GetOpponentPos(1), Vector3f(7, 8, 9));
    EXPECT_EQ(model.GetOpponentLocalPos(11), Vector3f(1, 1, 1));
    EXPECT_EQ(model.GetPlayerLocalPos(22), Vector3f(1, 1, 1));
    EXPECT_EQ(model.GetTeamMateOrientationToBall(11), 35.0f);

    EXPECT_FALSE(model.IsBallSeen());
    model.vo_loc_num[BALL] = 1;
    EXPECT_TRUE(model.IsBallSeen());
    model.SetFallState(true);
    EXPECT_TRUE(model.mIamFall);

    model.mBallState.rv = Vector3f(0, 2, 5);
    model.Rotation2D = Vector2f(1, 0); // facing +x: the field's +y is on the left
    EXPECT_EQ(model.GetBallVel(), Vector3f(0, 2, 5));
    // The torso frame has y ahead and x to the right, so a field velocity of 2 along +y becomes -2
    // along local x, and the z part of 5 is dropped.
    EXPECT_EQ(model.GetBallLocalVel(), Vector2f(-2, 0));
}

} // namespace
