// The match vocabulary on its own: this file includes nothing of the framework, as the agent
// includes it, and its binary links nothing of the framework either.
#include <soccer/soccertypes.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

static_assert(sizeof(TPlayMode) == 4 && sizeof(TTeamIndex) == 4 && sizeof(TGameHalf) == 4,
              "the enumerations are 32-bit");

TEST(SoccerTypesTest, ValuesAreTheWireValues)
{
    EXPECT_EQ(PM_BeforeKickOff, 0);
    EXPECT_EQ(PM_CORNER_KICK_LEFT, 6);
    EXPECT_EQ(PM_GameOver, 12);
    EXPECT_EQ(PM_FREE_KICK_RIGHT, 16);
    EXPECT_EQ(PM_NONE, 17);
    EXPECT_EQ(TI_NONE, 0);
    EXPECT_EQ(TI_LEFT, 1);
    EXPECT_EQ(TI_RIGHT, 2);
    EXPECT_EQ(GH_NONE, 0);
    EXPECT_EQ(GH_FIRST, 1);
    EXPECT_EQ(GH_SECOND, 2);
}

} // namespace
