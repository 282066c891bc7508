#include "simvoraz.h"

#include <tesmar3d/agent/behavior.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/control/traincontrol.h>
#include <tesmar3d/skill/action.h>
#include <tesmar3d/skill/block.h>
#include <tesmar3d/skill/getup.h>
#include <tesmar3d/skill/keeppos.h>
#include <tesmar3d/skill/kick.h>
#if TESMAR_HAS_KICKOFF
#include <tesmar3d/skill/kickoff.h>
#endif
#include <tesmar3d/skill/shoot.h>
#include <tesmar3d/skill/walk.h>
#include <tesmar3d/skill/walkto.h>
#include <tesmar3d/train/trainserver.h>
#include <tesmar3d/train/trainsystem.h>
#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/network.h>
#include <tesmar3d/utils/trajectory.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/scriptserver.h>
#include <plugin.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <boost/pointer_cast.hpp>

#include <cstring>
#include <iostream>
#include <ostream>

namespace
{

const char kAgentNumber[] = "1";
const int kMinPort = 1;
const int kMaxPort = 65535;

} // namespace

SimVoraz::SimVoraz(const std::string& relPathPrefix)
    : voraz::Voraz(relPathPrefix), mPlugin(new plugin::Plugin(GetDazozoziz()))
{
}

SimVoraz::~SimVoraz()
{
    UnlinkTree();
    mPlugin.reset();
}

// Bottom-up, so that every node's unlink hook runs and lets go of what it bound, which breaks the
// reference cycles (the cycle node and the simulation server, the training server, the joint
// effectors). The local scene goes first, while the servers and the game state its nodes reach in
// their hooks are still linked. Its world may go before its bodies and joints: it releases their
// engine objects before its own.
void SimVoraz::UnlinkTree()
{
    const boost::shared_ptr<dazozoziz::Core> core = GetCore();
    const boost::shared_ptr<dazozoziz::Leaf> root = core ? core->GetRoot() : nullptr;
    if (!root)
    {
        return;
    }
    if (const boost::shared_ptr<dazozoziz::Leaf> scenes = core->Get("/usr"))
    {
        scenes->UnlinkChildren();
        scenes->Unlink();
    }
    root->UnlinkChildren();
}

bool SimVoraz::InitApp(int argc, char** argv)
{
    PrintGreeting();
    if (!ProcessCmdLine(argc, argv))
    {
        return false;
    }
    GetScriptServer()->Run("tesmar3d.rb");
    RegisterClasses();
    RunSimVorazRbScript();
    return true;
}

// The log holds back what the scripts have logged until its next flush: that text goes out first,
// so that it stays before the banner.
void SimVoraz::PrintGreeting()
{
    GetLog()->flush();
    std::cout << "-------------------------------------------\n"
                 "-     The RoboCup Simulation 3D League    -\n"
                 "-                                         -\n"
                 "-             Team Tesmar3D               -\n"
                 "-                                         -\n"
                 "-   one process, one player of the team   -\n"
                 "-   built on its own simulation framework -\n"
                 "-------------------------------------------\n"
              << std::flush;
}

void SimVoraz::PrintHelp()
{
    dazozoziz::LogServer& log = GetLog()->Normal();
    log << "\nusage: tesmar3d [options]\n";
    log << "\noptions:\n";
    log << " --help\t print this message.\n";
    log << "\n";
    log.flush();
}

// The program name is scanned too; a value after "--host" is scanned again as an argument.
bool SimVoraz::ProcessCmdLine(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0)
        {
            PrintHelp();
            return false;
        }
        if (std::strcmp(argv[i], "--host") == 0)
        {
            if (i + 1 == argc)
            {
                GetLog()->Error() << "(SimVoraz) ERROR: the option '--host' needs a host name or "
                                     "address after it"
                                  << std::endl;
                return false;
            }
            gHost = argv[i + 1];
        }
    }
    return true;
}

