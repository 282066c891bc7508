// Self-localisation on a linked model with the fixture's field: the gyroscope between landmark
// sightings, the three-landmark solve, the particle filter on vision cycles, and a standing robot
// found from exact readings.
#include "perceptionmessages.h"
#include "syntheticworld.h"
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

using zoro::Vector3f;

// Each test here starts from the linked model with the field settings loaded, so every landmark's
// realPos is filled in before SeeLandmarks turns those positions into readings.
class WorldModelLocalizeTest : public WorldModelFixture
{
protected:
    WorldModelLocalizeTest() { mModel->UpdatePlayFieldSettings(); }

    // This cycle's vision holds exactly the given landmarks, read exactly from pose.
    void SeeLandmarks(const synthetic::Pose& pose, std::initializer_list<VisionObject> landmarks)
    {
        // Clears the sighting count of every landmark, so only the ones listed below count as seen
        // this cycle.
        for (int& seen : mModel->vo_loc_num)
        {
            seen = 0;
        }
        for (VisionObject vo : landmarks)
        {
            mModel->vo_loc_num[vo] = 1;
            VisionSense& sense = mModel->mVisionSenseMap[vo];
            // The local reading is worked out from the true pose and the landmark's field
            // position, so it carries no noise.
            sense.localPos = synthetic::ToTorso(pose, sense.realPos);
        }
        // Makes the next UpdateRobotMatrix treat this as a vision cycle.
        mModel->receive_vision_info = true;
    }

    // Puts every particle on one point with a zero third value, so a test can tell whether the
    // filter left them alone or moved them.
    void PlaceParticles(float x, float y)
    {
        for (particle<float>& p : mModel->PFSelf.P)
        {
            p = particle<float>{x, y, 0.0f};
        }
    }

    ObjectStates& Me()
    {
        const int unum = mModel->GetUnum();
        // Unum 0 means the number is not yet known and uses slot 0; otherwise player n is slot
        // n-1, so unum 4 reads slot 3.
        return mModel->mPlayerStateMap[unum == 0 ? 0 : unum - 1];
    }
    zoro::Matrix Torso() { return mModel->GetRobotPartMatrix(PART_BODY); }

    // Only the 3x3 rotation block is compared; the position column is left to ExpectNear.
    static void ExpectRows(const zoro::Matrix& m, const float (&rows)[3][3], double tolerance)
    {
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                EXPECT_NEAR(m(i, j), rows[i][j], tolerance) << "element " << i << "," << j;
            }
        }
    }

    static void ExpectNear(const Vector3f& actual, const Vector3f& expected, double tolerance)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
        }
    }
};

TEST_F(WorldModelLocalizeTest, TheGyroscopeTurnsTheTorsoWithoutVision)
{
    mModel->Update("(time (now 0.02))(GYR (n torso) (rt 0 0 90))");
    const float first[3][3] = {{1, -0.0314159f, 0}, {0.0314159f, 1, 0}, {0, 0, 1}};
    ExpectRows(Torso(), first, 1e-6);
    ExpectNear(Torso().Pos(), Vector3f(-30, -30, -30), 0);
    // After the update TorsoFrameMat holds the same values as the body matrix.
    EXPECT_EQ(mModel->TorsoFrameMat(0, 1), Torso()(0, 1));
    EXPECT_EQ(mModel->TorsoFrameMat.Pos(), Torso().Pos());

    mModel->Update("(time (now 0.04))(GYR (n torso) (rt 0 0 90))");
    const float second[3][3] = {{0.999013f, -0.0628318f, 0}, {0.0628318f, 0.999013f, 0}, {0, 0, 1}};
    ExpectRows(Torso(), second, 1e-6);
    // Rotation2D is the field-plane part of the torso's y column, scaled to length 1. For example,
    // (-0.0628318, 0.999013) has length 1.000987, which gives (-0.06277, 0.99803).
    EXPECT_NEAR(mModel->Rotation2D.x(), -0.06277, 1e-5);
    EXPECT_NEAR(mModel->Rotation2D.y(), 0.99803, 1e-5);
}

