#pragma once
// TrainControl: the agent's control node under the simulation server. The loop calls its hooks,
// and with them it runs one sense-think-act cycle per soccer server message: receive through the
// network link, think, send the command closed by "(syn)". It also connects the agent to the local
// simulation and imports the robot there.
//
// Without a network link at link time it runs in debug mode: the commands are realized on the
// local robot and the percepts are generated locally, so the agent plays the local simulation
// alone.
#include <dazozoziz/classobject.h>
#include <rizivu/simulationserver/simcontrolnode.h>

#include <boost/shared_ptr.hpp>

#include <ctime>
#include <string>

namespace rizivu
{
class AgentAspect;
class GameControlServer;
class SimulationServer;
} // namespace rizivu

class Behavior;
class Network;
class TrainServer;

class TrainControl : public rizivu::SimControlNode
{
public:
    TrainControl();
    ~TrainControl() override;

    void InitSimulation() override;
    void DoneSimulation() override;
    void StartCycle() override;
    void SenseAgent() override;
    void ActAgent() override;
    void EndCycle() override;

    void OnLink() override;
    void OnUnlink() override;

    int GetPlayerId() const { return mId; }
    // Whether the start of the simulation left the agent without its body: the robot scene file
    // failed to import, or the robot lacks what the agent reads and drives.
    bool RobotMissing() const { return mRobotMissing; }

private:
    bool DebugMode() const { return !mNetwork; }
    // The agent node path of this node's id: gServerPath + gTeamName + mId.
    std::string AgentPath() const;
    void BindServers();
    // Why the agent has no body in the local simulation; empty when it has one, and when there
    // is no game control server or agent aspect to connect to, which start-up always provides.
    std::string ConnectLocally();
    // What the imported robot lacks of the physics world and the hinge joints that the agent
    // reads and drives, with their effectors; empty when it lacks nothing.
    std::string RobotLack(rizivu::AgentAspect& aspect);
    // Quit when the simulation server is bound, else the missing server's line.
    void EndRun();

    boost::shared_ptr<Network> mNetwork;
    boost::shared_ptr<Behavior> mBehavior;
    boost::shared_ptr<rizivu::SimulationServer> mSimulationServer;
    boost::shared_ptr<rizivu::GameControlServer> mGameControlServer;
    boost::shared_ptr<TrainServer> mTrainServer;
    std::clock_t mTimer;         // processor time at the last command sent
    std::string mMsgReceive;     // the last command (network mode: with "(syn)")
    std::string mMsgSend;        // the last local percept text (debug mode)
    std::string mMsg;            // what this cycle thinks about
    int mId;
    static int mIdCounter;
    float mAgentThinkingTime;    // s
    bool mRobotMissing;
};

// Script functions "getTime" (the node's due time) and "getPlayerId".
DECLARE_CLASS(TrainControl);
