// The world model fed by the local simulation's own perception text, cycle after cycle: what the
// text says is what the model holds, and its estimates stay finite.
#include "percepts.h"
#include "robottables.h"
#include "support/agentloopfixture.h"

#include <tesmar3d/agent/common.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

bool Finite(const zoro::Vector3f& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// The three numbers after tag in the FRP predicate of foot, as written in text.
zoro::Vector3f FootReading(const std::string& text, const std::string& foot, const std::string& tag)
{
    // Every failed read answers this all-NaN vector.
    const zoro::Vector3f none(NAN, NAN, NAN);
    const std::string start = "(FRP (n " + foot + ")";
    // Only the first occurrence is read; the test checks that there is exactly one.
    const std::size_t predicate = text.find(start);
    if (predicate == std::string::npos)
    {
        return none;
    }
    // The next predicate's name starts with "F".
    const std::size_t next = text.find('F', predicate + start.size());
    // A tag found beyond the next "F" belongs to another predicate and counts as missing; when no
    // "F" follows, next is npos and any tag found is accepted.
    const std::size_t at = text.find("(" + tag + " ", predicate + start.size());
    if (at == std::string::npos || at > next)
    {
        return none;
    }
    // Skips "(", the tag and the space: for tag "f" the cursor starts three characters after at.
    const char* cursor = text.c_str() + at + tag.size() + 2;
    float values[3];
    for (float& value : values)
    {
        char* end = nullptr;
        // strtof skips leading spaces, so "0.00 0.00 22.61" gives one number per pass.
        value = std::strtof(cursor, &end);
        if (end == cursor)
        {
            return none;
        }
        cursor = end;
    }
    // Exactly three numbers and then ")" are accepted; a fourth number leaves the cursor on a
    // space, and the read fails.
    return *cursor == ')' ? zoro::Vector3f(values[0], values[1], values[2]) : none;
}

typedef AgentLoopFixture WorldModelLoopTest;

TEST_F(WorldModelLoopTest, TheModelHoldsWhatTheLocalSimulationReports)
{
    ASSERT_TRUE(mImported);
    EXPECT_EQ("", TakeErrors());
    const char* const landmarks[] = {"F1L", "F1R", "F2L", "F2R", "G1L", "G1R", "G2L", "G2R", "B"};
    int visionCycles = 0;
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        SCOPED_TRACE(cycle);
        const std::string text = Cycle();
        for (const JointRow& row : Joints())
        {
            const JointID id = mModel->mJointIDMap.at(row.perceptor);
            // The model parses the same two-decimal text, so exact equality with the text's angle
            // is expected, not closeness to the simulation's angle.
            EXPECT_FLOAT_EQ(HingeAngle(text, row.perceptor), mModel->GetHingeJointSense(id).angle)
                << row.perceptor;
        }
        ASSERT_EQ(1, Count(text, "(FRP (n lf)"));
        ASSERT_EQ(1, Count(text, "(FRP (n rf)"));
        EXPECT_EQ(FootReading(text, "lf", "f"), mModel->mLFForce);
        EXPECT_EQ(FootReading(text, "rf", "f"), mModel->mRFForce);
        // Vision does not come every cycle, so landmark counts are checked only when the model
        // reports vision, and at least one such cycle must occur.
        if (mModel->receive_vision_info)
        {
            ++visionCycles;
            for (int vo = FLAG_1_L; vo <= BALL; ++vo)
            {
                // A landmark counts as seen when the text names it followed by a polar reading;
                // the model must then hold exactly one location for it.
                const bool named = Count(text, std::string("(") + landmarks[vo] + " (pol") > 0;
                EXPECT_EQ(named ? 1 : 0, mModel->vo_loc_num[vo]) << landmarks[vo];
            }
            // Only agent 1 is connected, so no teammate or opponent part may hold a location.
            for (int vo = TEAMMATE_1_HEAD; vo <= OPPONENT_11_RF; ++vo)
            {
                EXPECT_EQ(0, mModel->vo_loc_num[vo]) << vo;
            }
        }
        // The estimates must stay finite in every cycle, not only at the end.
        ASSERT_TRUE(Finite(mModel->mBallState.rp) && Finite(mModel->mBallState.rv));
        ASSERT_TRUE(Finite(mModel->GetRobotPartPos(PART_BODY)));
        ASSERT_TRUE(std::isfinite(mModel->Rotation2D.x()) && std::isfinite(mModel->Rotation2D.y()));
        for (const ObjectStates& player : mModel->mPlayerStateMap)
        {
            ASSERT_TRUE(Finite(player.rp));
        }
    }
    EXPECT_GT(visionCycles, 0);
}

} // namespace
