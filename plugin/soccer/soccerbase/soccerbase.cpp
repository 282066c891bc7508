/*
 * Gives the soccer plug-ins one static set of lookups: servers and control aspects by absolute
 * path, the ball's nodes below the active scene, and agent states and bodies found around a node
 * or by team and uniform number. It also moves, turns and bounds an agent's bodies. Each lookup
 * that keeps its result stores it in the single Caches object returned by GetCaches, so later
 * calls skip the search, while a failed lookup stores nothing and is repeated at the next call.
 * GetAgentState fills the agent-state maps lazily from the list GetAgentStates builds, and
 * ResetCaches swaps in an empty Caches. Failures go to the base node's error log and come back as
 * false or an empty pointer.
 */
#include <soccer/soccerbase/soccerbase.h>

#include <dazozoziz/core.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/ball/ball.h>
#include <soccer/gamestateaspect/gamestateaspect.h>
#include <soccer/soccerruleaspect/soccerruleaspect.h>
#include <zoro/matrix.h>

#include <boost/pointer_cast.hpp>

#include <map>
#include <ostream>

namespace
{

const char* const gSceneServerPath = "/sys/server/scene";
const char* const gGameControlPath = "/sys/server/gamecontrol";
// Ends in a slash, so GetGameState, GetSoccerRuleAspect and GetControlAspect append the bare
// aspect name, as in /sys/server/gamecontrol/GameStateAspect.
const char* const gControlAspectPrefix = "/sys/server/gamecontrol/";
// Prepended by GetSoccerVar, so the name BallRecorder reads the script variable
// Soccer.BallRecorder.
const char* const gSoccerVarPrefix = "Soccer.";

// One state per uniform number: the first match GetAgentState's scan finds for that number.
typedef std::map<int, boost::shared_ptr<AgentState>> TAgentStateMap;

// A node of the active scene and the scene it was looked for in; each lookup keeps its own.
template <class T> struct SceneNodeCache
{
    boost::shared_ptr<rizivu::Scene> scene;
    boost::shared_ptr<T> node;
};

// Every cache of the helpers, process-wide and owning. Destroyed at exit, after the framework:
// what it still holds must die without core, log or engine objects.
struct Caches
{
    boost::shared_ptr<rizivu::SceneServer> sceneServer;             // GetActiveScene
    boost::shared_ptr<rizivu::GameControlServer> gameControlServer; // GetGameControlServer
    // Filled through GetGameControlServer, which also fills gameControlServer on the way, so once
    // found both hold the same server; only ResetCaches clears them, together.
    boost::shared_ptr<rizivu::GameControlServer> gameCtrl;          // GetAgentStates
    SceneNodeCache<Ball> ball;
    SceneNodeCache<rizivu::Body> ballBody;
    SceneNodeCache<rizivu::SphereCollider> ballCollider;
    TAgentStateMap agentStateMapLeft;  // by uniform number
    TAgentStateMap agentStateMapRight; // by uniform number
};

// A function-local static, built on the first call from any helper, so it exists before first use
// whatever order other files initialise their statics in.
Caches& GetCaches()
{
    static Caches caches;
    return caches;
}

// The error stream of base's log; every failure line in this file goes through it.
dazozoziz::LogServer& Error(const dazozoziz::Leaf& base)
{
    return base.GetLog()->Error();
}

// The ball's nodes: found once below the active scene's path (the scene cached on the way) and
// kept. missingBefore and missingAfter frame base's name in the line for a node not found.
template <class T>
bool GetBallNode(const dazozoziz::Leaf& base, SceneNodeCache<T>& cache, const char* path,
                 const char* missingBefore, const char* missingAfter, boost::shared_ptr<T>& node)
{
    // Only the node is tested: once found it is returned without checking that it still lies in
    // the active scene.
    if (!cache.node)
    {
        // A scene found earlier is reused even when the node was missing below it, so a later call
        // searches that same scene again.
        if (!cache.scene && !SoccerBase::GetActiveScene(base, cache.scene))
        {
            Error(base) << "(SoccerBase) ERROR: " << base.GetName()
                        << ", could not get active scene." << std::endl;
            return false;
        }
        // path is appended to the scene's full path as given. The cast yields empty both when no
        // node exists there and when the node is of another class, and both cases give the same
        // error line.
        cache.node =
            boost::dynamic_pointer_cast<T>(base.GetCore()->Get(cache.scene->GetFullPath() + path));
        if (!cache.node)
        {
            Error(base) << missingBefore << base.GetName() << missingAfter << std::endl;
            return false;
        }
    }
    node = cache.node;
    return true;
}

// Only the two real teams have a map. TI_NONE or any other value gives nullptr, and GetAgentState
// then fails without a log line.
TAgentStateMap* AgentStateMap(TTeamIndex idx)
{
    switch (idx)
    {
    case TI_LEFT:
        return &GetCaches().agentStateMapLeft;
    case TI_RIGHT:
        return &GetCaches().agentStateMapRight;
    default:
        return nullptr;
    }
}

// The steps that moving and turning share: every body below the nearest Transform above
// agent_aspect. caller names the helper in the failure lines.
bool ListAgentBodies(const boost::shared_ptr<rizivu::Transform>& agent_aspect, const char* caller,
                     dazozoziz::Leaf::TLeafList& bodies)
{
    // The nearest Transform above agent_aspect, not agent_aspect itself, is the root whose bodies
    // get listed.
    boost::shared_ptr<rizivu::Transform> parent =
        agent_aspect->FindParentSupportingClass<rizivu::Transform>().lock();
    if (!parent)
    {
        Error(*agent_aspect) << "(" << caller << ") ERROR: can't get parent node." << std::endl;
        return false;
    }
    // Bodies nested at any depth below that root are collected, so nested parts move along with
    // the rest.
    parent->ListChildrenSupportingClass<rizivu::Body>(bodies, true, false);
    if (bodies.empty())
    {
        Error(*agent_aspect) << "(" << caller << ") ERROR: agent aspect doesn't have "
                             << "children of type Body" << std::endl;
        return false;
    }
    return true;
}

// Zeroing both velocities makes each moved body start at rest instead of keeping the motion it had
// before the jump.
void PlaceBody(rizivu::Body& body, const zoro::Vector3f& pos)
{
    const zoro::Vector3f zero(0, 0, 0);
    body.SetPosition(pos);
    body.SetVelocity(zero);
    body.SetAngularVelocity(zero);
}

// The nearest Space above base, with the line both bounding helpers write when there is none.
boost::shared_ptr<rizivu::Space> GetAgentSpace(const dazozoziz::Leaf& base)
{
    boost::shared_ptr<rizivu::Space> space = base.FindParentSupportingClass<rizivu::Space>().lock();
    if (!space)
    {
        Error(base) << "(GetAgentBoundingBox) ERROR: can't get parent node." << std::endl;
    }
    return space;
}

void LogNoBoundedChildren(const dazozoziz::Leaf& base)
{
    Error(base) << "(GetAgentBoundingBox) ERROR: space object doesn't have any"
                << " children of type BaseNode." << std::endl;
}

} // namespace

