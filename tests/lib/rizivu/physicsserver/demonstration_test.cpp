// The local simulation end to end: a ball dropped on the ground through the scene server's step.
#include "physicstest.h"

#include <rizivu/physicsserver/planecollider.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>

using zoro::Vector3f;

namespace
{

// Sets gravity of -9.81 along z, a ground plane at z = 0, and a sphere body "ball" starting at (0,
// 0, 1).
class DemonstrationTest : public PhysicsTest
{
protected:
    DemonstrationTest()
    {
        Call(*mWorld, "setGravity", {0.0f, 0.0f, -9.81f});
        boost::shared_ptr<rizivu::PlaneCollider> ground =
            Add<rizivu::PlaneCollider>(mScene, "rizivu/PlaneCollider", "ground");
        EXPECT_TRUE(IsTrue(Call(*ground, "setParams", {0.0f, 0.0f, 1.0f, 0.0f})));
        mBall = AddSphereBody(Vector3f(0, 0, 1), 1, 0.1f, "ball");
    }

    // The z coordinate of the ball's centre.
    float Height() const { return mBall->GetPosition()[2]; }

    boost::shared_ptr<rizivu::Body> mBall;
};

TEST_F(DemonstrationTest, ABallBouncesAndComesToRest)
{
    float time = 0;
    float firstContact = -1;
    float highestAfterContact = 0;
    // Runs 250 steps of 0.02 s, five seconds in all.
    while (time < 5.0f)
    {
        mServer->Update(0.02f);
        time += 0.02f;
        // Contact is counted once the centre is within 0.01 of the 0.1 rest height.
        if (firstContact < 0 && Height() < 0.1f + 0.01f)
        {
            firstContact = time;
        }
        if (firstContact >= 0)
        {
            highestAfterContact = std::max(highestAfterContact, Height());
        }
        // The contact joints of a step are gone once it ends.
        ASSERT_EQ(0, dBodyGetNumJoints(mBall->GetODEBody()));
    }
    // Free fall over 0.9 m takes sqrt(2 * 0.9 / 9.81), about 0.43 s, which is under the 0.6 s
    // bound.
    EXPECT_GT(firstContact, 0);
    EXPECT_LT(firstContact, 0.6f);
    // The ball must bounce back above 0.4 before it settles.
    EXPECT_GT(highestAfterContact, 0.4f);
    EXPECT_NEAR(0.1f, Height(), 0.005f);
    EXPECT_LT(mBall->GetVelocity().Length(), 0.05f);
    EXPECT_EQ("", TakeErrors());
}

// Each cycle runs three pre-physics and physics passes, then one post-physics pass.
TEST_F(DemonstrationTest, ContactJointsNeverPileUpOverSplitSteps)
{
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        for (int step = 0; step < 3; ++step)
        {
            mServer->PrePhysicsUpdate(0.02f);
            mServer->PhysicsUpdate(0.02f);
            // Between passes the ball holds at most one contact joint, so the joints do not add
            // up.
            ASSERT_LE(dBodyGetNumJoints(mBall->GetODEBody()), 1);
        }
        mServer->PostPhysicsUpdate();
        // The post-physics pass removes the contact joints.
        ASSERT_EQ(0, dBodyGetNumJoints(mBall->GetODEBody()));
    }
    EXPECT_NEAR(0.1f, Height(), 0.01f);
    EXPECT_EQ("", TakeErrors());
}

} // namespace
