// The skill names are the node names under which start-up creates the skills, and the role values
// travel in say messages: both must keep their exact values in every switch set.
#include <tesmar3d/agent/common.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(SkillNames, ValuesOfEverySwitchSet)
{
    const std::pair<std::string, const char*> names[] = {
        {ACTION_TURN, "turn"},         {ACTION_KICK, "kick"},   {ACTION_SHOOT, "shoot"},
        {ACTION_WALK_TO, "walkto"},    {ACTION_SIDE_WALK, "sidewalk"},
        {ACTION_BLOCK, "block"},       {ACTION_GETUP, "getup"}, {ACTION_KEEPPOS, "keeppos"},
        {ACTION, "action"}};
    for (const auto& name : names)
    {
        EXPECT_EQ(name.first, name.second);
    }
#if TESMAR_HAS_KICKOFF
    EXPECT_EQ(ACTION_KICKOFF, "kickoff");
#endif
}

TEST(SkillNames, RoleValuesCarriedInSayMessages)
{
    EXPECT_EQ(NOROLE, 0);
    EXPECT_EQ(GK, 1);
    EXPECT_EQ(CAM, 7);
    EXPECT_EQ(CDM, 8);
    EXPECT_EQ(FF, 11);
    EXPECT_EQ(NUM_ROLES, 12u);
}
