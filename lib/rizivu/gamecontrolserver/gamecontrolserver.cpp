/*
 * Keeps the agents of the simulation in a map from agent id to the AgentAspect created for that
 * agent under the active scene. Configuration comes first, through the script functions defined at
 * the bottom: the parser, the class path of each new aspect's first effector, and control aspects
 * added as children. Parse turns an agent's text into predicates, asks that agent's aspect for the
 * effector named by each predicate, and collects the actions the effectors return. Removal can be
 * queued with pushDisappearedAgent and happens at the next Update, which then updates every
 * ControlAspect child with the step's delta time.
 */
#include <rizivu/gamecontrolserver/gamecontrolserver.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <ostream>

namespace rizivu
{

GameControlServer::GameControlServer() : mExit(false) {}

GameControlServer::~GameControlServer() = default;

bool GameControlServer::InitParser(const std::string& parserName)
{
    // The cast turns an object of another class into an empty pointer, so that case fails just
    // like a failed creation.
    mParser = boost::dynamic_pointer_cast<BaseParser>(GetCore()->New(parserName));
    if (!mParser)
    {
        GetLog()->Error() << "ERROR: (GameControlServer::InitParser) Unable to create "
                          << parserName << std::endl;
        return false;
    }
    return true;
}

void GameControlServer::InitEffector(const std::string& effectorName)
{
    // The class path is only stored and not checked here. Each later AgentConnect reads it, so
    // agents that connected before this call keep the effector they were initialised with.
    mCreateEffector = effectorName;
}

bool GameControlServer::InitControlAspect(const std::string& aspectName)
{
    boost::shared_ptr<ControlAspect> aspect =
        boost::dynamic_pointer_cast<ControlAspect>(GetCore()->New(aspectName));
    if (!aspect)
    {
        GetLog()->Error() << "ERROR: (GameControlServer::InitControlAspect) Unable to create "
                          << aspectName << std::endl;
        return false;
    }
    // Named by its class path, so that "/sys/server/gamecontrol/" + that path finds it.
    aspect->SetName(aspectName);
    // As a child, the aspect is found by the ControlAspect listing in Update, which is how it gets
    // its per-step updates.
    AddChildReference(aspect);
    return true;
}

boost::shared_ptr<BaseParser> GameControlServer::GetParser()
{
    return mParser;
}

boost::shared_ptr<Scene> GameControlServer::GetActiveScene()
{
    // The scene server is looked up by path on every call rather than kept. Either missing piece
    // is logged here, so callers only need to test for an empty result.
    boost::shared_ptr<SceneServer> sceneServer =
        boost::dynamic_pointer_cast<SceneServer>(GetCore()->Get("/sys/server/scene"));
    if (!sceneServer)
    {
        GetLog()->Error() << "ERROR: (GameControlServer) SceneServer not found." << std::endl;
        return boost::shared_ptr<Scene>();
    }
    boost::shared_ptr<Scene> scene = sceneServer->GetActiveScene();
    if (!scene)
    {
        GetLog()->Error() << "ERROR: (GameControlServer) SceneServer reports no active scene"
                          << std::endl;
    }
    return scene;
}

bool GameControlServer::AgentConnect(int id)
{
    // A second connect with an id that is already in the map is refused and leaves the existing
    // aspect untouched.
    if (mAgentMap.find(id) != mAgentMap.end())
    {
        return false;
    }
    GetLog()->Normal() << "(GameControlServer) a new agent connected (id: " << id << ")"
                       << std::endl;

    boost::shared_ptr<Scene> scene = GetActiveScene();
    if (!scene)
    {
        GetLog()->Error() << "(GameControlServer) ERROR: Got no active scene from the "
                             "SceneServer to create the AgentAspect in."
                          << std::endl;
        return false;
    }

    boost::shared_ptr<AgentAspect> aspect =
        boost::dynamic_pointer_cast<AgentAspect>(GetCore()->New("rizivu/AgentAspect"));
    if (!aspect)
    {
        GetLog()->Error() << "ERROR: (GameControlServer) cannot create new AgentAspect"
                          << std::endl;
        return false;
    }
    // Agent id 3 gives the node name "AgentAspect3". Ids are unique in the map, so live aspects do
    // not share a name.
    aspect->SetName("AgentAspect" + std::to_string(id));
    scene->AddChildReference(aspect);
    // The aspect is recorded before Init runs, so the agent counts as connected whatever Init
    // returns.
    mAgentMap[id] = aspect;
    scene->SetModified(true);

    // A failing Init leaves the aspect connected: the agent is known, only its first effector
    // is missing.
    return aspect->Init(mCreateEffector, id);
}

boost::shared_ptr<ActionObject::TList> GameControlServer::Parse(int id,
                                                                const std::string& text) const
{
    // An unknown id and a missing parser both give an empty pointer, which callers have to tell
    // apart from an empty but valid list.
    TAgentMap::const_iterator agent = mAgentMap.find(id);
    if (agent == mAgentMap.end())
    {
        GetLog()->Error() << "ERROR: (GameControlServer::Parse) Parse called with unknown agent id "
                          << id << std::endl;
        return boost::shared_ptr<ActionObject::TList>();
    }
    if (!mParser)
    {
        GetLog()->Error() << "ERROR: (GameControlServer::Parse) No parser registered." << std::endl;
        return boost::shared_ptr<ActionObject::TList>();
    }

    boost::shared_ptr<PredicateList> predicates = mParser->Parse(text);
    boost::shared_ptr<ActionObject::TList> actions(new ActionObject::TList());
    const boost::shared_ptr<AgentAspect>& aspect = agent->second;
    // The robot below the aspect may have changed since the last command.
    aspect->UpdateEffectorMap();

    for (PredicateList::TList::const_iterator predicate = predicates->begin();
         predicate != predicates->end(); ++predicate)
    {
        // Effectors are found by predicate name. A predicate without one is skipped with a
        // warning, and the rest of the message is still handled: a message of two predicates where
        // only the first has an effector yields a list of one action.
        boost::shared_ptr<Effector> effector = aspect->GetEffector(predicate->name);
        if (!effector)
        {
            GetLog()->Warning()
                << "(GameControlServer::Parse) No effector registered for predicate "
                << predicate->name << std::endl;
            continue;
        }
        // An effector that refuses the predicate has said why itself.
        boost::shared_ptr<ActionObject> action = effector->GetActionObject(*predicate);
        if (action)
        {
            actions->push_back(action);
        }
    }
    return actions;
}

bool GameControlServer::AgentDisappear(int id)
{
    TAgentMap::iterator agent = mAgentMap.find(id);
    if (agent == mAgentMap.end())
    {
        GetLog()->Error()
            << "ERROR: (GameControlServer) AgentDisappear called for unknown agent id " << id
            << std::endl;
        return false;
    }

    // Without an active scene the aspect is not detached from the tree. The agent is still dropped
    // from the map, and the call still reports success.
    boost::shared_ptr<Scene> scene = GetActiveScene();
    if (scene)
    {
        // The aspect's children are unlinked first, then the aspect leaves its parent, and the
        // scene is flagged as changed, as on connect.
        agent->second->UnlinkChildren();
        agent->second->Unlink();
        scene->SetModified(true);
    }
    else
    {
        GetLog()->Error() << "ERROR: (GameControlServer) failed to remove AgentAspect for agent id "
                          << id << std::endl;
    }

    mAgentMap.erase(agent);
    GetLog()->Debug() << "(GameControlServer) An agent disconnected (id: " << id << ")"
                      << std::endl;
    return true;
}

void GameControlServer::pushDisappearedAgent(int id)
{
    mDisappearedAgent.push_back(id);
}

void GameControlServer::Update(float deltaTime)
{
    // Taken out first, so that ids pushed while agents are removed wait for the next update.
    std::vector<int> disappeared;
    disappeared.swap(mDisappearedAgent);
    for (std::vector<int>::const_iterator id = disappeared.begin(); id != disappeared.end(); ++id)
    {
        AgentDisappear(*id);
    }

    TLeafList aspects;
    // The listing is filtered by ControlAspect, which lets the static cast below skip a runtime
    // check.
    ListChildrenSupportingClass<ControlAspect>(aspects, false, false);
    for (TLeafList::const_iterator aspect = aspects.begin(); aspect != aspects.end(); ++aspect)
    {
        boost::static_pointer_cast<ControlAspect>(*aspect)->Update(deltaTime);
    }
}

boost::shared_ptr<AgentAspect> GameControlServer::GetAgentAspect(int id)
{
    TAgentMap::const_iterator agent = mAgentMap.find(id);
    if (agent == mAgentMap.end())
    {
        return boost::shared_ptr<AgentAspect>();
    }
    return agent->second;
}

void GameControlServer::GetAgentAspectList(TAgentAspectList& aspectList)
{
    // Appends without clearing, so a list passed in that already holds aspects keeps them.
    for (TAgentMap::const_iterator agent = mAgentMap.begin(); agent != mAgentMap.end(); ++agent)
    {
        aspectList.push_back(agent->second);
    }
}

int GameControlServer::GetAgentCount() const
{
    return static_cast<int>(mAgentMap.size());
}

float GameControlServer::GetSenseInterval(int /*id*/)
{
    // The id is ignored: every agent gets the same fixed interval of 0.2, and the two latencies
    // below are likewise fixed at 0.1.
    return 0.2f;
}

float GameControlServer::GetSenseLatency(int /*id*/)
{
    return 0.1f;
}

float GameControlServer::GetActionLatency(int /*id*/)
{
    return 0.1f;
}

void GameControlServer::Quit()
{
    // Nothing in this class resets the flag, so once it is set, IsFinished stays true.
    mExit = true;
}

bool GameControlServer::IsFinished() const
{
    return mExit;
}

namespace
{

dazozoziz::GCValue initParser(GameControlServer* server, const dazozoziz::ParameterList& in)
{
    std::string name;
    // Each script function wants exactly one argument that ReadArguments can read as a string.
    // Anything else returns false without touching the server.
    if (in.GetSize() != 1 || !ReadArguments(in, name))
    {
        return dazozoziz::GCValue(false);
    }
    return dazozoziz::GCValue(server->InitParser(name));
}

dazozoziz::GCValue initEffector(GameControlServer* server, const dazozoziz::ParameterList& in)
{
    std::string name;
    if (in.GetSize() != 1 || !ReadArguments(in, name))
    {
        return dazozoziz::GCValue(false);
    }
    server->InitEffector(name);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue initControlAspect(GameControlServer* server, const dazozoziz::ParameterList& in)
{
    std::string name;
    if (in.GetSize() != 1 || !ReadArguments(in, name))
    {
        return dazozoziz::GCValue(false);
    }
    return dazozoziz::GCValue(server->InitControlAspect(name));
}

} // namespace

void Class_GameControlServer::DefineClass()
{
    // Makes the three wrappers callable by these names from scripts on a GameControlServer node.
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&initParser>("initParser");
    DefineFunction<&initEffector>("initEffector");
    DefineFunction<&initControlAspect>("initControlAspect");
}

} // namespace rizivu
