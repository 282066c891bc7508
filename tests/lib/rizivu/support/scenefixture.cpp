#include "scenefixture.h"

#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/node.h>
#include <dazozoziz/rubywrapper.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/ccylindercollider.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/collisionhandler.h>
#include <rizivu/physicsserver/contactjointhandler.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/physicsserver.h>
#include <rizivu/physicsserver/planecollider.h>
#include <rizivu/physicsserver/raycollider.h>
#include <rizivu/physicsserver/recorderhandler.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/physicsserver/transformcollider.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneimporter.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>

#include <cmath>

SceneFixture::SceneFixture() : mDebug(nullptr), mNormal(nullptr), mWarning(nullptr), mError(nullptr)
{
    dazozoziz::RbStartInterpreter();
    mCore.reset(new dazozoziz::Core());
    mCore->Construct(mCore);
    CaptureLog();
    RegisterSceneClasses();
}

SceneFixture::~SceneFixture()
{
    // Unlinking releases the engine handles and the references nodes hold to each other.
    for (const char* path : {"/usr", "/sys/server/scene"})
    {
        boost::shared_ptr<dazozoziz::Leaf> node = mCore->Get(path);
        if (node)
        {
            node->UnlinkChildren();
            node->Unlink();
        }
    }
    mCore->Desctruct();
}

void SceneFixture::CaptureLog()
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

void SceneFixture::RegisterSceneClasses()
{
    const std::string rizivu = "rizivu/";
    mCore->RegisterClassObject(new rizivu::Class_BaseNode(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Transform(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Scene(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_SceneServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_SceneImporter(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_PhysicsServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_ODEObject(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_World(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Space(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Body(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Collider(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_TransformCollider(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_BoxCollider(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_CCylinderCollider(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_PlaneCollider(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_RayCollider(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_SphereCollider(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_CollisionHandler(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_ContactJointHandler(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_RecorderHandler(), rizivu);
}

void SceneFixture::RegisterTestClass(dazozoziz::Class* classObject)
{
    ASSERT_TRUE(mCore->RegisterClassObject(classObject, ""));
}

boost::shared_ptr<dazozoziz::Leaf>
SceneFixture::AddLeaf(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                      const std::string& classPath, const std::string& name)
{
    boost::shared_ptr<dazozoziz::Leaf> leaf =
        boost::dynamic_pointer_cast<dazozoziz::Leaf>(mCore->New(classPath));
    EXPECT_TRUE(leaf) << classPath;
    if (!leaf)
    {
        return leaf;
    }
    if (!name.empty())
    {
        leaf->SetName(name);
    }
    EXPECT_TRUE(parent->AddChildReference(leaf)) << classPath;
    return leaf;
}

boost::shared_ptr<rizivu::SceneServer> SceneFixture::MakeSceneServer()
{
    boost::shared_ptr<rizivu::SceneServer> sceneServer =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(
            mCore->CreateContext()->New("rizivu/SceneServer", "/sys/server/scene"));
    EXPECT_TRUE(sceneServer);
    EXPECT_TRUE(sceneServer->CreateScene("/usr/scene"));
    return sceneServer;
}

boost::shared_ptr<rizivu::Scene> SceneFixture::ActiveScene()
{
    return boost::dynamic_pointer_cast<rizivu::Scene>(mCore->Get("/usr/scene"));
}

dazozoziz::GCValue SceneFixture::Call(dazozoziz::Object& object, const std::string& function,
                                      std::initializer_list<boost::any> arguments)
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

bool SceneFixture::IsTrue(const dazozoziz::GCValue& value)
{
    bool result = false;
    return value.GetBool(result) && result;
}

bool SceneFixture::IsFalse(const dazozoziz::GCValue& value)
{
    bool result = true;
    return value.GetBool(result) && !result;
}

float SceneFixture::FloatOf(const dazozoziz::GCValue& value)
{
    float result = NAN;
    return value.GetFloat(result) ? result : NAN;
}

void SceneFixture::ForgetLog()
{
    TakeDebug();
    TakeNormal();
    TakeWarnings();
    TakeErrors();
}

std::string SceneFixture::Take(std::ostringstream* stream)
{
    // Pending text is forwarded at the next change of priority.
    mCore->GetLogServer()->Priority(dazozoziz::LogServer::eNone);
    const std::string text = stream->str();
    stream->str("");
    return text;
}
