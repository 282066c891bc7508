/*
 * Builds the local simulation for each test and tears it down again. The constructor enters the
 * working directory, starts the application with its standard output thrown away, sends the log
 * into three string streams and runs the start-up script. It then creates the training server,
 * connects agent 1 and imports the robot, and after each stage it drains what was logged. The
 * accessors look nodes up by path on every call, so they answer null once a node is gone. Percepts
 * keeps the last predicate list, which Reading, Seen and HingeAngles search, and all three answer
 * empty before the first Percepts.
 */
#include "startupfixture.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/train/trainserver.h>

#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/scriptserver.h>
#include <plugin.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <soccer/soccerbase/soccerbase.h>
#include <voraz/voraz.h>

#include <boost/pointer_cast.hpp>

#include <unistd.h>

namespace
{
// A relative path, resolved from the working directory that the constructor enters.
const char kRobotFile[] = "rsg/agent/nao/nao.rsg";
// The node the robot is imported under, and the start of every part path.
const char kAgentPath[] = "/usr/scene/AgentAspect1";
// Seconds per cycle, passed to both the scene update and the game control update in Step.
const float kCycle = 0.02f;

// Null when no node is at path, and also when the node there is not a T.
template <class T>
boost::shared_ptr<T> Find(const boost::shared_ptr<dazozoziz::Core>& core, const std::string& path)
{
    return boost::dynamic_pointer_cast<T>(core->Get(path));
}
} // namespace

StartupFixture::StartupFixture() : StartupFixture(DataDirectory()) {}

StartupFixture::StartupFixture(const std::string& workingDirectory)
{
    char buffer[4096];
    // The directory is kept so the destructor can return to it; when getcwd fails, "." is kept
    // instead.
    mOldDirectory = getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : ".";
    EXPECT_EQ(0, chdir(workingDirectory.c_str()));
    SoccerBase::ResetCaches();

    // Whatever the application's constructor writes to standard output is captured and discarded.
    testing::internal::CaptureStdout();
    mApp.reset(new voraz::Voraz("../"));
    testing::internal::GetCapturedStdout();
    // The streams are attached before Init and the script run, so what those log at eError lands
    // in mError for the first TakeErrors.
    CaptureLog();
    mPlugin.reset(new plugin::Plugin(mApp->GetDazozoziz()));
    mApp->Init(0, nullptr);
    mApp->GetScriptServer()->Run("tesmar3d.rb");
    // Holds everything logged at eError since CaptureLog, including anything Init logged.
    mScriptErrors = TakeErrors();

    Core()->RegisterClassObject(new Class_TrainServer(), gTeamName + "/");
    Core()->CreateContext()->New(gTeamName + "/TrainServer", gServerPath + "trainserver");
    // Agent 1 is the id that Command later parses its text for.
    GameControl()->AgentConnect(1);
    mStartupErrors = TakeErrors();
    mStartupNormal = TakeNormal();

    mImported = SceneServer()->ImportScene(kRobotFile, Aspect(),
                                           boost::shared_ptr<dazozoziz::ParameterList>(
                                               new dazozoziz::ParameterList()));
    mImportErrors = TakeErrors();
    mImportNormal = TakeNormal();
}

// The soccer nodes hold their transforms until they are unlinked, and the plugin's caches hold
// nodes of this tree: both go before the framework does.
StartupFixture::~StartupFixture()
{
    // Each path is unlinked only if a node is found there; a missing path is skipped.
    for (const char* path : {"/usr", "/sys/server/gamecontrol", "/sys/server/trainserver",
                             "/sys/server/simulation", "/sys/server/scene"})
    {
        boost::shared_ptr<dazozoziz::Leaf> node = Core()->Get(path);
        if (node)
        {
            node->Unlink();
        }
    }
    SoccerBase::ResetCaches();
    // The plugin was built from the application's parts, so it goes first.
    mPlugin.reset();
    mApp.reset();
    // Returns to the directory the test started in, so the next fixture resolves its relative
    // paths from the same place.
    EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
}

std::string StartupFixture::DataDirectory() { return TESMAR_DATA_DIR; }

void StartupFixture::CaptureLog()
{
    const boost::shared_ptr<dazozoziz::LogServer> log = mApp->GetLog();
    // Streams attached earlier are dropped, so log text reaches only these three.
    log->RemoveAllStreams();
    mNormal = new std::ostringstream();
    mWarning = new std::ostringstream();
    mError = new std::ostringstream();
    log->AddStream(mNormal, dazozoziz::LogServer::eNormal);
    log->AddStream(mWarning, dazozoziz::LogServer::eWarning);
    log->AddStream(mError, dazozoziz::LogServer::eError);
}

std::string StartupFixture::Take(std::ostringstream* stream)
{
    // Copies the text out and then empties the stream: after "a" is logged and taken, and "b" is
    // logged, the next Take returns only "b".
    std::string text = stream->str();
    stream->str(std::string());
    return text;
}

boost::shared_ptr<dazozoziz::Core> StartupFixture::Core() const { return mApp->GetCore(); }

