/*
 * Builds the core that the rizivu tests share. The Ruby interpreter is started first, the core is
 * constructed holding its own shared pointer, its log streams are replaced by one string stream
 * per priority, and the scene-graph classes are registered. Tests then create servers and scenes
 * through this core, call script functions as a script would, and read each priority's text with
 * Take, which first pushes out pending log text and then empties that stream.
 */
#include "corefixture.h"

#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/rubywrapper.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>

#include <cmath>

CoreFixture::CoreFixture() : mDebug(nullptr), mNormal(nullptr), mWarning(nullptr), mError(nullptr)
{
    dazozoziz::RbStartInterpreter();
    mCore.reset(new dazozoziz::Core());
    // Construct receives the core's own shared pointer once mCore holds it.
    mCore->Construct(mCore);
    CaptureLog();
    RegisterSceneGraphClasses(*mCore);
}

CoreFixture::~CoreFixture()
{
    // The derived fixtures' destructors, which unlink their nodes, run before this body, so the
    // tree is already taken apart when the core is torn down.
    mCore->Desctruct();
}

void CoreFixture::CaptureLog()
{
    const boost::shared_ptr<dazozoziz::LogServer>& log = mCore->GetLogServer();
    // Any existing streams are removed, so log text reaches only the four string streams added
    // below.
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

void RegisterSceneGraphClasses(dazozoziz::Core& core)
{
    const std::string rizivu = "rizivu/";
    core.RegisterClassObject(new rizivu::Class_BaseNode(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Transform(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Scene(), rizivu);
    core.RegisterClassObject(new rizivu::Class_SceneServer(), rizivu);
}

void CoreFixture::RegisterTestClass(dazozoziz::Class* classObject)
{
    // A false return, for example when a class path is registered twice, fails the test. ASSERT
    // only leaves this helper, so the calling constructor carries on.
    ASSERT_TRUE(mCore->RegisterClassObject(classObject, ""));
}

boost::shared_ptr<rizivu::SceneServer> CoreFixture::MakeSceneServer()
{
    boost::shared_ptr<rizivu::SceneServer> sceneServer =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(
            mCore->CreateContext()->New("rizivu/SceneServer", "/sys/server/scene"));
    EXPECT_TRUE(sceneServer);
    EXPECT_TRUE(sceneServer->CreateScene("/usr/scene"));
    return sceneServer;
}

boost::shared_ptr<rizivu::Scene> CoreFixture::ActiveScene()
{
    return boost::dynamic_pointer_cast<rizivu::Scene>(mCore->Get("/usr/scene"));
}

dazozoziz::GCValue CoreFixture::Call(dazozoziz::Object& object, const std::string& function,
                                     const std::vector<boost::any>& arguments)
{
    dazozoziz::ParameterList in;
    for (const boost::any& argument : arguments)
    {
        in.AddValue(argument);
    }
    // GetCmdProc gives null when the class has no function of that name. The test then fails and a
    // default GCValue is returned, which both IsTrue and IsFalse read as false.
    dazozoziz::Class::TCmdProc proc = object.GetClass()->GetCmdProc(function);
    EXPECT_NE(proc, nullptr) << "no script function " << function;
    return proc != nullptr ? proc(&object, in) : dazozoziz::GCValue();
}

bool CoreFixture::IsTrue(const dazozoziz::GCValue& value)
{
    bool result = false;
    // result is read only if GetBool succeeds. A value holding no bool is neither true for IsTrue
    // nor false for IsFalse.
    return value.GetBool(result) && result;
}

bool CoreFixture::IsFalse(const dazozoziz::GCValue& value)
{
    bool result = true;
    return value.GetBool(result) && !result;
}

float CoreFixture::FloatOf(const dazozoziz::GCValue& value)
{
    float result = NAN;
    // NaN compares unequal to every number, so an EXPECT_EQ of FloatOf against any number fails
    // whenever the value held no float.
    return value.GetFloat(result) ? result : NAN;
}

void CoreFixture::ForgetLog()
{
    TakeDebug();
    TakeNormal();
    TakeWarnings();
    TakeErrors();
}

std::string CoreFixture::Take(std::ostringstream* stream)
{
    // Pending text is forwarded at the next change of priority.
    mCore->GetLogServer()->Priority(dazozoziz::LogServer::eNone);
    const std::string text = stream->str();
    // Emptying the stream makes the next Take return only text logged after this call.
    stream->str("");
    return text;
}