SoccerBase::~SoccerBase() = default;

bool SoccerBase::GetSceneServer(const dazozoziz::Leaf& base,
                                boost::shared_ptr<rizivu::SceneServer>& scene_server)
{
    // Not cached here; GetActiveScene keeps the result in its own slot.
    scene_server =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(base.GetCore()->Get(gSceneServerPath));
    if (!scene_server)
    {
        Error(base) << "Error: (SoccerBase: " << base.GetName() << ") scene server not found."
                    << std::endl;
        return false;
    }
    return true;
}

bool SoccerBase::GetGameControlServer(
    const dazozoziz::Leaf& base, boost::shared_ptr<rizivu::GameControlServer>& game_control_server)
{
    // A reference into the cache, so the lookup below fills it in place. An empty result leaves it
    // empty, and the next call looks again.
    boost::shared_ptr<rizivu::GameControlServer>& cached = GetCaches().gameControlServer;
    if (!cached)
    {
        cached = boost::dynamic_pointer_cast<rizivu::GameControlServer>(
            base.GetCore()->Get(gGameControlPath));
    }
    if (!cached)
    {
        Error(base) << "Error: (SoccerBase: " << base.GetName() << " found no GameControlServer"
                    << std::endl;
        return false;
    }
    game_control_server = cached;
    return true;
}

