/*
 * Prepares a core for the simulation, game-control and agent tests. It registers those classes and
 * the s-expression parser, installs servers at their paths in the tree, and keeps the simulation
 * server it made so that a later call can replace it. Teardown unlinks the children of "/usr" and
 * of the kept server, then drops the fixture's reference to that server.
 */
#include "simulationfixture.h"

#include <dazozoziz/corecontext.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/monitorserver/monitoritem.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <sexpparser/sexpparser.h>

SimulationFixture::SimulationFixture()
{
    RegisterSimulationClasses(*mCore);
}

SimulationFixture::~SimulationFixture()
{
    // Joint-bound nodes hold their joints: only unlinking breaks those cycles.
    boost::shared_ptr<dazozoziz::Leaf> user = mCore->Get("/usr");
    // "/usr" may not exist when a test built no scene.
    if (user)
    {
        user->UnlinkChildren();
    }
    // Null when the test never called MakeSimulationServer.
    if (mSimulationServer)
    {
        mSimulationServer->UnlinkChildren();
    }
    mSimulationServer.reset();
}

void RegisterSimulationClasses(dazozoziz::Core& core)
{
    const std::string rizivu = "rizivu/";
    core.RegisterClassObject(new rizivu::Class_SimulationServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_SimControlNode(), rizivu);
    core.RegisterClassObject(new rizivu::Class_AgentAspect(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Effector(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Perceptor(), rizivu);
    core.RegisterClassObject(new rizivu::Class_MonitorItem(), rizivu);
    core.RegisterClassObject(new rizivu::Class_BaseParser(), rizivu);
    core.RegisterClassObject(new rizivu::Class_GameControlServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_ControlAspect(), rizivu);
    core.RegisterClassObject(new rizivu::Class_ActionObject(), rizivu);
    // The only class here registered without the "rizivu/" prefix.
    core.RegisterClassObject(new Class_SexpParser(), "");
}

boost::shared_ptr<dazozoziz::Leaf> SimulationFixture::InstallLeaf(const std::string& classPath,
                                                                  const std::string& path)
{
    // The context both creates the object and installs it at path. A failure is reported with both
    // the class path and the path.
    boost::shared_ptr<dazozoziz::Leaf> leaf = mCore->CreateContext()->New(classPath, path);
    EXPECT_TRUE(leaf) << classPath << " at " << path;
    return leaf;
}

boost::shared_ptr<rizivu::GameControlServer> SimulationFixture::MakeGameControlServer()
{
    return Install<rizivu::GameControlServer>("rizivu/GameControlServer",
                                              "/sys/server/gamecontrol");
}

boost::shared_ptr<rizivu::SimulationServer> SimulationFixture::MakeSimulationServer()
{
    // The earlier server and everything under it leave the tree before a new one takes the same
    // name.
    if (mSimulationServer)
    {
        mSimulationServer->UnlinkChildren();
        mSimulationServer->Unlink();
    }
    // New only creates the object, so the name is set and the object is linked under "/sys/server"
    // by hand, which places it at "/sys/server/simulation".
    mSimulationServer = New<rizivu::SimulationServer>("rizivu/SimulationServer");
    mSimulationServer->SetName("simulation");
    boost::shared_ptr<dazozoziz::Leaf> servers = mCore->Get("/sys/server");
    EXPECT_TRUE(servers->AddChildReference(mSimulationServer));
    return mSimulationServer;
}
