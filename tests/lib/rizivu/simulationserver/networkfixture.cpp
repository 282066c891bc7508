/*
 * Sets up the network test fixture: the constructor registers the framework's network, monitor and
 * agent classes under "rizivu/" along with the three Probe classes, MakeServers builds the scene,
 * game control and simulation servers, and Start brings a node up on a free port while checking
 * its log line. AddNode relies on mServer, so MakeServers has to run first. The destructor ends
 * the simulation of each NetControl child of the server so their sockets close before the core is
 * torn down.
 */
#include "networkfixture.h"

#include "testpeer.h"

#include <rizivu/gamecontrolserver/behavior.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/monitorserver/custommonitor.h>
#include <rizivu/monitorserver/monitorcmdparser.h>
#include <rizivu/monitorserver/monitorserver.h>
#include <rizivu/monitorserver/monitorsystem.h>
#include <rizivu/simulationserver/monitorlogger.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <rizivu/simulationserver/traincontrol.h>

// Each Probe class names the framework class it wraps as its base, matching the typedefs in the
// header.
void Class_ProbeNetControl::DefineClass()
{
    DefineBaseClass("rizivu/NetControl");
}
void Class_ProbeAgentControl::DefineClass()
{
    DefineBaseClass("rizivu/AgentControl");
}
void Class_ProbeMonitorControl::DefineClass()
{
    DefineBaseClass("rizivu/MonitorControl");
}

NetworkFixture::NetworkFixture()
{
    const std::string rizivu = "rizivu/";
    mCore->RegisterClassObject(new rizivu::Class_NetControl(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_NetMessage(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_AgentControl(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_MonitorControl(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_MonitorLogger(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_TrainControl(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_MonitorServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_MonitorSystem(), rizivu);
    mCore->RegisterClassObject(new Class_CustomMonitor(), rizivu);
    mCore->RegisterClassObject(new Class_MonitorCmdParser(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Behavior(), rizivu);
    RegisterTestClass(new Class_ProbeNetControl());
    RegisterTestClass(new Class_ProbeAgentControl());
    RegisterTestClass(new Class_ProbeMonitorControl());
}

NetworkFixture::~NetworkFixture()
{
    // Nodes still serving close their sockets before the core goes.
    if (mServer)
    {
        // Only direct children are visited, and the cast skips any that are not NetControl.
        for (auto child = mServer->begin(); child != mServer->end(); ++child)
        {
            boost::shared_ptr<rizivu::NetControl> node =
                boost::dynamic_pointer_cast<rizivu::NetControl>(*child);
            if (node)
            {
                node->DoneSimulation();
            }
        }
    }
}

void NetworkFixture::MakeServers()
{
    MakeSceneServer();
    mGameControl = MakeGameControlServer();
    EXPECT_TRUE(mGameControl->InitParser("SexpParser"));
    mServer = MakeSimulationServer();
    // Dropping the start-up log means the Take calls in later checks see only what the test itself
    // caused.
    ForgetLog();
}

std::uint16_t NetworkFixture::Start(rizivu::NetControl& node, const std::string& kind)
{
    // The port must be set before InitSimulation, since that call sets up the server and logs the
    // port.
    const std::uint16_t port = FreePort();
    node.SetServerPort(port);
    node.InitSimulation();
    // A node named net on port 3100 with the default kind must log "(NetControl) 'net' setting up
    // a server on TCP:3100" and a line end.
    EXPECT_EQ(TakeNormal(), "(NetControl) '" + node.GetName() + "' setting up a server on " +
                                kind + ":" + std::to_string(port) + "\n");
    EXPECT_EQ(TakeErrors(), "");
    return port;
}

std::string NetworkFixture::Peer(std::uint16_t port)
{
    return "127.0.0.1:" + std::to_string(port);
}