bool SoccerBase::GetGameState(const dazozoziz::Leaf& base,
                              boost::shared_ptr<GameStateAspect>& game_state)
{
    game_state = boost::dynamic_pointer_cast<GameStateAspect>(
        base.GetCore()->Get(std::string(gControlAspectPrefix) + "GameStateAspect"));
    if (!game_state)
    {
        Error(base) << "Error: (SoccerBase: " << base.GetName() << ") found no GameStateAspect"
                    << std::endl;
        return false;
    }
    return true;
}

bool SoccerBase::GetSoccerRuleAspect(const dazozoziz::Leaf& base,
                                     boost::shared_ptr<SoccerRuleAspect>& soccer_rule_aspect)
{
    soccer_rule_aspect = boost::dynamic_pointer_cast<SoccerRuleAspect>(
        base.GetCore()->Get(std::string(gControlAspectPrefix) + "SoccerRuleAspect"));
    if (!soccer_rule_aspect)
    {
        // The text log readers know, without a closing bracket.
        Error(base) << "Error: (SoccerBase: " << base.GetName() << " found no SoccerRuleAspect"
                    << std::endl;
        return false;
    }
    return true;
}

boost::shared_ptr<rizivu::ControlAspect> SoccerBase::GetControlAspect(const dazozoziz::Leaf& base,
                                                                      const std::string& name)
{
    // Finds any ControlAspect under the game control server by its bare name. On failure the empty
    // pointer is still returned after the log line, so callers must test it.
    boost::shared_ptr<rizivu::ControlAspect> aspect =
        boost::dynamic_pointer_cast<rizivu::ControlAspect>(
            base.GetCore()->Get(gControlAspectPrefix + name));
    if (!aspect)
    {
        Error(base) << "ERROR: (SoccerBase: " << base.GetName() << ") found no ControlAspect "
                    << name << std::endl;
    }
    return aspect;
}

bool SoccerBase::GetActiveScene(const dazozoziz::Leaf& base,
                                boost::shared_ptr<rizivu::Scene>& active_scene)
{
    boost::shared_ptr<rizivu::SceneServer>& sceneServer = GetCaches().sceneServer;
    // GetSceneServer writes its own line when it fails, so a missing scene server gives two lines.
    if (!sceneServer && !GetSceneServer(base, sceneServer))
    {
        Error(base) << "(SoccerBase) ERROR: " << base.GetName() << ", could not get SceneServer"
                    << std::endl;
        return false;
    }
    // The active scene is asked for at each call and never cached here, so a scene switch is
    // followed. The ball caches instead keep the scene they first saw.
    active_scene = sceneServer->GetActiveScene();
    if (!active_scene)
    {
        Error(base) << "ERROR: (SoccerBase: " << base.GetName()
                    << ", SceneServer reports no active scene" << std::endl;
        return false;
    }
    return true;
}

bool SoccerBase::GetBall(const dazozoziz::Leaf& base, boost::shared_ptr<Ball>& ball)
{
    // Each ball helper has its own cache and scene, so a successful GetBall says nothing about
    // whether GetBallBody or GetBallCollider will succeed.
    return GetBallNode(base, GetCaches().ball, "Ball",
                       "(SoccerBase) ERROR: ", ", found no ball node", ball);
}

bool SoccerBase::GetBallBody(const dazozoziz::Leaf& base, boost::shared_ptr<rizivu::Body>& body)
{
    return GetBallNode(base, GetCaches().ballBody, "Ball/physics",
                       "(SoccerBase) ERROR: ", ", found no ball body node", body);
}

bool SoccerBase::GetBallCollider(const dazozoziz::Leaf& base,
                                 boost::shared_ptr<rizivu::SphereCollider>& sphere)
{
    return GetBallNode(base, GetCaches().ballCollider, "Ball/geometry",
                       "(SoccerBase) ERROR:", ", Ball got no SphereCollider node", sphere);
}

