// The zero-moment point from the foot readings, and the joint anchors without a local robot, on a
// linked model whose state the tests set directly.
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// Reuses the shared fixture unchanged. The tests write the model's fields directly and call single
// update steps.
class WorldModelBodyTest : public WorldModelFixture
{
};

TEST_F(WorldModelBodyTest, ZeroMomentPointFromTheTouchingFeet)
{
    struct Case
    {
        const char* name;
        Vector3f leftForce, leftCentre, rightForce, rightCentre;
        Vector3f leftFootPos; // the left foot's field position
        Vector2f expected;
    };
    // The origin is also the left-foot translation in every case but the last, so only that case
    // shifts the result.
    const Vector3f origin(0, 0, 0);
    const Vector3f left(0.1f, 0.05f, 0);
    const Vector3f right(0.1f, -0.05f, 0);
    // Weighted case: (10·0.05 + 30·(−0.05)) / 40 = −0.025, with x at 0.1. A 0.0005 force counts as
    // no contact, and no contact at all gives (−1000, −1000). Cancelling forces and an infinite
    // force both expect the midpoint (0.1, 0). The sideways force has no z part, so the right foot
    // alone decides. 3e38 + 1e38 exceeds the float maximum, yet the expected value is the exact
    // mean (3·0.05 − 1·0.05) / 4 = 0.025.
    const Case cases[] = {
        {"weighted by the vertical forces", Vector3f(0, 0, 10), left, Vector3f(0, 0, 30), right,
         origin, Vector2f(0.1f, -0.025f)},
        {"a left force below the threshold", Vector3f(0, 0, 0.0005f), left, Vector3f(0, 0, 20),
         right, origin, Vector2f(0.1f, -0.05f)},
        {"only the left foot", Vector3f(0, 0, 5), left, origin, right, origin,
         Vector2f(0.1f, 0.05f)},
        {"no foot", origin, left, origin, right, origin, Vector2f(-1000, -1000)},
        {"forces that cancel out", Vector3f(0, 0, 5), left, Vector3f(0, 0, -5), right, origin,
         Vector2f(0.1f, 0)},
        {"a sideways force touches but weighs nothing", Vector3f(3, 4, 0), left, Vector3f(0, 0, 20),
         right, origin, Vector2f(0.1f, -0.05f)},
        {"forces whose sum exceeds a float", Vector3f(0, 0, 3e38f), left, Vector3f(0, 0, 1e38f),
         right, origin, Vector2f(0.1f, 0.025f)},
        {"an infinite force", Vector3f(0, 0, INFINITY), left, Vector3f(0, 0, 20), right, origin,
         Vector2f(0.1f, 0)},
        {"the foot's translation counts", Vector3f(0, 0, 5), left, origin, right, Vector3f(1, 2, 0),
         Vector2f(1.1f, 2.05f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mModel->mLFForce = c.leftForce;
        mModel->mLFCenter = c.leftCentre;
        mModel->mRFForce = c.rightForce;
        mModel->mRFCenter = c.rightCentre;
        // Pos() is written through, so UpdateZMP sees this translation; the last case adds (1, 2)
        // to (0.1, 0.05).
        mModel->mRobotPartMatrixMap[PART_LFOOT].Pos() = c.leftFootPos;
        mModel->UpdateZMP();
        EXPECT_NEAR(mModel->mZMP.x(), c.expected.x(), 1e-5);
        EXPECT_NEAR(mModel->mZMP.y(), c.expected.y(), 1e-5);
    }
}

TEST_F(WorldModelBodyTest, WithoutATrainingServerTheAnchorsReadZero)
{
    // A stale entry placed before the setup, which must be gone afterwards.
    mModel->mJointAnchorMap[JID_HEAD_1].rel1 = Vector3f(0, 0.01f, 0.09f);
    ForgetLog();

    mModel->SetupJointAnchorMap();

    // Without a server at /sys/server/trainserver, the setup logs this one line and leaves the map
    // cleared rather than unchanged.
    EXPECT_EQ(TakeErrors(), "(WorldModel) ERROR: TrainServer not found\n");
    EXPECT_TRUE(mModel->mJointAnchorMap.empty());
    VisionSense& ball = mModel->mVisionSenseMap[BALL];
    ball.distance = 5;
    ball.theta = 0;
    ball.phi = 0;
    // With an empty anchor map, a ball at distance 5 with both angles zero is expected at (0, 5,
    // 0), straight along +y.
    mModel->vo_loc_num[BALL] = 1;
    mModel->receive_vision_info = true;
    mModel->CalculateVisionObjectLocalPos();
    EXPECT_NEAR(ball.localPos.x(), 0, 1e-5);
    EXPECT_NEAR(ball.localPos.y(), 5, 1e-5);
    EXPECT_NEAR(ball.localPos.z(), 0, 1e-5);
}

} // namespace
