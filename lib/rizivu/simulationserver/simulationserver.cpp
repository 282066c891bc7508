#include <rizivu/simulationserver/simulationserver.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <rizivu/simulationserver/simcontrolnode.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>

#include <signal.h>
#include <unistd.h>

namespace rizivu
{

volatile std::sig_atomic_t SimulationServer::mExit = 0;
volatile std::sig_atomic_t SimulationServer::mInterrupted = 0;

namespace
{

// Whole hundredths of a second, truncated toward zero. The product is taken in float on purpose:
// 0.02f counts 2 only that way. Out-of-range products saturate (NaN counts 0), since converting
// them to int would be undefined.
int Hundredths(float time)
{
    const float scaled = 100.0f * time;
    if (std::isnan(scaled))
    {
        return 0;
    }
    if (scaled >= 2147483648.0f)
    {
        return INT_MAX;
    }
    if (scaled <= -2147483648.0f)
    {
        return INT_MIN;
    }
    return static_cast<int>(scaled);
}

// Times in log lines use the default stream format, whatever flags the log stream carries.
std::string FormatTime(float time)
{
    std::ostringstream text;
    text << time;
    return text.str();
}

// Signal-safe: only write(2), retried after an interruption or a short write.
void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

} // namespace

SimulationServer::SimulationServer()
    : mArgC(0), mArgV(nullptr), mSimTime(0.0f), mSimStep(0.2f), mSumDeltaTime(0.0f),
      mAutoTime(true), mCycle(0), mStepEnabled(true), mMultiThreads(false), mAdjustSpeed(false),
      mMaxStepsPerCycle(3)
{
    // Before this handler existed SIGINT had its default action, so no earlier one is owed.
    mInterrupted = 0;
    InstallSignalHandler();
}

SimulationServer::~SimulationServer() = default;

void SimulationServer::CatchSignal(int /*signal*/)
{
    const int savedErrno = errno;
    mInterrupted = 1;
    Quit();
    static const char message[] = "(SimulationServer) caught SIGINT. exiting.\n";
    WriteAll(STDOUT_FILENO, message, sizeof(message) - 1);
    errno = savedErrno;
}

void SimulationServer::InstallSignalHandler()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &SimulationServer::CatchSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a receive blocked on the server returns EINTR, so the loop gets to see the
    // exit request. No SA_RESETHAND: every later SIGINT is caught the same way.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

void SimulationServer::Quit()
{
    mExit = 1;
}

bool SimulationServer::WantsToQuit()
{
    return mExit != 0;
}

float SimulationServer::GetTime()
{
    return mSimTime;
}

void SimulationServer::ResetTime()
{
    mSimTime = 0.0f;
}

void SimulationServer::SetSimStep(float deltaTime)
{
    mSimStep = deltaTime;
}

float SimulationServer::GetSimStep()
{
    return mSimStep;
}

void SimulationServer::AdvanceTime(float deltaTime)
{
    mSumDeltaTime += deltaTime;
}

float SimulationServer::GetSumDeltaTime()
{
    return mSumDeltaTime;
}

boost::shared_ptr<GameControlServer> SimulationServer::GetGameControlServer()
{
    return mGameControlServer.get();
}

boost::shared_ptr<MonitorServer> SimulationServer::GetMonitorServer()
{
    return mMonitorServer.get();
}

boost::shared_ptr<SceneServer> SimulationServer::GetSceneServer()
{
    return mSceneServer.get();
}

void SimulationServer::OnLink()
{
    dazozoziz::Node::OnLink();
    RegisterCachedPath(mMonitorServer, "/sys/server/monitor");
    if (mMonitorServer.expired())
    {
        GetLog()->Error() << "(SimulationServer) ERROR: MonitorServer not found." << std::endl;
    }
    RegisterCachedPath(mGameControlServer, "/sys/server/gamecontrol");
    if (mGameControlServer.expired())
    {
        GetLog()->Error() << "(SimulationServer) ERROR: GameControlServer not found." << std::endl;
    }
    RegisterCachedPath(mSceneServer, "/sys/server/scene");
    if (mSceneServer.expired())
    {
        GetLog()->Error() << "(SimulationServer) ERROR: SceneServer not found." << std::endl;
    }
}

boost::shared_ptr<SimControlNode> SimulationServer::GetControlNode(const std::string& name)
{
    boost::shared_ptr<SimControlNode> node =
        boost::dynamic_pointer_cast<SimControlNode>(GetChild(name, false));
    if (!node)
    {
        GetLog()->Normal() << "(SimulationServer) SimControlNode '" << name << "' not found"
                           << std::endl;
    }
    return node;
}

bool SimulationServer::InitControlNode(const std::string& className, const std::string& name)
{
    for (TLeafList::iterator child = begin(); child != end(); ++child)
    {
        if ((*child)->GetName() != name)
        {
            continue;
        }
        // Unlinked, not only dropped from the list: the old node must not go on naming this
        // server as its parent, and it lets go of what it bound when it was linked.
        boost::shared_ptr<dazozoziz::Leaf> previous = *child;
        previous->Unlink();
        GetLog()->Debug() << "(SimulationServer) removing previous SimControlNode instance " << name
                          << "'" << std::endl;
        break;
    }

    boost::shared_ptr<SimControlNode> node =
        boost::dynamic_pointer_cast<SimControlNode>(GetCore()->New(className));
    if (!node)
    {
        GetLog()->Error() << "(SimulationServer) ERROR: Unable to create '" << className << "'"
                          << std::endl;
        return false;
    }
    node->SetName(name);
    node->ClearCachedData();
    AddChildReference(node);
    GetLog()->Normal() << "(SimulationServer) SimControlNode '" << name << "' registered"
                       << std::endl;
    return true;
}

void SimulationServer::Init(int argc, char** argv)
{
    GetLog()->Normal() << "(SimulationServer) init" << std::endl;
    mArgC = argc;
    mArgV = argv;
    // A SIGINT caught during start-up, before the run began, still ends it.
    mExit = mInterrupted;
    ControlEvent(CE_Init);
}

void SimulationServer::Run(int argc, char** argv)
{
    Init(argc, argv);
    GetLog()->Normal() << "(SimulationServer) entering runloop" << std::endl;
    GetLog()->Normal() << "(SimulationServer) running in single thread" << std::endl;

    boost::shared_ptr<SimControlNode> inputCtr = GetControlNode("InputControl");
    if (mAutoTime || inputCtr)
    {
        while (!mExit)
        {
            Cycle(inputCtr);
        }
    }
    else
    {
        GetLog()->Error() << "(SimulationServer) ERROR: can not get InputControl" << std::endl;
    }
    Done();
}

void SimulationServer::Cycle(boost::shared_ptr<SimControlNode>& inputCtr)
{
    ++mCycle;
    ControlEvent(CE_StartCycle);
    ControlEvent(CE_SenseAgent);
    ControlEvent(CE_ActAgent);
    Step();
    if (mAutoTime)
    {
        AdvanceTime(mSimStep);
    }
    else if (inputCtr)
    {
        // The input control node is expected to advance the time itself.
        while (Hundredths(mSumDeltaTime) < Hundredths(mSimStep))
        {
            inputCtr->StartCycle();
        }
    }
    ControlEvent(CE_EndCycle);
}

void SimulationServer::Done()
{
    ControlEvent(CE_Done);
    mArgC = 0;
    mArgV = nullptr;
    GetLog()->Normal() << "(SimulationServer) leaving runloop at t=" << FormatTime(mSimTime)
                       << std::endl;
}

void SimulationServer::ControlEvent(EControlEvent event)
{
    // A snapshot of the children, so that a hook that links or unlinks nodes cannot pull the list
    // away under the walk.
    const TLeafList children(begin(), end());
    for (TLeafList::const_iterator child = children.begin(); child != children.end(); ++child)
    {
        SimControlNode* node = dynamic_cast<SimControlNode*>(child->get());
        if (node == nullptr || node->GetTime() - mSimTime > 0.005)
        {
            continue;
        }
        if (!DispatchEvent(event, *node))
        {
            return;
        }
    }
}

bool SimulationServer::DispatchEvent(EControlEvent event, SimControlNode& node)
{
    switch (event)
    {
    case CE_Init:
        node.InitSimulation();
        return true;
    case CE_Done:
        node.DoneSimulation();
        return true;
    case CE_StartCycle:
        node.StartCycle();
        return true;
    case CE_SenseAgent:
        node.SenseAgent();
        return true;
    case CE_ActAgent:
        node.ActAgent();
        node.SetSimTime(mSimTime);
        return true;
    case CE_EndCycle:
        node.EndCycle();
        return true;
    }
    GetLog()->Error() << "(SimulationServer) ERROR: unknown control event "
                      << static_cast<int>(event) << std::endl;
    return false;
}

void SimulationServer::Step()
{
    boost::shared_ptr<SceneServer> sceneServer = GetSceneServer();
    boost::shared_ptr<GameControlServer> gameControlServer = GetGameControlServer();
    // With either server missing nothing is simulated, but time still moves as if both were
    // there: otherwise no control node would ever become due again and the loop would spin.
    const bool simulate = sceneServer && gameControlServer;

    if (mSimStep <= 0.0f)
    {
        if (simulate)
        {
            sceneServer->Update(mSumDeltaTime);
            gameControlServer->Update(mSumDeltaTime);
        }
        mSimTime += mSumDeltaTime;
        mSumDeltaTime = 0.0f;
        return;
    }

    const float total = StepFixed(simulate ? sceneServer : boost::shared_ptr<SceneServer>());
    if (simulate)
    {
        sceneServer->PostPhysicsUpdate();
        gameControlServer->Update(total);
    }
    mSimTime += total;
}

float SimulationServer::StepFixed(const boost::shared_ptr<SceneServer>& sceneServer)
{
    float total = 0.0f;
    if (Hundredths(mSumDeltaTime) < Hundredths(mSimStep))
    {
        return total;
    }
    for (;;)
    {
        if (sceneServer)
        {
            sceneServer->PrePhysicsUpdate(mSimStep);
            sceneServer->PhysicsUpdate(mSimStep);
        }
        if (mAdjustSpeed && ExceedsStepBound())
        {
            GetLog()->Error() << "(SimulationServer) ERROR: Skipping remaining time: "
                              << FormatTime(mSumDeltaTime - mSimStep) << std::endl;
            mSumDeltaTime = 0.0f;
            total += mSimStep;
            break;
        }
        const float before = mSumDeltaTime;
        mSumDeltaTime -= mSimStep;
        total += mSimStep;
        // A step below 0.01 s counts 0 hundredths, so the count alone would never end the
        // repetition; neither would a step too small to change the pending time.
        if (mSumDeltaTime <= 0.0f || mSumDeltaTime == before ||
            Hundredths(mSumDeltaTime) < Hundredths(mSimStep))
        {
            break;
        }
    }
    return total;
}

bool SimulationServer::ExceedsStepBound() const
{
    // In 64 bits, so that a large bound cannot overflow.
    const long long bound =
        static_cast<long long>(mMaxStepsPerCycle) * static_cast<long long>(Hundredths(mSimStep));
    return static_cast<long long>(Hundredths(mSumDeltaTime)) > bound;
}

namespace
{

dazozoziz::GCValue quit(SimulationServer* /*server*/, const dazozoziz::ParameterList& /*in*/)
{
    SimulationServer::Quit();
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue initControlNode(SimulationServer* server, const dazozoziz::ParameterList& in)
{
    std::string className;
    std::string name;
    if (in.GetSize() != 2 || !ReadArguments(in, className, name))
    {
        return dazozoziz::GCValue(false);
    }
    return dazozoziz::GCValue(server->InitControlNode(className, name));
}

dazozoziz::GCValue getTime(SimulationServer* server, const dazozoziz::ParameterList& /*in*/)
{
    return dazozoziz::GCValue(server->GetTime());
}

dazozoziz::GCValue resetTime(SimulationServer* server, const dazozoziz::ParameterList& /*in*/)
{
    server->ResetTime();
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setSimStep(SimulationServer* server, const dazozoziz::ParameterList& in)
{
    float step = 0.0f;
    // A non-finite step would make every hundredths comparison meaningless.
    if (in.GetSize() != 1 || !ReadArguments(in, step) || !IsFiniteValue(step))
    {
        return dazozoziz::GCValue(false);
    }
    server->SetSimStep(step);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue getSimStep(SimulationServer* server, const dazozoziz::ParameterList& /*in*/)
{
    return dazozoziz::GCValue(server->GetSimStep());
}

dazozoziz::GCValue setAutoTimeMode(SimulationServer* server, const dazozoziz::ParameterList& in)
{
    bool set = false;
    if (in.GetSize() != 1 || !ReadArguments(in, set))
    {
        return dazozoziz::GCValue(false);
    }
    server->SetAutoTimeMode(set);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue getAutoTimeMode(SimulationServer* server, const dazozoziz::ParameterList& /*in*/)
{
    return dazozoziz::GCValue(server->GetAutoTimeMode());
}

dazozoziz::GCValue setMultiThreads(SimulationServer* server, const dazozoziz::ParameterList& in)
{
    bool set = false;
    if (in.GetSize() != 1 || !ReadArguments(in, set))
    {
        return dazozoziz::GCValue(false);
    }
    server->SetMultiThreads(set);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setAdjustSpeed(SimulationServer* server, const dazozoziz::ParameterList& in)
{
    bool set = false;
    if (in.GetSize() != 1 || !ReadArguments(in, set))
    {
        return dazozoziz::GCValue(false);
    }
    server->SetAdjustSpeed(set);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setMaxStepsPerCycle(SimulationServer* server, const dazozoziz::ParameterList& in)
{
    int steps = 0;
    if (in.GetSize() != 1 || !ReadArguments(in, steps))
    {
        return dazozoziz::GCValue(false);
    }
    server->SetMaxStepsPerCycle(steps);
    return dazozoziz::GCValue(true);
}

} // namespace

void Class_SimulationServer::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&quit>("quit");
    DefineFunction<&initControlNode>("initControlNode");
    DefineFunction<&getTime>("getTime");
    DefineFunction<&resetTime>("resetTime");
    DefineFunction<&setSimStep>("setSimStep");
    DefineFunction<&getSimStep>("getSimStep");
    DefineFunction<&setAutoTimeMode>("setAutoTimeMode");
    DefineFunction<&getAutoTimeMode>("getAutoTimeMode");
    DefineFunction<&setMultiThreads>("setMultiThreads");
    DefineFunction<&setAdjustSpeed>("setAdjustSpeed");
    // Spelled so: start-up scripts call it by this name.
    DefineFunction<&setMaxStepsPerCycle>("setMaxStepsPerCyle");
}

} // namespace rizivu