bool SoccerBase::GetTransformParent(const dazozoziz::Leaf& base,
                                    boost::shared_ptr<rizivu::Transform>& transform_parent)
{
    // lock turns the weak result into an owning pointer, which is empty when base has no Transform
    // ancestor.
    transform_parent = base.FindParentSupportingClass<rizivu::Transform>().lock();
    if (!transform_parent)
    {
        Error(base) << "Error: (SoccerBase: " << base.GetName()
                    << ") parent node is not derived from TransformNode" << std::endl;
        return false;
    }
    return true;
}

bool SoccerBase::GetAgentState(const boost::shared_ptr<rizivu::Transform>& transform,
                               boost::shared_ptr<AgentState>& agent_state)
{
    agent_state = boost::dynamic_pointer_cast<AgentState>(transform->GetChild("AgentState", true));
    return static_cast<bool>(agent_state);
}

bool SoccerBase::GetAgentState(const dazozoziz::Leaf& base,
                               boost::shared_ptr<AgentState>& agent_state)
{
    boost::shared_ptr<rizivu::Transform> parent;
    // Short-circuits: a missing transform parent writes a log line, but a missing AgentState below
    // it does not.
    return GetTransformParent(base, parent) && GetAgentState(parent, agent_state);
}

bool SoccerBase::GetAgentBody(const boost::shared_ptr<rizivu::Transform>& transform,
                              boost::shared_ptr<rizivu::Body>& agent_body)
{
    agent_body = transform->FindChildSupportingClass<rizivu::Body>(true);
    if (!agent_body)
    {
        Error(*transform) << "(SoccerBase) ERROR: " << transform->GetName()
                          << " node has no Body child" << std::endl;
        return false;
    }
    return true;
}

bool SoccerBase::GetBody(const dazozoziz::Leaf& base, boost::shared_ptr<rizivu::Body>& body)
{
    boost::shared_ptr<rizivu::Transform> parent;
    // GetTransformParent already logs, so this failure writes two lines.
    if (!GetTransformParent(base, parent))
    {
        Error(base) << "(SoccerBase) ERROR: no transform parent "
                    << "found in GetBody()" << std::endl;
        return false;
    }
    // false limits the search to direct children, unlike GetAgentBody, which searches at any
    // depth.
    body = parent->FindChildSupportingClass<rizivu::Body>(false);
    if (!body)
    {
        // Without a line feed: the line stays open until the next priority change.
        Error(base) << "ERROR: (SoccerBase: " << base.GetName()
                    << ") parent node has no Body child.";
        return false;
    }
    return true;
}

bool SoccerBase::GetAgentStates(const dazozoziz::Leaf& base, TAgentStateList& agentStates,
                                TTeamIndex idx)
{
    boost::shared_ptr<rizivu::GameControlServer>& gameCtrl = GetCaches().gameCtrl;
    if (!gameCtrl && !GetGameControlServer(base, gameCtrl))
    {
        Error(base) << "(SoccerBase) ERROR: can't get "
                    << "GameControlServer" << std::endl;
        return false;
    }
    rizivu::GameControlServer::TAgentAspectList aspects;
    gameCtrl->GetAgentAspectList(aspects);
    for (const boost::shared_ptr<rizivu::AgentAspect>& aspect : aspects)
    {
        boost::shared_ptr<AgentState> state;
        // Each aspect is passed as a Transform. Aspects with no AgentState below them are skipped
        // without a log line.
        if (GetAgentState(aspect, state) && (idx == TI_NONE || state->GetTeamIndex() == idx))
        {
            agentStates.push_back(state);
        }
    }
    return true;
}

bool SoccerBase::GetAgentState(const dazozoziz::Leaf& base, TTeamIndex idx, int unum,
                               boost::shared_ptr<AgentState>& agentState)
{
    TAgentStateMap* map = AgentStateMap(idx);
    if (!map)
    {
        return false;
    }
    TAgentStateMap::iterator entry = map->find(unum);
    if (entry != map->end())
    {
        // A cached state whose parent link has expired has been unlinked from the scene. It is
        // dropped, and the scan below looks for a current one with the same number.
        if (!entry->second->GetParent().expired())
        {
            agentState = entry->second;
            return true;
        }
        Error(base) << "(SoccerBase) WARNING: "
                    << "AgentState has invalid parent! "
                    << "The agent probably disconnected, removing from map." << std::endl;
        map->erase(entry);
    }
    // A full scan runs whenever the number is not cached: the first request for left number 7
    // walks every agent, and later requests return the stored match at once. The scan's own result
    // is ignored, so without a game control server states stays empty and the call returns false.
    TAgentStateList states;
    GetAgentStates(base, states, idx);
    for (const boost::shared_ptr<AgentState>& state : states)
    {
        // The first state with that number wins, so a duplicate number on the same team is never
        // reached.
        if (state->GetUniformNumber() == unum)
        {
            (*map)[unum] = state;
            agentState = state;
            return true;
        }
    }
    return false;
}