TEST_F(WorldModelLocalizeTest, ThreeExactReadingsGiveTheTurnedTorso)
{
    const synthetic::Pose pose = {9.0f, 2.0f, 30.0f};
    SeeLandmarks(pose, {FLAG_1_R, GOAL_1_R, GOAL_2_R});
    Me().rp = Vector3f(9.0f, 2.0f, BodyWalkingHeight);
    zoro::Matrix solved;
    // The solve only rotates the torso. Its position is copied unchanged from Me().rp, which is
    // why the next check allows zero tolerance.
    ASSERT_TRUE(mModel->LocalizeWithThreeFlagsTriangle(FLAG_1_R, GOAL_1_R, GOAL_2_R, solved));
    const zoro::Matrix expected = synthetic::TorsoMatrix(pose);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(solved(i, j), expected(i, j), 1e-4) << "element " << i << "," << j;
        }
    }
    ExpectNear(solved.Pos(), Me().rp, 0);
    EXPECT_EQ(TakeErrors(), "");
}

// Readings that no turn of the torso explains, as when a robot falls between two of them: one
// landmark still where the standing robot saw it, two where the robot lying on its back sees
// them. The solve then gives no rotation, and the gyroscope keeps the pose instead.
TEST_F(WorldModelLocalizeTest, ReadingsThatNoTurnExplainsGiveNoPose)
{
    const synthetic::Pose pose = {9.0f, 2.0f, 30.0f};
    SeeLandmarks(pose, {FLAG_1_R, GOAL_1_R, GOAL_2_R});
    zoro::Matrix lying = synthetic::TorsoMatrix(pose);
    lying.RotateX(static_cast<float>(M_PI / 2.0)); // forward axis up
    lying.Pos() = Vector3f(pose.x, pose.y, 0.06f);
    for (VisionObject landmark : {GOAL_1_R, GOAL_2_R})
    {
        VisionSense& sense = mModel->mVisionSenseMap[landmark];
        // These two readings are what a torso lying at the same place would see, so they and
        // FLAG_1_R's reading fit no single rotation.
        sense.localPos = lying.InverseRotate(sense.realPos - lying.Pos());
    }
    Me().rp = Vector3f(pose.x, pose.y, BodyWalkingHeight);
    zoro::Matrix solved;
    EXPECT_FALSE(mModel->LocalizeWithThreeFlagsTriangle(FLAG_1_R, GOAL_1_R, GOAL_2_R, solved));
    EXPECT_EQ(TakeErrors(), "");
}

// The canned kickoff and play messages leave readings of F1R, G1R and G2R. The solved torso has
// its y column along field +x, with a tilt of under a thousandth.
TEST_F(WorldModelLocalizeTest, TheCannedReadingsSolveForTheRobotFacingFieldX)
{
    mModel->Update(perception::kKickoff);
    mModel->Update(perception::kPlay);
    const float rows[3][3] = {{0, 1, 0}, {-1, 0, -0.00068f}, {-0.00069f, 0, 1}};
    const struct
    {
        float x;
        float y;
    } positions[] = {{9.0f, 2.0f}, {9.1f, 1.95f}};
    // Moving the assumed position by about 0.1 m does not change the solved rotation beyond 1e-4.
    for (const auto& p : positions)
    {
        Me().rp = Vector3f(p.x, p.y, BodyWalkingHeight);
        zoro::Matrix solved;
        ASSERT_TRUE(mModel->LocalizeWithThreeFlagsTriangle(FLAG_1_R, GOAL_1_R, GOAL_2_R, solved));
        ExpectRows(solved, rows, 1e-4);
    }
}

