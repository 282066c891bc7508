// The cycle-indexed ring: slots wrap for negative cycles, and a slot vouches only for the cycle
// that wrote it.
#include <tesmar3d/agent/timeddata.h>

#include <gtest/gtest.h>

namespace
{

typedef TimedDataArray<float, 20> Ring;

TEST(TimedDataArrayTest, IndexWrapsBothWays)
{
    const int cases[][2] = {{0, 0}, {19, 19}, {20, 0}, {41, 1}, {-1, 19}, {-20, 0}, {-21, 19}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Ring::Index(c[0]), c[1]) << "cycle " << c[0];
    }
}

TEST(TimedDataArrayTest, DataIsKnownOnlyForTheStoredCycle)
{
    Ring ring;
    ring.Setdata(2.5f, 5);
    EXPECT_TRUE(ring.IsDataKnown(5));
    EXPECT_FALSE(ring.IsDataKnown(25)); // same slot, other cycle
    EXPECT_FALSE(ring.IsDataKnown(-15));
    EXPECT_FALSE(ring.IsDataKnown(6));
    EXPECT_EQ(ring.Data(5), 2.5f);
    EXPECT_EQ(ring.TimedData(25).time, 5);

    ring.Setdata(4.0f, 25); // overwrites the slot
    EXPECT_FALSE(ring.IsDataKnown(5));
    EXPECT_EQ(ring.Data(25), 4.0f);
    EXPECT_EQ(ring.TimedData(7).time, -2); // never written
}

} // namespace