bool SoccerBase::GetAgentBody(const dazozoziz::Leaf& base, TTeamIndex idx, int unum,
                              boost::shared_ptr<rizivu::Body>& agent_body)
{
    boost::shared_ptr<AgentState> state;
    boost::shared_ptr<rizivu::Transform> parent;
    // Goes from the state to the transform it lies in, then to the first Body at any depth below
    // that transform. Any missing link ends the chain with false.
    return GetAgentState(base, idx, unum, state) && GetTransformParent(*state, parent) &&
           GetAgentBody(parent, agent_body);
}

bool SoccerBase::MoveAgent(const boost::shared_ptr<rizivu::Transform>& agent_aspect,
                           const zoro::Vector3f& pos)
{
    // Read once, before any body moves, so every body shifts by the same vector. For example, with
    // the agent at (1, 2, 0.5), a body at (1.1, 2, 0.3) and pos (-3, 0, 0.5), that body lands at
    // (-2.9, 0, 0.3).
    const zoro::Vector3f agentPos = agent_aspect->GetWorldTransform().Pos();
    dazozoziz::Leaf::TLeafList bodies;
    if (!ListAgentBodies(agent_aspect, "MoveAgent", bodies))
    {
        return false;
    }
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : bodies)
    {
        // Only Body leaves were listed, so each leaf really is a Body for this cast.
        rizivu::Body& body = static_cast<rizivu::Body&>(*leaf);
        PlaceBody(body, body.GetPosition() - agentPos + pos);
    }
    return true;
}

bool SoccerBase::MoveAndRotateAgent(const boost::shared_ptr<rizivu::Transform>& agent_aspect,
                                    const zoro::Vector3f& pos, float angle)
{
    const zoro::Vector3f agentPos = agent_aspect->GetWorldTransform().Pos();
    dazozoziz::Leaf::TLeafList bodies;
    boost::shared_ptr<rizivu::Body> agentBody;
    // agentBody lies below agent_aspect, while the bodies moved lie below its parent Transform;
    // agentBody's orientation alone decides the turn.
    if (!ListAgentBodies(agent_aspect, "MoveAndRotateAgent", bodies) ||
        !GetAgentBody(agent_aspect, agentBody))
    {
        return false;
    }
    // M turns the agent's body from its present orientation to the upright one facing angle.
    zoro::Matrix inverse = agentBody->GetRotation();
    inverse.InvertRotationMatrix();
    zoro::Matrix turn;
    // Converts degrees to radians: 90 becomes about 1.5708, a quarter turn about z.
    turn.RotationZ(static_cast<float>(angle * 0.017453292519943295));
    // Applied to the agent body's rotation, m gives exactly turn. If the agent body is already
    // upright, m equals turn.
    const zoro::Matrix m = turn * inverse;
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : bodies)
    {
        rizivu::Body& body = static_cast<rizivu::Body&>(*leaf);
        // Computed from the body's old rotation before the body is changed. Every body's offset
        // from the agent is turned by the same m, so the agent keeps its shape around pos.
        const zoro::Matrix rotation = m * body.GetRotation();
        PlaceBody(body, m.Rotate(body.GetPosition() - agentPos) + pos);
        body.SetRotation(rotation);
    }
    return true;
}

zoro::AABB3 SoccerBase::GetAgentBoundingBox(const dazozoziz::Leaf& base)
{
    zoro::AABB3 box;
    boost::shared_ptr<rizivu::Space> space = GetAgentSpace(base);
    if (!space)
    {
        return box;
    }
    dazozoziz::Leaf::TLeafList nodes;
    space->ListChildrenSupportingClass<rizivu::BaseNode>(nodes, false, false);
    if (nodes.empty())
    {
        LogNoBoundedChildren(base);
        return box;
    }
    // Each child's world box widens the result, so a single child gives exactly its own box.
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : nodes)
    {
        box.Encapsulate(static_cast<rizivu::BaseNode&>(*leaf).GetWorldBoundingBox());
    }
    return box;
}

