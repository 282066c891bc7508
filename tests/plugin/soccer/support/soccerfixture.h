#pragma once
// A framework core for the soccer plug-in tests: the scene-graph, physics, game-control and
// soccer classes registered as the running system registers them, empty soccer caches before
// and after each test, and builders for a field, players and a ball placed as the scene files
// place them:
//   /usr/scene                                  the active scene, with "world" and "space"
//     AgentAspect<id>                           from the game control server's AgentConnect
//       space                                   the robot's Space
//         body                                  the torso part: Body "physics", a collider,
//           AgentState                          and the player's AgentState
//         <part>                                further parts: Body "physics" and a collider
//     Ball                                      Body "physics", SphereCollider "geometry"
// Trees are unlinked at the end, which breaks the references nodes hold to their ancestors.
#include "../../../lib/rizivu/support/scenefixture.h"

#include <soccer/soccertypes.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{
class AgentAspect;
class Body;
class GameControlServer;
class Scene;
class SceneServer;
class Space;
class Transform;
class World;
} // namespace rizivu

class AgentState;
class Ball;

// The soccer scene nodes under their bare class paths, in the order the plug-in lists them.
void RegisterSoccerClasses(dazozoziz::Core& core);
// "FixtureCreateEffector": a first effector for connected agents that accepts no command.
void RegisterFixtureCreateEffector(dazozoziz::Core& core);

class SoccerFixture : public SceneFixture
{
protected:
    struct Player
    {
        boost::shared_ptr<rizivu::AgentAspect> aspect;
        boost::shared_ptr<rizivu::Space> space;
        boost::shared_ptr<rizivu::Transform> torso;
        boost::shared_ptr<rizivu::Body> torsoBody;
        boost::shared_ptr<AgentState> state;
    };

    SoccerFixture();
    ~SoccerFixture() override;

    // "/sys/server/scene" with the active scene "/usr/scene" and its world and space.
    void MakeField();
    // "/sys/server/gamecontrol", whose agents get a harmless first effector.
    boost::shared_ptr<rizivu::GameControlServer> MakeGameControlServer();

    // Connects agent id and builds its robot: the torso at torsoPos (m, world frame) with its
    // AgentState. Needs the field and the game control server.
    Player AddPlayer(int id, TTeamIndex team, int unum, const zoro::Vector3f& torsoPos);
    // A further part of player's robot at pos (m, world frame); its body.
    boost::shared_ptr<rizivu::Body> AddPart(const Player& player, const std::string& name,
                                            const zoro::Vector3f& pos);
    // "Ball" below the active scene at pos (m), radius 0.042 m, 0.026 kg.
    boost::shared_ptr<Ball> AddBall(const zoro::Vector3f& pos);

    // One physics step of the active scene, which also refreshes world placements and boxes.
    void Step(float deltaTime = 0.02f);

    // Defines the script variable Soccer.<name> as the Ruby expression value.
    void DefineSoccerVar(const std::string& name, const std::string& value);

    boost::shared_ptr<rizivu::SceneServer> mSceneServer;
    boost::shared_ptr<rizivu::Scene> mScene;
    boost::shared_ptr<rizivu::World> mWorld;
    boost::shared_ptr<rizivu::Space> mSpace;
    boost::shared_ptr<rizivu::GameControlServer> mGameControl;

private:
    // A transform at pos below parent with a body and a box collider: one rigid robot part.
    boost::shared_ptr<rizivu::Transform>
    AddRigidPart(const boost::shared_ptr<dazozoziz::Leaf>& parent, const std::string& name,
                 const zoro::Vector3f& pos);
};
