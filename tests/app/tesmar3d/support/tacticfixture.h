#pragma once
// The tactics beside a world model and a team model, as the agent's start-up builds them: the
// class registered in the agent's class namespace and the node linked at
// "/sys/server/tesmar1/tactic". Player 1 of the left team stands with every other player far
// away; tests place the agent, the ball and the players in field coordinates and the fixture
// keeps their torso-frame positions consistent with the agent's pose.
#include "oppmodelfixture.h"

#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/skill/walkto.h>

#include <zoro/vector2.h>

#include <boost/shared_ptr.hpp>

#include <string>

class TacticFixture : public OppModelFixture
{
protected:
    TacticFixture();

    // The agent at me (field), facing heading degrees from the field's +x axis. Call before
    // placing anything else: the torso-frame positions follow the pose at placing time.
    void Stand(const zoro::Vector2f& me, float heading);
    // Field position; the torso-frame position follows.
    void PlaceBall(const zoro::Vector2f& field);
    void PlaceOpponent(int n, const zoro::Vector2f& field);
    void PlaceTeammate(int n, const zoro::Vector2f& field);
    // The torso-frame position only, as vision reports it.
    void SeeLocal(VisionObject vo, const zoro::Vector2f& local);
    // Flags and goal posts from their field positions.
    void SeeLandmarks();
    // Clears the arrival at the kicking spot and the kick-in flag, both kept across cycles and
    // tests, through the behaviour that clears them.
    void ClearApproachFlags();

    // The parameter of a pair of that name, read back with its exact type; a pair of another
    // name or type fails the test. Every walk of the tactics is torso-frame with no heading.
    static WalkToParam WalkOf(const ActionPair& pair);
    static float FloatOf(const ActionPair& pair, const std::string& name);
    static int IntOf(const ActionPair& pair, const std::string& name);
    // Same name and same parameter.
    static void ExpectSamePair(const ActionPair& actual, const ActionPair& expected);

    boost::shared_ptr<Tactic> mTactic;
};
