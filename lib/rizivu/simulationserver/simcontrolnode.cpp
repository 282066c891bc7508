/*
 * Supplies the default, empty hooks of a control node that the simulation loop drives. It walks
 * from the node to its simulation server parent and on to that server's active scene. It also
 * registers setStep, a script function that sets the node's own period.
 */
#include <rizivu/simulationserver/simcontrolnode.h>

#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <ostream>

namespace rizivu
{

// The node is due from time 0. After each act, the server sets mTime to the simulation time plus
// this 0.02 s step.
SimControlNode::SimControlNode() : mTime(0.0f), mStep(0.02f) {}

SimControlNode::~SimControlNode() = default;

void SimControlNode::InitSimulation() {}

void SimControlNode::DoneSimulation() {}

void SimControlNode::StartCycle() {}

void SimControlNode::SenseAgent() {}

void SimControlNode::ActAgent() {}

void SimControlNode::EndCycle() {}

boost::shared_ptr<SimulationServer> SimControlNode::GetSimulationServer()
{
    // The parent is held weakly, so an expired parent or one of another class gives an empty
    // pointer.
    return boost::dynamic_pointer_cast<SimulationServer>(GetParent().lock());
}

boost::shared_ptr<Scene> SimControlNode::GetActiveScene()
{
    boost::shared_ptr<SimulationServer> simulationServer = GetSimulationServer();
    if (!simulationServer)
    {
        return boost::shared_ptr<Scene>();
    }
    boost::shared_ptr<SceneServer> sceneServer = simulationServer->GetSceneServer();
    if (!sceneServer)
    {
        GetLog()->Error() << "(SimControlNode) ERROR: SceneServer not found" << std::endl;
        return boost::shared_ptr<Scene>();
    }
    return sceneServer->GetActiveScene();
}

namespace
{

// A non-finite period would leave the node never due again or due forever.
dazozoziz::GCValue setStep(SimControlNode* node, const dazozoziz::ParameterList& in)
{
    float step = 0.0f;
    // Takes exactly one finite float; anything else returns false and leaves the step unchanged.
    if (in.GetSize() != 1 || !ReadArguments(in, step) || !IsFiniteValue(step))
    {
        return dazozoziz::GCValue(false);
    }
    node->SetStep(step);
    return dazozoziz::GCValue(true);
}

} // namespace

void Class_SimControlNode::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&setStep>("setStep");
}

} // namespace rizivu