boost::shared_ptr<rizivu::GameControlServer> StartupFixture::GameControl() const
{
    return Find<rizivu::GameControlServer>(Core(), "/sys/server/gamecontrol");
}

boost::shared_ptr<rizivu::SceneServer> StartupFixture::SceneServer() const
{
    return Find<rizivu::SceneServer>(Core(), "/sys/server/scene");
}

boost::shared_ptr<rizivu::AgentAspect> StartupFixture::Aspect() const
{
    return Find<rizivu::AgentAspect>(Core(), kAgentPath);
}

boost::shared_ptr<rizivu::World> StartupFixture::World() const
{
    return Find<rizivu::World>(Core(), "/usr/scene/world");
}

boost::shared_ptr<TrainServer> StartupFixture::Train() const
{
    return Find<TrainServer>(Core(), gServerPath + "trainserver");
}

boost::shared_ptr<rizivu::Body> StartupFixture::PartBody(const std::string& part) const
{
    // For part "lfoot" this looks up /usr/scene/AgentAspect1/spacenao/lfoot/physics.
    return Find<rizivu::Body>(Core(), std::string(kAgentPath) + "/spacenao/" + part + "/physics");
}

boost::shared_ptr<rizivu::HingeJoint> StartupFixture::PartJoint(const std::string& part) const
{
    return Find<rizivu::HingeJoint>(Core(),
                                    std::string(kAgentPath) + "/spacenao/" + part + "/joint");
}

void StartupFixture::Step(int cycles)
{
    // Zero or negative cycles step nothing; in each cycle the scene and its physics update before
    // game control.
    for (int i = 0; i < cycles; ++i)
    {
        SceneServer()->Update(kCycle);
        GameControl()->Update(kCycle);
    }
}

void StartupFixture::Command(const std::string& text)
{
    // Parsed as coming from agent 1, the agent connected in the constructor.
    Aspect()->RealizeActions(GameControl()->Parse(1, text));
}

std::string StartupFixture::Percepts()
{
    // The list is kept so that later lookups read the same perception as the returned text, but at
    // full precision.
    mLastPercepts = Aspect()->QueryPerceptors();
    return GameControl()->GetParser()->Generate(mLastPercepts);
}

std::vector<float> StartupFixture::Reading(const std::string& head, const std::string& name,
                                           const std::string& tag) const
{
    if (!mLastPercepts)
    {
        return {};
    }
    // The first predicate named head whose n value is name answers; if it lacks tag or three
    // values after tag, the search moves on to later predicates.
    for (const rizivu::Predicate& predicate : *mLastPercepts)
    {
        const rizivu::Predicate::Iterator start(predicate);
        std::string perceptName;
        if (predicate.name != head || !predicate.GetValue(start, "n", perceptName) ||
            perceptName != name)
        {
            continue;
        }
        // A second iterator, so the search for tag starts at the beginning and is not affected by
        // the GetValue above.
        rizivu::Predicate::Iterator values(predicate);
        std::vector<float> triple(3);
        if (predicate.FindParameter(values, tag) && predicate.AdvanceValue(values, triple[0]) &&
            predicate.AdvanceValue(values, triple[1]) && predicate.AdvanceValue(values, triple[2]))
        {
            return triple;
        }
    }
    return {};
}

std::vector<float> StartupFixture::Seen(const std::string& object) const
{
    if (!mLastPercepts)
    {
        return {};
    }
    // Every See predicate is tried; the first in which the object and then "pol" are found with
    // three values after them answers.
    for (const rizivu::Predicate& predicate : *mLastPercepts)
    {
        if (predicate.name != "See")
        {
            continue;
        }
        rizivu::Predicate::Iterator values(predicate);
        std::vector<float> polar(3);
        if (predicate.FindParameter(values, object) && predicate.FindParameter(values, "pol") &&
            predicate.AdvanceValue(values, polar[0]) && predicate.AdvanceValue(values, polar[1]) &&
            predicate.AdvanceValue(values, polar[2]))
        {
            return polar;
        }
    }
    return {};
}

std::map<std::string, float> StartupFixture::HingeAngles() const
{
    std::map<std::string, float> angles;
    if (!mLastPercepts)
    {
        return angles;
    }
    for (const rizivu::Predicate& predicate : *mLastPercepts)
    {
        const rizivu::Predicate::Iterator start(predicate);
        std::string name;
        float angle = 0.0f;
        // Predicates without n or ax are skipped; if a name repeats, the later angle wins.
        if (predicate.name == "HJ" && predicate.GetValue(start, "n", name) &&
            predicate.GetValue(start, "ax", angle))
        {
            angles[name] = angle;
        }
    }
    return angles;
}

void StartupFixture::MoveRobot(const zoro::Vector3f& pos)
{
    // A failed ASSERT returns only from this function, so the calling test goes on unless it
    // checks for failure itself.
    ASSERT_TRUE(Train()->MoveAndRotateAgent(pos, 0.0f));
}
