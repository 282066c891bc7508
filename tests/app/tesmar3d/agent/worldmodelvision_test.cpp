// Torso-frame positions of vision readings and the fill-ins for unseen objects, on a linked model
// whose readings, head angles, anchors and torso pose the tests set directly.
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

using zoro::Vector3f;

// Helpers write straight into the model's maps and flags, so each test sets exactly the inputs the
// vision code reads and nothing else; the model behind mModel is fresh for each test but is shared
// by all cases of one test.
class WorldModelVisionTest : public WorldModelFixture
{
protected:
    // A reading of this cycle's vision message.
    void See(VisionObject vo, double distance, double theta, double phi)
    {
        VisionSense& sense = mModel->mVisionSenseMap[vo];
        sense.distance = distance;
        sense.theta = theta;
        sense.phi = phi;
        // A count of 1 makes CalculateVisionObjectLocalPos treat the object as seen; a record
        // written without See, as FLAG_2_R's below, is left as it is.
        mModel->vo_loc_num[vo] = 1;
        // While this flag is false, CalculateVisionObjectLocalPos leaves every position as the
        // last vision cycle left it, as OnlyVisionCyclesAndSeenObjectsChange checks.
        mModel->receive_vision_info = true;
    }

    void SetHead(float neck, float head)
    {
        // Angles are in degrees: 90 in the cases below is a quarter turn, and the neck turns a
        // reading like theta does while the head turns it like phi.
        mModel->mHingeJointSenseMap[JID_HEAD_1].angle = neck;
        mModel->mHingeJointSenseMap[JID_HEAD_2].angle = head;
    }

    // The torso at (9, 2, 0.3431), its forward axis along the field's +x.
    void PlaceTorso()
    {
        // The rows hold the rotation and the last column the position, so field = R * local + t:
        // local +y maps to field +x and local +x to field -y, and a field point p comes back as
        // local (t.y - p.y, p.x - t.x, p.z - t.z).
        mModel->TorsoFrameMat.Set(0, 1, 0, 9, -1, 0, 0, 2, 0, 0, 1, 0.3431f, 0, 0, 0, 1);
    }

    VisionSense& Sense(VisionObject vo) { return mModel->mVisionSenseMap[vo]; }
    Vector3f LocalPos(VisionObject vo) { return Sense(vo).localPos; }

    void FillIn()
    {
        // The field positions are updated first because the local positions of unseen objects are
        // then read from them.
        mModel->TryToUpdateUnvisiableObjectRealPos();
        mModel->TryToGetUnvisiableObjectLocalPos();
    }

    static void ExpectNear(const Vector3f& actual, const Vector3f& expected,
                           double tolerance = 1e-5)
    {
        // Each component is compared on its own, so a failure names the axis that is off.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
        }
    }

    // Exact equality on purpose: a filled-in record must be a plain copy of its source, not a
    // position computed again.
    static void ExpectSameRecord(const VisionSense& actual, const VisionSense& expected)
    {
        EXPECT_EQ(actual.distance, expected.distance);
        EXPECT_EQ(actual.theta, expected.theta);
        EXPECT_EQ(actual.phi, expected.phi);
        EXPECT_EQ(actual.localPos, expected.localPos);
        EXPECT_EQ(actual.realPos, expected.realPos);
    }
};

