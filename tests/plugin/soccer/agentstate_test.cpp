// A player's state: its number read from script text, its battery and its rationed hearing.
#include "support/soccerfixture.h"

#include <soccer/agentstate/agentstate.h>
#include <soccer/objectstate/objectstate.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

class AgentStateTest : public SoccerFixture
{
protected:
    // Every test starts from a freshly created AgentState.
    AgentStateTest() : state(New<AgentState>("AgentState")) {}

    // This is the ID string of the state's default part, which setID changes.
    std::string Id() const { return state->GetID(ObjectState::PT_Default); }

    boost::shared_ptr<AgentState> state;
};

TEST_F(AgentStateTest, ANewStateWearsNumberZero)
{
    EXPECT_EQ(state->GetUniformNumber(), 0);
    EXPECT_EQ(Id(), "0");
    EXPECT_EQ(state->GetTeamIndex(), TI_NONE);
    EXPECT_EQ(state->GetBattery(), 100);
    EXPECT_EQ(state->GetTemperature(), 23);
    state->SetTemperature(50);
    // The temperature still reads 23 after SetTemperature(50).
    EXPECT_EQ(state->GetTemperature(), 23);
}

TEST_F(AgentStateTest, ScriptSetIdReadsTheLeadingNumber)
{
    // Each case gives the text passed to setID, together with the uniform number and the ID
    // expected afterwards.
    struct Case
    {
        const char* text;
        int number;
        const char* id;
    };
    // A leading number that is read in range sets both the number and the verbatim ID; for example
    // "7abc" gives 7 and "7abc". If no digits are read, as with "abc", the number becomes 0. For
    // empty or blank text the number stays 5. Out of range, the number is clamped to the int
    // limits. In these last three cases the ID is left at "5".
    const Case cases[] = {
        {"7", 7, "7"},
        {"7abc", 7, "7abc"},
        {" 7", 7, " 7"},
        {"-3", -3, "-3"},
        {"abc", 0, "5"},
        {"", 5, "5"},
        {"  ", 5, "5"},
        {"99999999999", 2147483647, "5"},
        {"-99999999999", -2147483647 - 1, "5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // The number is reset to 5 before each case, so the expected ID "5" always comes from this
        // reset and never from the previous case.
        state->SetUniformNumber(5);
        // setID is called through the script interface with a std::string argument, and it returns
        // true in every case.
        EXPECT_TRUE(IsTrue(Call(*state, "setID", {std::string(c.text)})));
        EXPECT_EQ(state->GetUniformNumber(), c.number);
        EXPECT_EQ(Id(), c.id);
    }
}

TEST_F(AgentStateTest, ABatteryNeverGoesBelowZero)
{
    // A reduction succeeds and subtracts only when the battery holds at least the requested
    // amount. Asking for 80 of 70 fails and leaves the battery at 70, while taking exactly 70
    // reaches 0.
    EXPECT_TRUE(state->ReduceBattery(30));
    EXPECT_EQ(state->GetBattery(), 70);
    EXPECT_FALSE(state->ReduceBattery(80));
    EXPECT_EQ(state->GetBattery(), 70);
    EXPECT_TRUE(state->ReduceBattery(70));
    EXPECT_EQ(state->GetBattery(), 0);
}

TEST_F(AgentStateTest, EachSideHearsOneMessagePerTwoQueries)
{
    std::string msg;
    float direction = 0;
    state->AddMessage("first", 10, true);
    state->AddMessage("second", 20, true); // no capacity left: dropped
    EXPECT_TRUE(state->GetMessage(msg, direction, true));
    EXPECT_EQ(msg, "first");
    EXPECT_EQ(direction, 10);
    // The slot that was read is now empty, so the next query finds no message.
    EXPECT_FALSE(state->GetMessage(msg, direction, true));
    state->AddMessage("third", 30, true); // two queries gave the capacity back
    EXPECT_TRUE(state->GetMessage(msg, direction, true));
    EXPECT_EQ(msg, "third");
    EXPECT_EQ(direction, 30);

    // The opponents' side has its own capacity and slot.
    state->AddMessage("theirs", -40, false);
    EXPECT_TRUE(state->GetMessage(msg, direction, false));
    EXPECT_EQ(msg, "theirs");
    EXPECT_EQ(direction, -40);
    EXPECT_FALSE(state->GetMessage(msg, direction, false));
}

TEST_F(AgentStateTest, TheOwnMessageReadsOnce)
{
    std::string msg;
    // Reading with nothing stored returns false.
    EXPECT_FALSE(state->GetSelfMessage(msg));
    state->AddSelfMessage("mine");
    EXPECT_TRUE(state->GetSelfMessage(msg));
    EXPECT_EQ(msg, "mine");
    // A successful read consumes the message, so a second read returns false.
    EXPECT_FALSE(state->GetSelfMessage(msg));
}

} // namespace
