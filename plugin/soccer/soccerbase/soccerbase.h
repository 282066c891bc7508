#pragma once
// Map of the soccer plug-in (plugin/soccer), one folder per class:
//   soccertypes.h  TPlayMode, TTeamIndex, TGameHalf; free of the framework, shared with the agent
//   SoccerNode     a scene node that binds the transform it lies in
//   ObjectState    a soccer node with the names and IDs the vision reports
//   AgentState     a player's object state: team, number, battery, messages
//   Ball           the ball's transform, which stores kicks for its body
//   SoccerBase     the helpers below, with the process-wide caches of what they found
//   SoccerControlAspect  base of the match aspects below the game control server; recorders
//   BallStateAspect      last toucher, ball on the field, last valid position, goal
//   GameStateAspect      play mode and clocks, half, teams, uniforms, scores
//   GameStateItem        the game state as monitor predicates
//   SoccerRuleAspect     the referee
//
// SoccerBase: the static helpers through which the soccer plug-ins find their servers, the active
// scene and the ball, agents' states and bodies, and the "Soccer." settings; and the small rules
// on teams and play modes.
//
// Once found, the servers, the ball nodes and the agent states found by uniform number are kept
// until the plugins are torn down (owning references, never refreshed: a replaced ball node is
// not noticed). A failed lookup is tried again at the next call. The only entries dropped earlier
// are those of agent states that lost their parent.
//
// base is the node on whose behalf a helper looks: its core resolves paths, its log takes the
// failure lines (all at eError) and its name appears in them.
#include <soccer/soccertypes.h>
#include <zoro/aabb2.h>
#include <zoro/aabb3.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace dazozoziz
{
class Leaf;
}

namespace rizivu
{
class Body;
class ControlAspect;
class GameControlServer;
class Scene;
class SceneServer;
class SphereCollider;
class Transform;
} // namespace rizivu

class AgentState;
class Ball;
class GameStateAspect;
class SoccerRuleAspect;

class SoccerBase
{
public:
    typedef std::list<boost::shared_ptr<AgentState>> TAgentStateList;

    virtual ~SoccerBase();

    // Lookups by absolute path.
    static bool GetSceneServer(const dazozoziz::Leaf& base,
                               boost::shared_ptr<rizivu::SceneServer>& scene_server);
    static bool
    GetGameControlServer(const dazozoziz::Leaf& base,
                         boost::shared_ptr<rizivu::GameControlServer>& game_control_server);
    // Not cached.
    static bool GetGameState(const dazozoziz::Leaf& base,
                             boost::shared_ptr<GameStateAspect>& game_state);
    static bool GetSoccerRuleAspect(const dazozoziz::Leaf& base,
                                    boost::shared_ptr<SoccerRuleAspect>& soccer_rule_aspect);
    static boost::shared_ptr<rizivu::ControlAspect> GetControlAspect(const dazozoziz::Leaf& base,
                                                                     const std::string& name);

    // Lookups in the active scene.
    static bool GetActiveScene(const dazozoziz::Leaf& base,
                               boost::shared_ptr<rizivu::Scene>& active_scene);
    static bool GetBall(const dazozoziz::Leaf& base, boost::shared_ptr<Ball>& ball);
    static bool GetBallBody(const dazozoziz::Leaf& base, boost::shared_ptr<rizivu::Body>& body);
    static bool GetBallCollider(const dazozoziz::Leaf& base,
                                boost::shared_ptr<rizivu::SphereCollider>& sphere);

    // Lookups around an agent.
    static bool GetTransformParent(const dazozoziz::Leaf& base,
                                   boost::shared_ptr<rizivu::Transform>& transform_parent);
    // The descendant named "AgentState", at any depth, if it is one; no log line.
    static bool GetAgentState(const boost::shared_ptr<rizivu::Transform>& transform,
                              boost::shared_ptr<AgentState>& agent_state);
    static bool GetAgentState(const dazozoziz::Leaf& base,
                              boost::shared_ptr<AgentState>& agent_state);
    // The first Body below transform, at any depth.
    static bool GetAgentBody(const boost::shared_ptr<rizivu::Transform>& transform,
                             boost::shared_ptr<rizivu::Body>& agent_body);
    // The first direct Body child of base's transform parent.
    static bool GetBody(const dazozoziz::Leaf& base, boost::shared_ptr<rizivu::Body>& body);
    // Appends (never clears) the states of the game control server's agents in ascending id
    // order, of team idx or of both teams for TI_NONE; false only without a game control server.
    static bool GetAgentStates(const dazozoziz::Leaf& base, TAgentStateList& agentStates,
                               TTeamIndex idx = TI_NONE);
    // By team and uniform number; agentState is unchanged when there is none.
    static bool GetAgentState(const dazozoziz::Leaf& base, TTeamIndex idx, int unum,
                              boost::shared_ptr<AgentState>& agentState);
    static bool GetAgentBody(const dazozoziz::Leaf& base, TTeamIndex idx, int unum,
                             boost::shared_ptr<rizivu::Body>& agent_body);

    // Moves every body below the nearest Transform above agent_aspect so that agent_aspect's
    // world position lands at pos (m, world frame) and stops them; orientations are kept. Pass
    // the transform an agent state lies in, whose parent transform is the agent aspect.
    static bool MoveAgent(const boost::shared_ptr<rizivu::Transform>& agent_aspect,
                          const zoro::Vector3f& pos);
    // As MoveAgent, and turns the bodies about agent_aspect so that the first body below it ends
    // upright, turned angle degrees about the world z axis.
    static bool MoveAndRotateAgent(const boost::shared_ptr<rizivu::Transform>& agent_aspect,
                                   const zoro::Vector3f& pos, float angle);
    // The union of the world boxes of the direct scene-node children of the nearest Space above
    // base; the empty (inverted) box when there are none.
    static zoro::AABB3 GetAgentBoundingBox(const dazozoziz::Leaf& base);
    // The x-y union of the world boxes of every collider below that Space.
    static zoro::AABB2 GetAgentBoundingRect(const dazozoziz::Leaf& base);

    // Between the field frame and team ti's view, in either direction: (-x, -y, z) for TI_RIGHT,
    // pos unchanged for any other value.
    static zoro::Vector3f FlipView(const zoro::Vector3f& pos, TTeamIndex ti);
    // TI_NONE for every value but TI_LEFT and TI_RIGHT.
    static TTeamIndex OpponentTeam(TTeamIndex ti);
    // "unknown" for every value outside PM_BeforeKickOff..PM_FREE_KICK_RIGHT.
    static std::string PlayMode2Str(TPlayMode mode);

    // Reads the script variable "Soccer." + name at each call; value is unchanged when the
    // variable is missing or not of TYPE (a non-finite float counts as missing). TYPE is bool,
    // float or std::string.
    template <typename TYPE>
    static bool GetSoccerVar(const dazozoziz::Leaf& base, const std::string& name, TYPE& value);

    // Empties every cache, the agent-state maps included: at the plugins' teardown, and in tests
    // between cases.
    static void ResetCaches();
};
