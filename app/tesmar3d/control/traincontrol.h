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
    // Whether the robot scene file failed to import at the start of the simulation.
    bool RobotMissing() const { return mRobotMissing; }

private:
    bool DebugMode() const { return !mNetwork; }
    // The agent node path of this node's id: gServerPath + gTeamName + mId.
    std::string AgentPath() const;
    void BindServers();
    // false when the robot could not be imported; skipped without a game control server or an
    // agent aspect, which start-up always provides.
    bool ConnectLocally();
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