// Each case makes one or both of the point sets used by the solve lie on a line. The matching
// matrix cannot then be inverted, and the log gets one line per failed inverse.
TEST_F(WorldModelLocalizeTest, SingularGeometryIsLoggedAndTheGyroscopeTakesOver)
{
    const struct
    {
        bool localLine;
        bool realLine;
        const char* log;
    } cases[] = {
        {true, false, "(WorldModel) local matrix inverse error \n"},
        {false, true, "(WorldModel) real matrix inverse error\n"},
        {true, true,
         "(WorldModel) local matrix inverse error \n(WorldModel) real matrix inverse error\n"},
    };
    const VisionObject landmarks[] = {FLAG_1_R, GOAL_1_R, GOAL_2_R};
    for (const auto& c : cases)
    {
        const synthetic::Pose pose = {9.0f, 2.0f, 0.0f};
        // Reloading the field settings undoes the real positions that the previous case wrote
        // over.
        mModel->UpdatePlayFieldSettings();
        SeeLandmarks(pose, {FLAG_1_R, GOAL_1_R, GOAL_2_R});
        Me().rp = Vector3f(9.0f, 2.0f, BodyWalkingHeight);
        for (int k = 0; k < 3; ++k)
        {
            VisionSense& sense = mModel->mVisionSenseMap[landmarks[k]];
            if (c.localLine)
            {
                // Local readings stepping by (1, 2, 0.5) per landmark lie on one line.
                sense.localPos = Vector3f(1.0f + k, 2.0f + 2.0f * k, 0.5f + 0.5f * k);
            }
            if (c.realLine)
            {
                // Real positions 1, 2 and 3 m ahead of rp along field x also lie on one line.
                sense.realPos = Me().rp + Vector3f(1.0f + k, 0.0f, 0.0f);
            }
        }
        // With an identity start and 90 deg/s about z, the fallback gives the same one-step matrix
        // as the first gyroscope test.
        mModel->mRobotPartMatrixMap[PART_BODY].Identity();
        mModel->mGyroAngularVel = Vector3f(0.0f, 0.0f, 90.0f);
        // Being fallen keeps the particle filter from moving rp, as the next test shows, so the
        // torso position can be checked exactly against rp.
        mModel->SetFallState(true);
        mModel->UpdateRobotMatrix();
        EXPECT_EQ(TakeErrors(), c.log);
        const float gyro[3][3] = {{1, -0.0314159f, 0}, {0.0314159f, 1, 0}, {0, 0, 1}};
        ExpectRows(Torso(), gyro, 1e-6);
        ExpectNear(Torso().Pos(), Me().rp, 0);
    }
}

// srand fixes the random numbers the filter draws, so the run repeats the same way each time.
TEST_F(WorldModelLocalizeTest, AFallenRobotKeepsItsParticlesButSolvesItsRotation)
{
    std::srand(1);
    const synthetic::Pose pose = {9.0f, 2.0f, 30.0f};
    SeeLandmarks(pose, {FLAG_1_R, GOAL_1_R, GOAL_2_R});
    PlaceParticles(0.5f, 0.25f);
    Me().rp = Vector3f(9.0f, 2.0f, BodyWalkingHeight);
    // While fallen, the three-landmark solve still sets the rotation, but the particles and rp
    // stay where they were.
    mModel->SetFallState(true);
    mModel->UpdateRobotMatrix();
    for (const particle<float>& p : mModel->PFSelf.P)
    {
        ASSERT_EQ(p.x, 0.5f);
        ASSERT_EQ(p.y, 0.25f);
    }
    ExpectNear(Me().rp, Vector3f(9.0f, 2.0f, BodyWalkingHeight), 0);
    const zoro::Matrix expected = synthetic::TorsoMatrix(pose);
    EXPECT_NEAR(Torso()(0, 1), expected(0, 1), 1e-4);
    EXPECT_NEAR(Torso()(1, 1), expected(1, 1), 1e-4);
    // The robot faces along its y axis, so a pose turned 30 degrees gives a heading x of cos 30
    // degrees.
    EXPECT_NEAR(mModel->Rotation2D.x(), std::cos(30 * 0.017453292519943295), 1e-4);
}