TEST_F(WorldModelVisionTest, ReadingsTurnThroughNeckThenHead)
{
    struct Case
    {
        float neck, head;
        double distance, theta, phi;
        Vector3f expected;
    };
    // Theta turns the reading about z from +y toward -x, and phi lifts it toward +z; the last case
    // leans the neck against theta and the head against phi, so the reading lands back on +y.
    const Case cases[] = {
        {0, 0, 5, 0, 0, Vector3f(0, 5, 0)},
        {0, 0, 5, 90, 0, Vector3f(-5, 0, 0)},
        {0, 0, 5, 0, 90, Vector3f(0, 0, 5)},
        {0, 0, 5, 180, 0, Vector3f(0, -5, 0)},
        {90, 0, 5, 0, 0, Vector3f(-5, 0, 0)},
        {0, 90, 5, 0, 0, Vector3f(0, 0, 5)},
        // Only the head matrix on the left brings this back onto +y.
        {20, -10, 3, -20, 10, Vector3f(0, 3, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "neck " << c.neck << " head " << c.head << " theta "
                                        << c.theta << " phi " << c.phi);
        SetHead(c.neck, c.head);
        See(BALL, c.distance, c.theta, c.phi);
        mModel->CalculateVisionObjectLocalPos();
        ExpectNear(LocalPos(BALL), c.expected);
    }
}

TEST_F(WorldModelVisionTest, AnchorOffsetsCarryTheCameraToTheTorso)
{
    // The anchors add up to the camera's offset from the torso: at rest 0.09 + 0.065 + 0.005 =
    // 0.16 up, plus HEAD_1's 0.01 along y, which is why the first case expects (0, 5.01, 0.16).
    mModel->mJointAnchorMap[JID_HEAD_1].rel1 = Vector3f(0, 0.01f, 0.09f);
    mModel->mJointAnchorMap[JID_HEAD_2].rel1 = Vector3f(0, 0, 0.065f);
    mModel->mJointAnchorMap[JID_HEAD_2].rel2 = Vector3f(0, 0, 0.005f);
    struct Case
    {
        float neck, head;
        Vector3f expected;
    };
    // In the head-90 case HEAD_2's rel2 (0, 0, 0.005) turns onto -y, so y is 0.01 - 0.005 = 0.005
    // and z is 5 + 0.09 + 0.065 = 5.155.
    const Case cases[] = {
        {0, 0, Vector3f(0, 5.01f, 0.16f)},
        {90, 0, Vector3f(-5, 0.01f, 0.16f)},
        // The head's own offset turns with the head, the neck's part with the neck only.
        {0, 90, Vector3f(0, 0.005f, 5.155f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "neck " << c.neck << " head " << c.head);
        SetHead(c.neck, c.head);
        See(FLAG_1_L, 5, 0, 0);
        mModel->CalculateVisionObjectLocalPos();
        ExpectNear(LocalPos(FLAG_1_L), c.expected);
    }

    // A sideways part of HEAD_2's rel1 shows that the neck turns it: at neck 90 its 0.02 along y
    // lands on -x, giving -5.02, while HEAD_1's 0.01 stays on y.
    mModel->mJointAnchorMap[JID_HEAD_2].rel1 = Vector3f(0, 0.02f, 0.065f);
    SetHead(90, 0);
    mModel->CalculateVisionObjectLocalPos();
    ExpectNear(LocalPos(FLAG_1_L), Vector3f(-5.02f, 0.01f, 0.16f));
}

TEST_F(WorldModelVisionTest, MissingAnchorsReadZeroAndAreCreated)
{
    See(BALL, 5, 0, 0);
    mModel->CalculateVisionObjectLocalPos();
    ExpectNear(LocalPos(BALL), Vector3f(0, 5, 0));
    // Reading the anchors inserts zeroed entries for both head joints, so a model with no anchors
    // sees from the torso's origin.
    EXPECT_EQ(mModel->mJointAnchorMap.count(JID_HEAD_1), 1u);
    EXPECT_EQ(mModel->mJointAnchorMap.count(JID_HEAD_2), 1u);
    EXPECT_EQ(mModel->mJointAnchorMap[JID_HEAD_2].rel2, Vector3f(0, 0, 0));
}

TEST_F(WorldModelVisionTest, OnlyVisionCyclesAndSeenObjectsChange)
{
    See(BALL, 5, 0, 0);
    // FLAG_2_R is given only a position, never a reading, so it does not count as seen.
    Sense(FLAG_2_R).localPos = Vector3f(7, 7, 7);
    mModel->CalculateVisionObjectLocalPos();
    EXPECT_EQ(LocalPos(FLAG_2_R), Vector3f(7, 7, 7));

    // A message without vision: the readings of the last one stay, and so do their positions.
    mModel->receive_vision_info = false;
    // The head angle and the distance both change here, yet the ball's position must still be the
    // one from the vision cycle.
    SetHead(45, 30);
    Sense(BALL).distance = 9;
    mModel->CalculateVisionObjectLocalPos();
    ExpectNear(LocalPos(BALL), Vector3f(0, 5, 0));
}

TEST_F(WorldModelVisionTest, UnseenPartsTakeTheFirstSeenPartOfTheirRobot)
{
    PlaceTorso();
    See(OPPONENT_1_HEAD, 5.39, 20, 3);
    See(OPPONENT_1_LF, 5.4, 21, -2);
    Sense(OPPONENT_1_HEAD).realPos = Vector3f(4, 6, 0.5f);
    Sense(OPPONENT_1_LF).realPos = Vector3f(4.1f, 6, 0.05f);
    See(OPPONENT_2_RF, 2, -30, -5);
    Sense(OPPONENT_2_RF).realPos = Vector3f(1, 1, 0);
    mModel->CalculateVisionObjectLocalPos();
    // The copies are taken after the local positions have been computed, so the comparisons below
    // include localPos as well as realPos.
    const VisionSense head = Sense(OPPONENT_1_HEAD);
    const VisionSense foot = Sense(OPPONENT_1_LF);
    const VisionSense onlyFoot = Sense(OPPONENT_2_RF);

    FillIn();

    // LF is seen as well, but the unseen parts copy HEAD's whole record, the first part of the
    // robot's range; LF keeps its own.
    for (VisionObject vo : {OPPONENT_1_HEAD, OPPONENT_1_LLA, OPPONENT_1_RLA, OPPONENT_1_RF})
    {
        SCOPED_TRACE(vo);
        ExpectSameRecord(Sense(vo), head);
    }
    ExpectSameRecord(Sense(OPPONENT_1_LF), foot);
    // Opponent 2 has only its right foot seen, so every part from HEAD through RF gets that foot's
    // record.
    for (int vo = OPPONENT_2_HEAD; vo <= OPPONENT_2_RF; ++vo)
    {
        SCOPED_TRACE(vo);
        ExpectSameRecord(Sense(static_cast<VisionObject>(vo)), onlyFoot);
    }
}

TEST_F(WorldModelVisionTest, AnUnseenRobotSitsAtItsHeadsFieldPosition)
{
    PlaceTorso();
    See(FLAG_1_L, 10, 0, 0);
    // RF's own (3, 3, 3) must be overwritten: with one landmark seen, every part of an unseen
    // robot takes HEAD's field position.
    Sense(TEAMMATE_3_HEAD).realPos = Vector3f(-4.5016f, -2.006f, 0.3431f);
    Sense(TEAMMATE_3_RF).realPos = Vector3f(3, 3, 3);

    FillIn();

    for (int vo = TEAMMATE_3_HEAD; vo <= TEAMMATE_3_RF; ++vo)
    {
        SCOPED_TRACE(vo);
        ExpectNear(Sense(static_cast<VisionObject>(vo)).realPos,
                   Vector3f(-4.5016f, -2.006f, 0.3431f));
        // Traced through the torso pose: p - t = (-13.5016, -4.006, 0), so local = (4.006,
        // -13.5016, 0).
        ExpectNear(LocalPos(static_cast<VisionObject>(vo)), Vector3f(4.006f, -13.5016f, 0), 1e-4);
    }
}

TEST_F(WorldModelVisionTest, TwoLandmarksPlaceUnseenLandmarksAndBallThroughTheTorsoPose)
{
    PlaceTorso();
    See(FLAG_1_L, 10, 0, 0);
    See(GOAL_1_L, 8, 10, 0);
    Sense(FLAG_2_R).realPos = Vector3f(15, 10, 0);
    Sense(BALL).realPos = Vector3f(10, 1, 0.042f);
    // A step is given on purpose: with two landmarks seen it must not be applied, and the
    // positions come from the field positions instead.
    mModel->SuccedGetingStepSize = true;
    mModel->mLastStepSize = Vector3f(0.1f, 0, 0);

    FillIn();

    // FLAG_2_R: (15, 10, 0) - (9, 2, 0.3431) = (6, 8, -0.3431), so local = (-8, 6, -0.3431); the
    // ball gives (1, -1, -0.3011) and so (1, 1, -0.3011).
    ExpectNear(LocalPos(FLAG_2_R), Vector3f(-8, 6, -0.3431f));
    ExpectNear(LocalPos(BALL), Vector3f(1, 1, -0.3011f));
}

TEST_F(WorldModelVisionTest, WithFewLandmarksUnseenObjectsFollowTheLastStep)
{
    struct Case
    {
        Vector3f step;
        Vector3f once;
        Vector3f twice;
    };
    // The step's x and y are taken away and then the point turns by z degrees about the vertical:
    // (1, 2) - (0, 0.16) = (1, 1.84), turned 10 degrees gives (0.6653, 1.9857); z stays 0.4.
    const Case cases[] = {
        {Vector3f(0.1f, 0, 0), Vector3f(0.9f, 2, 0.4f), Vector3f(0.8f, 2, 0.4f)},
        {Vector3f(0, 0.16f, 10), Vector3f(0.66530f, 1.98569f, 0.4f),
         Vector3f(0.33817f, 1.91348f, 0.4f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "step " << c.step.x() << " " << c.step.y() << " " << c.step.z());
        // Each case calls See again, which sets receive_vision_info back to true after the case
        // before cleared it; FLAG_1_L is the only landmark seen.
        See(FLAG_1_L, 10, 0, 0);
        Sense(FLAG_2_R).localPos = Vector3f(1, 2, 0.4f);
        Sense(BALL).localPos = Vector3f(1, 2, 0.4f);
        mModel->SuccedGetingStepSize = true;
        mModel->mLastStepSize = c.step;

        FillIn();
        ExpectNear(LocalPos(FLAG_2_R), c.once);
        ExpectNear(LocalPos(BALL), c.once);

        // The next cycle brings no vision, and the step still counts as new.
        mModel->receive_vision_info = false;
        FillIn();
        ExpectNear(LocalPos(FLAG_2_R), c.twice);

        // With no new step, a cycle without vision changes nothing.
        mModel->SuccedGetingStepSize = false;
        FillIn();
        ExpectNear(LocalPos(FLAG_2_R), c.twice);
    }
}

} // namespace
