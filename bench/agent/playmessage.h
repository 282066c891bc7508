#pragma once
// Perception messages of open play for the agent's benchmarks: player 5 of the left team, its
// joints and feet, and at the chosen cycles vision of the landmarks, the ball and two players and
// a teammate's say message.
#include <string>

namespace playmessage
{

struct Rhythm
{
    int seeEvery;  // vision on the cycles that divide by it
    int hearEvery; // a heard message on those cycles; 0 for none
};

// The message at time seconds (cycles of 0.02 s); full false leaves only the time and game state.
std::string PlayMessage(double seconds, bool full, const Rhythm& rhythm);

} // namespace playmessage
