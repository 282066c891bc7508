#include "simulationfixture.h"

#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/node.h>
#include <dazozoziz/rubywrapper.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/monitorserver/monitoritem.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <sexpparser/sexpparser.h>

SimulationFixture::SimulationFixture()
    : mDebug(nullptr), mNormal(nullptr), mWarning(nullptr), mError(nullptr)
{
    dazozoziz::RbStartInterpreter();
    mCore.reset(new dazozoziz::Core());
    mCore->Construct(mCore);
    CaptureLog();
    RegisterFrameworkClasses();
}

SimulationFixture::~SimulationFixture()
{
    // Joint-bound nodes hold their joints: only unlinking breaks those cycles.
    boost::shared_ptr<dazozoziz::Leaf> user = mCore->Get("/usr");
    if (user)
    {
        user->UnlinkChildren();
    }
    if (mSimulationServer)
    {
        mSimulationServer->UnlinkChildren();
    }
    mSimulationServer.reset();
    mCore->Desctruct();
}

void SimulationFixture::CaptureLog()
{
    const boost::shared_ptr<dazozoziz::LogServer>& log = mCore->GetLogServer();
    log->RemoveAllStreams();
    mDebug = new std::ostringstream();
    mNormal = new std::ostringstream();
    mWarning = new std::ostringstream();
    mError = new std::ostringstream();
    log->AddStream(mDebug, dazozoziz::LogServer::eDebug);
    log->AddStream(mNormal, dazozoziz::LogServer::eNormal);
    log->AddStream(mWarning, dazozoziz::LogServer::eWarning);
    log->AddStream(mError, dazozoziz::LogServer::eError);
}

void SimulationFixture::RegisterFrameworkClasses()
{
    const std::string rizivu = "rizivu/";
    mCore->RegisterClassObject(new rizivu::Class_SceneServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_BaseNode(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Scene(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Transform(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_SimulationServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_SimControlNode(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_AgentAspect(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Effector(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Perceptor(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_MonitorItem(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_BaseParser(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_GameControlServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_ControlAspect(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_ActionObject(), rizivu);
    mCore->RegisterClassObject(new Class_SexpParser(), "");
}

void SimulationFixture::RegisterTestClass(dazozoziz::Class* classObject)
{
    ASSERT_TRUE(mCore->RegisterClassObject(classObject, ""));
}

boost::shared_ptr<dazozoziz::Leaf> SimulationFixture::InstallLeaf(const std::string& classPath,
                                                                  const std::string& path)
{
    boost::shared_ptr<dazozoziz::Leaf> leaf = mCore->CreateContext()->New(classPath, path);
    EXPECT_TRUE(leaf) << classPath << " at " << path;
    return leaf;
}

boost::shared_ptr<rizivu::SceneServer> SimulationFixture::MakeSceneServer()
{
    boost::shared_ptr<rizivu::SceneServer> sceneServer =
        Install<rizivu::SceneServer>("rizivu/SceneServer", "/sys/server/scene");
    EXPECT_TRUE(sceneServer->CreateScene("/usr/scene"));
    return sceneServer;
}

boost::shared_ptr<rizivu::Scene> SimulationFixture::ActiveScene()
{
    return boost::dynamic_pointer_cast<rizivu::Scene>(mCore->Get("/usr/scene"));
}

boost::shared_ptr<rizivu::GameControlServer> SimulationFixture::MakeGameControlServer()
{
    return Install<rizivu::GameControlServer>("rizivu/GameControlServer",
                                              "/sys/server/gamecontrol");
}

boost::shared_ptr<rizivu::SimulationServer> SimulationFixture::MakeSimulationServer()
{
    if (mSimulationServer)
    {
        mSimulationServer->UnlinkChildren();
        mSimulationServer->Unlink();
    }
    mSimulationServer = New<rizivu::SimulationServer>("rizivu/SimulationServer");
    mSimulationServer->SetName("simulation");
    boost::shared_ptr<dazozoziz::Leaf> servers = mCore->Get("/sys/server");
    EXPECT_TRUE(servers->AddChildReference(mSimulationServer));
    return mSimulationServer;
}

dazozoziz::GCValue SimulationFixture::Call(dazozoziz::Object& object, const std::string& function,
                                           const std::vector<boost::any>& arguments)
{
    dazozoziz::ParameterList in;
    for (const boost::any& argument : arguments)
    {
        in.AddValue(argument);
    }
    dazozoziz::Class::TCmdProc proc = object.GetClass()->GetCmdProc(function);
    EXPECT_NE(proc, nullptr) << "no script function " << function;
    return proc != nullptr ? proc(&object, in) : dazozoziz::GCValue();
}

bool SimulationFixture::IsTrue(const dazozoziz::GCValue& value)
{
    bool result = false;
    return value.GetBool(result) && result;
}

void SimulationFixture::ForgetLog()
{
    TakeDebug();
    TakeNormal();
    TakeWarnings();
    TakeErrors();
}

std::string SimulationFixture::Take(std::ostringstream* stream)
{
    // Pending text is forwarded at the next change of priority.
    mCore->GetLogServer()->Priority(dazozoziz::LogServer::eNone);
    const std::string text = stream->str();
    stream->str("");
    return text;
}