// The skills name their bases by bare paths ("Action", "Walk"), so those two bases stand directly
// below the class root; the training procedures' base does too.
void SimVoraz::RegisterClasses()
{
    const boost::shared_ptr<dazozoziz::Core> core = GetCore();
    const std::string ns = gTeamName + "/";
    core->RegisterClassObject(new Class_TrainControl(), ns);
    core->RegisterClassObject(new Class_WorldModel(), ns);
    core->RegisterClassObject(new Class_Behavior(), ns);
    core->RegisterClassObject(new Class_Tactic(), ns);
    core->RegisterClassObject(new Class_OppModel(), ns);
    core->RegisterClassObject(new Class_TrainServer(), ns);
    core->RegisterClassObject(new Class_TrainSystem(), "/");
    core->RegisterClassObject(new Class_Network(), ns);
    core->RegisterClassObject(new Class_Trajectory(), ns);
    core->RegisterClassObject(new Class_Kinematics(), ns);
    core->RegisterClassObject(new Class_Action(), "");
    core->RegisterClassObject(new Class_Walk(), "");
    core->RegisterClassObject(new Class_WalkTo(), ns);
    core->RegisterClassObject(new Class_Kick(), ns);
#if TESMAR_HAS_KICKOFF
    core->RegisterClassObject(new Class_Kickoff(), ns);
#endif
    core->RegisterClassObject(new Class_Shoot(), ns);
    core->RegisterClassObject(new Class_GetUp(), ns);
    core->RegisterClassObject(new Class_Block(), ns);
    core->RegisterClassObject(new Class_KeepPos(), ns);
}

// A port that no connection can use is reported and leaves the link's default, as an unset one.
bool SimVoraz::ReadPort(int& port)
{
    if (!GetScriptServer()->GetVariable("Agent.Port", port))
    {
        return false;
    }
    if (port < kMinPort || port > kMaxPort)
    {
        GetLog()->Error() << "(SimVoraz) ERROR: script variable 'Agent.Port' is " << port
                          << ", which is not a port number " << kMinPort << "-" << kMaxPort
                          << std::endl;
        return false;
    }
    return true;
}

void SimVoraz::RunSimVorazRbScript()
{
    const boost::shared_ptr<dazozoziz::Core> core = GetCore();
    int port = 0;
    const bool hasPort = ReadPort(port);
    const boost::shared_ptr<rizivu::SimulationServer> simulation =
        boost::dynamic_pointer_cast<rizivu::SimulationServer>(core->Get(gServerPath + "simulation"));

    // A context of its own: the scripts' selection stays where they left it.
    const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
    const std::string agent = gServerPath + gTeamName + kAgentNumber;
    const auto create = [&](const std::string& className, const std::string& path) {
        return context->New(gTeamName + "/" + className, path);
    };
    create("TrainServer", gServerPath + "trainserver");
    create("WorldModel", agent + "/worldmodel");
    create("OppModel", agent + "/oppmodel");
    create("Tactic", agent + "/tactic");
    create("Behavior", agent + "/behavior");
    if (const boost::shared_ptr<Network> network =
            boost::dynamic_pointer_cast<Network>(create("Network", agent + "/network")))
    {
        network->SetHost(gHost);
        if (hasPort)
        {
            network->SetPort(port);
        }
    }
    create("Trajectory", agent + "/trajectory");
    create("Kinematics", agent + "/kinematics");
    create("WalkTo", agent + "/" + ACTION_WALK_TO);
    create("Kick", agent + "/" + ACTION_KICK);
#if TESMAR_HAS_KICKOFF
    create("Kickoff", agent + "/" + ACTION_KICKOFF);
#endif
    create("Shoot", agent + "/" + ACTION_SHOOT);
    create("GetUp", agent + "/" + ACTION_GETUP);
    create("Block", agent + "/" + ACTION_BLOCK);
    create("KeepPos", agent + "/" + ACTION_KEEPPOS);
    create("Turn", agent + "/" + ACTION_TURN);

    if (simulation)
    {
        simulation->InitControlNode(gTeamName + "/TrainControl", "traincontrol" +
                                                                      std::string(kAgentNumber));
    }
}