// With no landmark seen, the filter only moves the particles from (1, 1). No weight changes, and
// rp becomes the moved estimate at walking height.
TEST_F(WorldModelLocalizeTest, AVisionCycleWithoutLandmarksOnlyMovesTheParticles)
{
    std::srand(2);
    SeeLandmarks(synthetic::Pose{0, 0, 0}, {});
    PlaceParticles(1.0f, 1.0f);
    mModel->UpdateRobotMatrix();
    EXPECT_NEAR(Me().rp.x(), 1.0163, 0.05);
    EXPECT_NEAR(Me().rp.y(), 0.9948, 0.05);
    EXPECT_EQ(Me().rp.z(), BodyWalkingHeight);
    EXPECT_EQ(Me().lp, Vector3f(0, 0, 0));
    for (double weight : mModel->PFSelf.w)
    {
        ASSERT_EQ(weight, 1.0);
    }
}

// Two sightings are enough to place the robot through the filter, within 0.3 m. The rotation still
// comes only from the zero gyroscope rate, so it stays exactly the identity.
TEST_F(WorldModelLocalizeTest, TwoLandmarksPlaceTheRobotButTheGyroscopeTurnsIt)
{
    std::srand(4);
    SeeLandmarks(synthetic::Pose{9.0f, 2.0f, 0.0f}, {FLAG_1_R, GOAL_1_R});
    PlaceParticles(9.0f, 2.0f);
    mModel->mRobotPartMatrixMap[PART_BODY].Identity();
    mModel->mGyroAngularVel = Vector3f(0.0f, 0.0f, 0.0f);
    mModel->UpdateRobotMatrix();
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ExpectRows(Torso(), identity, 0);
    ExpectNear(Torso().Pos(), Vector3f(9.0f, 2.0f, BodyWalkingHeight), 0.3);
    EXPECT_EQ(Torso().Pos(), Me().rp);
}

// The y column (0, 0, 1) has no field-plane part to scale to length 1, so the heading from before
// is kept.
TEST_F(WorldModelLocalizeTest, AnUprightYAxisKeepsTheLastHeading)
{
    zoro::Matrix& torso = mModel->mRobotPartMatrixMap[PART_BODY];
    // Turned a quarter about x: the y axis points up.
    torso.Set(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    mModel->Rotation2D = zoro::Vector2f(0.6f, 0.8f);
    mModel->UpdateRobotMatrix();
    EXPECT_EQ(mModel->Rotation2D, zoro::Vector2f(0.6f, 0.8f));
}

// A robot standing at (9, 2) facing field +x that sees F1R, G1R and G2R exactly on every second
// cycle is found from any start in nearly every run.
TEST_F(WorldModelLocalizeTest, AStandingRobotIsFoundFromExactReadings)
{
    const synthetic::Pose pose = {9.0f, 2.0f, 0.0f};
    synthetic::Sight sight;
    sight.landmarks = {FLAG_1_R, GOAL_1_R, GOAL_2_R};
    // One message with exact readings from the standing pose is reused on every cycle that sees.
    const std::string see = synthetic::See(pose, sight);
    const Vector3f still(0.0f, 0.0f, 0.0f);
    int found = 0;
    for (unsigned int seed = 1; seed <= 20; ++seed)
    {
        // Each seed links its own model under a different path, so runs share no state.
        const boost::shared_ptr<WorldModel> model =
            LinkModel(gServerPath + gTeamName + std::to_string(seed + 1) + "/worldmodel");
        model->UpdatePlayFieldSettings();
        std::srand(seed);
        // Scatter spreads the particles from the current rand seed, so each run starts from a
        // different guess.
        model->PFSelf.Scatter();
        float time = 10.0f;
        for (int cycle = 0; cycle < 80; ++cycle)
        {
            time += 0.02f;
            // There are 80 cycles of 0.02 s with no turning, and vision arrives on the 40 even
            // cycles.
            model->Update(synthetic::Message(time, still, cycle % 2 == 0 ? see : ""));
        }
        const zoro::Vector2f estimate = model->GetMyPos2f();
        found += (estimate - zoro::Vector2f(9.0f, 2.0f)).Length() < 0.3f ? 1 : 0;
        model->Unlink();
    }
    // The filter is random, so up to two of the 20 runs may end more than 0.3 m off.
    EXPECT_GE(found, 18);
    // Discards the log that the runs wrote, so the fixture does not see it as errors.
    ForgetLog();
}

} // namespace
