#pragma once
// rizivu::GameControlServer: the registry of the agents of the local simulation. It gives every
// connected agent an agent aspect in the active scene, turns an agent's command text into actions
// for the effectors of that aspect through its parser, and updates its control-aspect children
// (the game rules) once per simulation step.
#include <dazozoziz/classobject.h>
#include <dazozoziz/node.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/gamecontrolserver/baseparser.h>

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace rizivu
{

class AgentAspect;
class Scene;

class GameControlServer : public dazozoziz::Node
{
public:
    typedef std::map<int, boost::shared_ptr<AgentAspect>> TAgentMap;
    typedef std::list<boost::shared_ptr<AgentAspect>> TAgentAspectList;

    GameControlServer();
    ~GameControlServer() override;

    // A failed call also drops the parser set before.
    bool InitParser(const std::string& parserName);
    void InitEffector(const std::string& effectorName);
    bool InitControlAspect(const std::string& aspectName);
    boost::shared_ptr<BaseParser> GetParser();

    // Empty for an agent that is not connected or when there is no parser; otherwise the actions
    // of the predicates that an effector accepted, in message order.
    boost::shared_ptr<ActionObject::TList> Parse(int id, const std::string& text) const;

    bool AgentConnect(int id);
    bool AgentDisappear(int id);
    // Removed at the next Update.
    void pushDisappearedAgent(int id);
    void Update(float deltaTime);

    boost::shared_ptr<AgentAspect> GetAgentAspect(int id);
    // Appends in ascending id order.
    void GetAgentAspectList(TAgentAspectList& aspectList);
    int GetAgentCount() const;

    float GetSenseInterval(int id);
    float GetSenseLatency(int id);
    float GetActionLatency(int id);

    void Quit();
    bool IsFinished() const;

    boost::shared_ptr<Scene> GetActiveScene();

protected:
    TAgentMap mAgentMap;
    boost::shared_ptr<BaseParser> mParser;
    std::string mCreateEffector; // class path of the first effector of every new aspect
    bool mExit;
    std::vector<int> mDisappearedAgent;
};

DECLARE_CLASS(GameControlServer);

} // namespace rizivu
