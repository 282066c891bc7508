// The agent program: one process, one player.
#include "simvoraz.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/control/traincontrol.h>
#include <tesmar3d/utils/network.h>

#include <dazozoziz/core.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <ruby.h>

#include <boost/pointer_cast.hpp>

#include <cstdlib>

namespace
{

const float kSimStep = 0.02f; // s, one server cycle

// A link that exists and never connected makes the run a failure; a run that did connect
// succeeds however it ended.
bool LinkFailed(SimVoraz& app)
{
    const boost::shared_ptr<Network> network = boost::dynamic_pointer_cast<Network>(
        app.GetCore()->Get(gServerPath + gTeamName + "1/network"));
    return network && !network->WasConnected();
}

bool RobotMissing(const boost::shared_ptr<rizivu::SimulationServer>& simulation)
{
    const boost::shared_ptr<TrainControl> node =
        boost::dynamic_pointer_cast<TrainControl>(simulation->GetControlNode("traincontrol1"));
    return node && node->RobotMissing();
}

int RunAgent(int argc, char** argv)
{
    SimVoraz app("../../");
    if (!app.Init(argc, argv))
    {
        return EXIT_FAILURE;
    }
    const boost::shared_ptr<rizivu::SimulationServer> simulation = app.GetSimulationServer();
    if (!simulation)
    {
        return EXIT_FAILURE;
    }
    simulation->SetSimStep(kSimStep);
    simulation->Run(argc, argv);
    return LinkFailed(app) || RobotMissing(simulation) ? EXIT_FAILURE : EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    // The interpreter starts inside the application's constructors and must know the stack base.
    RUBY_INIT_STACK;
    return RunAgent(argc, argv);
}
