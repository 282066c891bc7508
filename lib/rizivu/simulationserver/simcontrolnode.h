#pragma once
// rizivu::SimControlNode: the base of every node that the simulation loop drives. The loop calls
// its six hooks on each control-node child of the simulation server, but only while the node is
// due: its mTime lies no more than 5 ms ahead of the simulation time. Only ActAgent moves mTime on,
// by one node step.
#include <dazozoziz/classobject.h>
#include <dazozoziz/node.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{

class Scene;
class SimulationServer;

class SimControlNode : public dazozoziz::Node
{
public:
    SimControlNode();
    ~SimControlNode() override;

    virtual void InitSimulation();
    virtual void DoneSimulation();
    virtual void StartCycle();
    virtual void SenseAgent();
    virtual void ActAgent();
    virtual void EndCycle();

    float GetTime() const { return mTime; }
    void SetTime(float time) { mTime = time; }
    void SetStep(float step) { mStep = step; }
    // The node becomes due again one node step after now.
    void SetSimTime(float now) { mTime = now + mStep; }

    // The parent, when it is a simulation server.
    boost::shared_ptr<SimulationServer> GetSimulationServer();
    // Empty when there is no simulation server parent, no scene server or no active scene.
    boost::shared_ptr<Scene> GetActiveScene();

protected:
    float mTime; // s, simulation time at which the node is next due
    float mStep; // s, the node's own period
};

DECLARE_CLASS(SimControlNode);

} // namespace rizivu