zoro::AABB2 SoccerBase::GetAgentBoundingRect(const dazozoziz::Leaf& base)
{
    zoro::AABB2 rect;
    boost::shared_ptr<rizivu::Space> space = GetAgentSpace(base);
    if (!space)
    {
        return rect;
    }
    dazozoziz::Leaf::TLeafList colliders;
    space->ListChildrenSupportingClass<rizivu::Collider>(colliders, true, false);
    if (colliders.empty())
    {
        LogNoBoundedChildren(base);
        return rect;
    }
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : colliders)
    {
        // Projecting only the min and max corners is enough for an axis-aligned box. A box from
        // (0, 0, 0) to (1, 2, 3) widens the rect to cover (0, 0) to (1, 2).
        const zoro::AABB3& box = static_cast<rizivu::Collider&>(*leaf).GetWorldBoundingBox();
        rect.Encapsulate(box.minVec.x(), box.minVec.y());
        rect.Encapsulate(box.maxVec.x(), box.maxVec.y());
    }
    return rect;
}

zoro::Vector3f SoccerBase::FlipView(const zoro::Vector3f& pos, TTeamIndex ti)
{
    if (ti == TI_RIGHT)
    {
        // Applying it twice gives pos back; (3, -1, 0.2) becomes (-3, 1, 0.2) and back again.
        return zoro::Vector3f(-pos.x(), -pos.y(), pos.z());
    }
    return pos;
}

TTeamIndex SoccerBase::OpponentTeam(TTeamIndex ti)
{
    switch (ti)
    {
    case TI_LEFT:
        return TI_RIGHT;
    case TI_RIGHT:
        return TI_LEFT;
    default:
        return TI_NONE;
    }
}

std::string SoccerBase::PlayMode2Str(TPlayMode mode)
{
    // Two spellings, as the server writes them.
    static const char* const names[] = {"BeforeKickOff",    "KickOff_Left",      "KickOff_Right",
                                        "PlayOn",           "KickIn_Left",       "KickIn_Right",
                                        "corner_kick_left", "corner_kick_right", "goal_kick_left",
                                        "goal_kick_right",  "offside_left",      "offside_right",
                                        "GameOver",         "Goal_Left",         "Goal_Right",
                                        "free_kick_left",   "free_kick_right"};
    const int value = static_cast<int>(mode);
    // names is indexed by the mode's value itself, so entry i must spell the mode whose value is
    // i, and PM_FREE_KICK_RIGHT may not exceed 16, the last index. Adding a mode needs both the
    // bound and the array changed.
    if (value < PM_BeforeKickOff || value > PM_FREE_KICK_RIGHT)
    {
        return "unknown";
    }
    return names[value];
}

template <typename TYPE>
bool SoccerBase::GetSoccerVar(const dazozoziz::Leaf& base, const std::string& name, TYPE& value)
{
    if (!base.GetCore()->GetScriptServer()->GetVariable(gSoccerVarPrefix + name, value))
    {
        // The line shows name without the Soccer. prefix, though the prefixed variable is the one
        // read.
        Error(base) << "ERROR: (SoccerBase: " << base.GetName() << ") soccer variable '" << name
                    << "' not found" << std::endl;
        return false;
    }
    return true;
}

// The template body lives only in this file, so only these three types link; another TYPE needs
// its own line here.
template bool SoccerBase::GetSoccerVar<bool>(const dazozoziz::Leaf&, const std::string&, bool&);
template bool SoccerBase::GetSoccerVar<float>(const dazozoziz::Leaf&, const std::string&, float&);
template bool SoccerBase::GetSoccerVar<std::string>(const dazozoziz::Leaf&, const std::string&,
                                                    std::string&);

void SoccerBase::ResetCaches()
{
    // Assigning a fresh Caches releases every owning reference held so far, both maps included.
    // Each helper then searches again at its next call.
    GetCaches() = Caches();
}
