#include "walkfixture.h"

#include <allocationcounter.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using WalkHeapTest = WalkFixture;

// A walk that goes on step after step, replanning once a step, keeps no heap blocks.
TEST_F(WalkHeapTest, LongWalkKeepsTheLiveHeapSteady)
{
    MatchStartPose();
    std::int64_t after1000 = 0;
    for (int cycle = 1; cycle <= 30000; ++cycle)
    {
        Step();
        if (cycle == 1000)
        {
            ASSERT_EQ(mWalk->mPhase, Walk::NORMAL_STEP);
            after1000 = allocationcounter::Live();
        }
    }
    EXPECT_EQ(allocationcounter::Live(), after1000);
    EXPECT_EQ(mWalk->mPhase, Walk::NORMAL_STEP);
    EXPECT_GT(mWalk->mTotalStep, 4000);
}

} // namespace
