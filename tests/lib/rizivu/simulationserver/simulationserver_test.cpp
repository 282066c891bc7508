// The run loop: which hooks run in which pass, how pending time becomes physics steps, how a run
// ends, and the script functions of the server and its control nodes.
#include "../../../support/childprocess.h"
#include "../support/simulationfixture.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/object.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace
{

// Records the hooks of each pass; can quit, interrupt or reset the time from inside a hook.
class TestControlNode : public rizivu::SimControlNode
{
public:
    void InitSimulation() override { Record("InitSimulation"); }
    void DoneSimulation() override { Record("DoneSimulation"); }
    void StartCycle() override { Record("StartCycle"); }
    void SenseAgent() override { Record("SenseAgent"); }
    void ActAgent() override
    {
        Record("ActAgent");
        ++mActs;
        if (mActs == quitAtAct)
        {
            rizivu::SimulationServer::Quit();
        }
        if (mActs == interruptAtAct)
        {
            std::raise(SIGINT);
        }
    }
    void EndCycle() override
    {
        Record("EndCycle");
        ++mEnds;
        if (mEnds == resetTimeAtEnd)
        {
            GetSimulationServer()->ResetTime();
        }
    }

    // The hooks since the last call, blank-separated.
    std::string TakeHooks()
    {
        std::string hooks;
        hooks.swap(mHooks);
        return hooks;
    }

    int quitAtAct = 0;
    int interruptAtAct = 0;
    int resetTimeAtEnd = 0;

private:
    void Record(const std::string& hook) { mHooks += (mHooks.empty() ? "" : " ") + hook; }

    std::string mHooks;
    int mActs = 0;
    int mEnds = 0;
};

} // namespace

DECLARE_CLASS(TestControlNode);
void Class_TestControlNode::DefineClass()
{
    DefineBaseClass("rizivu/SimControlNode");
}

namespace
{

// Sits in the scene and records every physics step made over it.
class StepRecorder : public rizivu::BaseNode
{
public:
    void PrePhysicsUpdateInternal(float deltaTime) override { steps.push_back(deltaTime); }
    void PostPhysicsUpdateInternal() override { ++postPasses; }

    std::vector<float> steps;
    int postPasses = 0;
};

// A game rule that records the time the game control server hands it.
class UpdateRecorder : public rizivu::ControlAspect
{
public:
    void Update(float deltaTime) override { updates.push_back(deltaTime); }

    std::vector<float> updates;
};

} // namespace

namespace
{

// An input control node that hands the server 0.01 s of time per StartCycle.
class TimeSource : public rizivu::SimControlNode
{
public:
    void StartCycle() override
    {
        ++calls;
        GetSimulationServer()->AdvanceTime(0.01f);
    }

    int calls = 0;
};

} // namespace

DECLARE_CLASS(TimeSource);
void Class_TimeSource::DefineClass()
{
    DefineBaseClass("rizivu/SimControlNode");
}
DECLARE_CLASS(StepRecorder);
void Class_StepRecorder::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}
DECLARE_CLASS(UpdateRecorder);
void Class_UpdateRecorder::DefineClass()
{
    DefineBaseClass("rizivu/ControlAspect");
}

namespace
{

const char* const kAllHooks = "StartCycle SenseAgent ActAgent EndCycle";
const char* const kFirstHooks = "StartCycle SenseAgent ActAgent";

class SimulationServerTest : public SimulationFixture
{
protected:
    SimulationServerTest()
    {
        RegisterTestClass(new Class_TestControlNode());
        RegisterTestClass(new Class_StepRecorder());
        RegisterTestClass(new Class_TimeSource());
        RegisterTestClass(new Class_UpdateRecorder());
    }

    // The scene server with a step recorder in its scene, the game control server with an update
    // recorder, then the simulation server, which finds both.
    void MakeServers()
    {
        MakeSceneServer();
        mSteps = Install<StepRecorder>("StepRecorder", "/usr/scene/steps");
        boost::shared_ptr<rizivu::GameControlServer> gameControl = MakeGameControlServer();
        ASSERT_TRUE(gameControl->InitControlAspect("UpdateRecorder"));
        mUpdates =
            boost::dynamic_pointer_cast<UpdateRecorder>(gameControl->GetChild("UpdateRecorder"));
        mServer = MakeSimulationServer();
        EXPECT_EQ(TakeErrors(), "(SimulationServer) ERROR: MonitorServer not found.\n");
        ForgetLog();
    }

    // Only the simulation server: time must move all the same.
    void MakeLoneServer()
    {
        mServer = MakeSimulationServer();
        EXPECT_EQ(TakeErrors(), "(SimulationServer) ERROR: MonitorServer not found.\n"
                                "(SimulationServer) ERROR: GameControlServer not found.\n"
                                "(SimulationServer) ERROR: SceneServer not found.\n");
        ForgetLog();
    }

    void MakeServers(bool withServers)
    {
        if (withServers)
        {
            MakeServers();
        }
        else
        {
            MakeLoneServer();
        }
    }

    TestControlNode& AddNode(const std::string& name = "agent")
    {
        EXPECT_TRUE(mServer->InitControlNode("TestControlNode", name));
        mNode = boost::dynamic_pointer_cast<TestControlNode>(mServer->GetChild(name));
        ForgetLog();
        return *mNode;
    }

    // Runs Init and then one pass per row, checking the hooks of the node, the physics steps and
    // the simulation time after each pass.
    struct Pass
    {
        std::string hooks;
        int steps;
        float timeAfter; // s
    };
    void ExpectPasses(const std::vector<Pass>& passes)
    {
        boost::shared_ptr<rizivu::SimControlNode> noInput;
        mServer->Init(0, nullptr);
        EXPECT_EQ(mNode->TakeHooks(), "InitSimulation");
        const float step = mServer->GetSimStep();
        for (std::size_t i = 0; i < passes.size(); ++i)
        {
            SCOPED_TRACE("pass " + std::to_string(i + 1));
            mServer->Cycle(noInput);
            EXPECT_EQ(mNode->TakeHooks(), passes[i].hooks);
            EXPECT_NEAR(mServer->GetTime(), passes[i].timeAfter, 1e-5);
            if (mSteps)
            {
                EXPECT_EQ(mSteps->steps, std::vector<float>(passes[i].steps, step));
                EXPECT_EQ(mSteps->postPasses, 1);
                // The game rules see the time stepped, also when no step was made.
                ASSERT_EQ(mUpdates->updates.size(), 1u);
                EXPECT_NEAR(mUpdates->updates[0], passes[i].steps * step, 1e-6);
                mSteps->steps.clear();
                mSteps->postPasses = 0;
                mUpdates->updates.clear();
            }
        }
    }

    boost::shared_ptr<rizivu::SimulationServer> mServer;
    boost::shared_ptr<TestControlNode> mNode;
    boost::shared_ptr<StepRecorder> mSteps;
    boost::shared_ptr<UpdateRecorder> mUpdates;
};

// Every loop test runs with both servers and without them: time must move the same either way.
class SimulationLoopTest : public SimulationServerTest, public testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(Servers, SimulationLoopTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "WithServers" : "WithoutServers"; });

TEST_P(SimulationLoopTest, AgentSettingsRunFirstPassWithoutStepThenEndCycleThenAllHooks)
{
    MakeServers(GetParam());
    mServer->SetSimStep(0.02f);
    AddNode();
    ExpectPasses({{kFirstHooks, 0, 0.0f},
                  {"EndCycle", 1, 0.02f},
                  {kAllHooks, 1, 0.04f},
                  {kAllHooks, 1, 0.06f},
                  {kAllHooks, 1, 0.08f}});
    EXPECT_EQ(TakeErrors(), "");
}

TEST_P(SimulationLoopTest, SlowerNodeRunsEveryOtherPass)
{
    MakeServers(GetParam());
    mServer->SetSimStep(0.02f);
    AddNode();
    ASSERT_TRUE(IsTrue(Call(*mNode, "setStep", {0.04f})));
    ExpectPasses({{kFirstHooks, 0, 0.0f},
                  {"", 1, 0.02f},
                  {"EndCycle", 1, 0.04f},
                  {kFirstHooks, 1, 0.06f},
                  {"EndCycle", 1, 0.08f},
                  {kFirstHooks, 1, 0.10f},
                  {"EndCycle", 1, 0.12f},
                  {kFirstHooks, 1, 0.14f}});
}

TEST_P(SimulationLoopTest, ClassDefaultStepMakesOneLongStepPerPass)
{
    MakeServers(GetParam());
    EXPECT_FLOAT_EQ(mServer->GetSimStep(), 0.2f);
    AddNode();
    ExpectPasses({{kFirstHooks, 0, 0.0f}, {"EndCycle", 1, 0.2f}, {kAllHooks, 1, 0.4f}});
}

TEST_P(SimulationLoopTest, PendingTimeBecomesWholeStepsCountedInHundredths)
{
    struct Case
    {
        float pending;
        bool adjustSpeed;
        int steps;
        float left;
        std::string error;
    };
    const std::vector<Case> cases = {
        {0.0299f, false, 1, 0.0099f, ""},
        {0.0199f, false, 0, 0.0199f, ""},
        {0.05f, false, 2, 0.01f, ""},
        {0.05f, true, 2, 0.01f, ""},
        {0.09f, true, 1, 0.0f, "(SimulationServer) ERROR: Skipping remaining time: 0.07\n"},
        // Beyond what a count of hundredths holds, and too large for one step to diminish.
        {1e30f, false, 1, 1e30f, ""},
        {1e30f, true, 1, 0.0f, "(SimulationServer) ERROR: Skipping remaining time: 1e+30\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pending " << c.pending << " adjust " << c.adjustSpeed);
        MakeServers(GetParam());
        mServer->SetSimStep(0.02f);
        mServer->SetAdjustSpeed(c.adjustSpeed);
        mServer->AdvanceTime(c.pending);
        mServer->Step();
        EXPECT_NEAR(mServer->GetSumDeltaTime(), c.left, 1e-6);
        EXPECT_NEAR(mServer->GetTime(), c.steps * 0.02f, 1e-6);
        if (mSteps)
        {
            EXPECT_EQ(mSteps->steps.size(), static_cast<std::size_t>(c.steps));
        }
        EXPECT_EQ(TakeErrors(), c.error);
    }
}

TEST_P(SimulationLoopTest, StepZeroSimulatesAllPendingTimeAtOnce)
{
    MakeServers(GetParam());
    mServer->SetSimStep(0.0f);
    mServer->AdvanceTime(0.037f);
    mServer->Step();
    EXPECT_FLOAT_EQ(mServer->GetTime(), 0.037f);
    EXPECT_FLOAT_EQ(mServer->GetSumDeltaTime(), 0.0f);
    if (mSteps)
    {
        EXPECT_EQ(mSteps->steps, std::vector<float>{0.037f});
        EXPECT_EQ(mUpdates->updates, std::vector<float>{0.037f});
    }
}

TEST_P(SimulationLoopTest, StepBelowOneHundredthMakesOneStepPerPassAndTheRunEnds)
{
    MakeServers(GetParam());
    ASSERT_TRUE(IsTrue(Call(*mServer, "setSimStep", {0.001f})));
    TestControlNode& node = AddNode();
    node.quitAtAct = 2;
    mServer->Run(0, nullptr);
    // The node steps every 0.02 s, so the loop made about 20 passes of one 0.001 s step each.
    EXPECT_NEAR(mServer->GetTime(), 0.001f * mServer->GetCycle(), 1e-5);
    EXPECT_GE(mServer->GetCycle(), 15);
    if (mSteps)
    {
        EXPECT_EQ(mSteps->steps.size(), static_cast<std::size_t>(mServer->GetCycle()));
    }
}

TEST_P(SimulationLoopTest, QuitEndsTheRunAfterThePass)
{
    struct Case
    {
        int quitAtAct;
        int passes;
        std::string leaving;
        std::string lastHooks; // only a node that is due at the end hears DoneSimulation
    };
    const std::vector<Case> cases = {
        {3, 4, "(SimulationServer) leaving runloop at t=0.06\n",
         "EndCycle StartCycle SenseAgent ActAgent EndCycle DoneSimulation"},
        {1, 1, "(SimulationServer) leaving runloop at t=0\n",
         "InitSimulation StartCycle SenseAgent ActAgent"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "quit in ActAgent " << c.quitAtAct);
        MakeServers(GetParam());
        mServer->SetSimStep(0.02f);
        TestControlNode& node = AddNode();
        node.quitAtAct = c.quitAtAct;
        mServer->Run(0, nullptr);
        EXPECT_EQ(mServer->GetCycle(), c.passes);
        const std::string hooks = node.TakeHooks();
        ASSERT_GE(hooks.size(), c.lastHooks.size()) << hooks;
        EXPECT_EQ(hooks.substr(hooks.size() - c.lastHooks.size()), c.lastHooks);
        EXPECT_EQ(hooks.find("DoneSimulation"), hooks.rfind("DoneSimulation")) << hooks;
        const std::string normal = TakeNormal();
        EXPECT_EQ(normal.substr(normal.size() - c.leaving.size()), c.leaving);
        EXPECT_EQ(TakeErrors(), "");
    }
}

TEST_P(SimulationLoopTest, ResetTimeLeavesTheNodeIdleUntilTimeCatchesUp)
{
    MakeServers(GetParam());
    mServer->SetSimStep(0.02f);
    AddNode().resetTimeAtEnd = 3; // the EndCycle of pass 4, due time 0.06
    ExpectPasses({{kFirstHooks, 0, 0.0f},
                  {"EndCycle", 1, 0.02f},
                  {kAllHooks, 1, 0.04f},
                  {kAllHooks, 1, 0.0f},
                  {"", 1, 0.02f},
                  {"", 1, 0.04f},
                  {"EndCycle", 1, 0.06f},
                  {kAllHooks, 1, 0.08f}});
}

TEST_F(SimulationServerTest, RunAnnouncesItselfBeforeTheMissingInputControl)
{
    MakeServers();
    AddNode().quitAtAct = 1;
    mServer->Run(0, nullptr);
    EXPECT_EQ(TakeNormal(), "(SimulationServer) init\n"
                            "(SimulationServer) entering runloop\n"
                            "(SimulationServer) running in single thread\n"
                            "(SimulationServer) SimControlNode 'InputControl' not found\n"
                            "(SimulationServer) leaving runloop at t=0\n");
}

TEST_F(SimulationServerTest, WithoutAutoTimeOrInputControlNoPassRuns)
{
    MakeServers();
    TestControlNode& node = AddNode();
    ASSERT_TRUE(IsTrue(Call(*mServer, "setAutoTimeMode", {false})));
    mServer->Run(0, nullptr);
    EXPECT_EQ(mServer->GetCycle(), 0);
    EXPECT_EQ(node.TakeHooks(), "InitSimulation DoneSimulation");
    EXPECT_EQ(TakeErrors(), "(SimulationServer) ERROR: can not get InputControl\n");
}

TEST_F(SimulationServerTest, InputControlAdvancesTheTimeWhenAutoTimeIsOff)
{
    MakeServers();
    mServer->SetSimStep(0.02f);
    mServer->SetAutoTimeMode(false);
    ASSERT_TRUE(mServer->InitControlNode("TimeSource", "InputControl"));
    boost::shared_ptr<rizivu::SimControlNode> input = mServer->GetControlNode("InputControl");
    TimeSource& source = dynamic_cast<TimeSource&>(*input);

    mServer->Init(0, nullptr);
    // Pass 1: the due StartCycle hands over 0.01 s, the loop asks once more for the rest.
    mServer->Cycle(input);
    EXPECT_EQ(source.calls, 2);
    EXPECT_FLOAT_EQ(mServer->GetTime(), 0.0f);
    // Pass 2: the node is not due; the step is made and the loop asks twice.
    mServer->Cycle(input);
    EXPECT_EQ(source.calls, 4);
    EXPECT_NEAR(mServer->GetTime(), 0.02f, 1e-6);
    EXPECT_NEAR(mServer->GetSumDeltaTime(), 0.02f, 1e-6);
}

TEST_F(SimulationServerTest, InterruptEndsTheRunAfterThePass)
{
    MakeServers();
    mServer->SetSimStep(0.02f);
    TestControlNode& node = AddNode();
    node.interruptAtAct = 2; // pass 3
    testing::internal::CaptureStdout();
    mServer->Run(0, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("(SimulationServer) caught SIGINT. exiting.\n"), std::string::npos) << out;
    EXPECT_EQ(mServer->GetCycle(), 3);
    EXPECT_EQ(node.TakeHooks(),
              "InitSimulation StartCycle SenseAgent ActAgent EndCycle StartCycle SenseAgent "
              "ActAgent EndCycle DoneSimulation");
    EXPECT_TRUE(rizivu::SimulationServer::WantsToQuit());
}

// Between the server's making and its run (the rest of start-up) a quit request is forgotten, as
// a new run starts afresh, but a caught SIGINT is not: it ends the run before its first pass.
TEST_F(SimulationServerTest, InterruptBeforeTheRunEndsItBeforeTheFirstPass)
{
    MakeServers();
    mServer->SetSimStep(0.02f);
    TestControlNode& node = AddNode();
    node.quitAtAct = 1; // bounds a run that forgot the interrupt
    testing::internal::CaptureStdout();
    std::raise(SIGINT);
    mServer->Run(0, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mServer->GetCycle(), 0);
    EXPECT_EQ(node.TakeHooks(), "InitSimulation DoneSimulation");
}

TEST_F(SimulationServerTest, QuitBeforeTheRunIsForgottenByIt)
{
    MakeServers();
    mServer->SetSimStep(0.02f);
    TestControlNode& node = AddNode();
    node.quitAtAct = 1;
    rizivu::SimulationServer::Quit();
    mServer->Run(0, nullptr);
    EXPECT_EQ(mServer->GetCycle(), 1);
    EXPECT_EQ(node.TakeHooks().rfind("InitSimulation StartCycle SenseAgent ActAgent", 0), 0u);
}

// The interpreter leaves SIGINT to whoever installs a handler after it started.
TEST_F(SimulationServerTest, AnInterruptFromAScriptReachesTheServerAndTheScriptGoesOn)
{
    MakeServers();
    boost::shared_ptr<dazozoziz::ScriptServer> script = mCore->GetScriptServer();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(script->Eval("Process.kill(:INT, $$); $afterInterrupt = 1"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "(SimulationServer) caught SIGINT. exiting.\n");
    EXPECT_TRUE(rizivu::SimulationServer::WantsToQuit());
    dazozoziz::GCValue next;
    int value = 0;
    EXPECT_TRUE(script->Eval("$afterInterrupt + 1", next));
    EXPECT_TRUE(next.GetInt(value));
    EXPECT_EQ(value, 2);
}

// One line of a player's output and who writes it.
struct OutputLine
{
    enum EWriter
    {
        eLog,
        eInterpreter
    } writer;
    unsigned int priority; // of a log line
    std::string text;      // without its line end
};

// Log lines of every priority with the interpreter's own among them, several blocks of a file's
// buffer long. An error line empties the buffer of standard output first (standard error is tied
// to it), so the stretches between them are longer than a block.
std::vector<OutputLine> PlayerOutput()
{
    using dazozoziz::LogServer;
    std::vector<OutputLine> lines;
    for (int i = 0; i < 150; ++i)
    {
        const std::string number = std::to_string(i);
        lines.push_back({OutputLine::eLog, LogServer::eNormal,
                         "(OutputTest) line " + number +
                             " at normal priority, long enough that a few dozen of them fill a "
                             "block"});
        if (i % 7 == 3)
        {
            lines.push_back(
                {OutputLine::eLog, LogServer::eWarning, "(OutputTest) WARNING: line " + number});
        }
        if (i % 60 == 55)
        {
            lines.push_back(
                {OutputLine::eLog, LogServer::eError, "(OutputTest) ERROR: line " + number});
        }
        if (i % 13 == 8)
        {
            lines.push_back({OutputLine::eInterpreter, 0, "puts from the script, " + number});
        }
    }
    return lines;
}

std::string ReadToEnd(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof(buffer))) > 0)
    {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// League teams send each player's output to a file. Standard output and error in one pipe get
// every line whole and in the order written, the interpreter's own among them, and the SIGINT
// line after every line written before the signal.
TEST(SimulationServerOutput, SentToAPipeEveryLineArrivesWholeAndInOrder)
{
    const std::vector<OutputLine> lines = PlayerOutput();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const ChildOutcome outcome = RunInChild(
        [&]
        {
            close(fds[0]);
            if (dup2(fds[1], STDOUT_FILENO) < 0 || dup2(fds[1], STDERR_FILENO) < 0)
            {
                return 2;
            }
            // As in a program whose output has gone to a pipe from its start.
            std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
            const boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
            core->Construct(core);
            RegisterSimulationClasses(*core);
            // Its constructor installs the SIGINT handler.
            const boost::shared_ptr<dazozoziz::Object> server =
                core->New("rizivu/SimulationServer");
            const boost::shared_ptr<dazozoziz::LogServer> log = core->GetLogServer();
            for (const OutputLine& line : lines)
            {
                if (line.writer == OutputLine::eLog)
                {
                    log->Priority(line.priority) << line.text << std::endl;
                }
                else if (!core->GetScriptServer()->Eval("puts '" + line.text + "'"))
                {
                    return 3;
                }
            }
            std::raise(SIGINT);
            log->Normal() << "(OutputTest) after the signal" << std::endl;
            std::fflush(nullptr); // as the program's exit does
            return server ? 0 : 4;
        });
    close(fds[1]);
    const std::string out = ReadToEnd(fds[0]);
    close(fds[0]);

    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
    std::string expected;
    for (const OutputLine& line : lines)
    {
        expected += line.text + "\n";
    }
    expected += "(SimulationServer) caught SIGINT. exiting.\n(OutputTest) after the signal\n";
    EXPECT_EQ(out, expected);
}

TEST_F(SimulationServerTest, InterruptBreaksABlockingRead)
{
    MakeServers();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pthread_t reader = pthread_self();
    std::atomic<bool> returned(false);
    testing::internal::CaptureStdout();
    // Signals until the read has returned: the first ones may come before it blocks.
    std::thread interrupter(
        [&]()
        {
            while (!returned)
            {
                pthread_kill(reader, SIGINT);
                std::this_thread::yield();
            }
        });
    char byte = 0;
    const ssize_t result = read(fds[0], &byte, 1);
    const int error = errno;
    returned = true;
    interrupter.join();
    testing::internal::GetCapturedStdout();
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, EINTR);
}

TEST_F(SimulationServerTest, InitControlNodeReplacesANodeOfTheSameName)
{
    MakeServers();
    AddNode("agent");
    boost::shared_ptr<dazozoziz::Leaf> previous = mServer->GetChild("agent");

    // One argument: nothing happens.
    EXPECT_FALSE(IsTrue(Call(*mServer, "initControlNode", {std::string("TestControlNode")})));
    EXPECT_EQ(mServer->GetChild("agent"), previous);

    // A class that makes no control node: the old node is gone all the same.
    EXPECT_FALSE(IsTrue(Call(*mServer, "initControlNode",
                             {std::string("rizivu/Transform"), std::string("agent")})));
    EXPECT_EQ(TakeErrors(), "(SimulationServer) ERROR: Unable to create 'rizivu/Transform'\n");
    EXPECT_EQ(TakeDebug(), "(SimulationServer) removing previous SimControlNode instance agent'\n");
    EXPECT_FALSE(mServer->GetChild("agent"));
    EXPECT_TRUE(previous->GetParent().expired());

    EXPECT_TRUE(IsTrue(
        Call(*mServer, "initControlNode", {std::string("TestControlNode"), std::string("agent")})));
    EXPECT_EQ(TakeNormal(), "(SimulationServer) SimControlNode 'agent' registered\n");
    EXPECT_TRUE(boost::dynamic_pointer_cast<TestControlNode>(mServer->GetChild("agent")));
    EXPECT_EQ(mServer->GetNumberOfChildren(), 1);
}

TEST_F(SimulationServerTest, ScriptFunctionsCheckTheirArguments)
{
    MakeServers();
    AddNode();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        dazozoziz::Object* object;
        std::string function;
        std::vector<boost::any> arguments;
        bool result;
    };
    const std::vector<Case> cases = {
        {mServer.get(), "setSimStep", {0.05f}, true},
        {mServer.get(), "setSimStep", {}, false},
        {mServer.get(), "setSimStep", {0.05f, 0.05f}, false},
        {mServer.get(), "setSimStep", {nan}, false},
        {mServer.get(), "setSimStep", {inf}, false},
        {mServer.get(), "setAutoTimeMode", {1.5f}, false},
        {mServer.get(), "setAdjustSpeed", {true}, true},
        {mServer.get(), "setMultiThreads", {true}, true},
        {mServer.get(), "setMaxStepsPerCyle", {5}, true},
        {mServer.get(), "setMaxStepsPerCyle", {}, false},
        {mServer.get(), "resetTime", {}, true},
        {mNode.get(), "setStep", {0.04f}, true},
        {mNode.get(), "setStep", {-inf}, false},
        {mNode.get(), "setStep", {0.04f, 1}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function + " with " + std::to_string(c.arguments.size()) + " arguments");
        EXPECT_EQ(IsTrue(Call(*c.object, c.function, c.arguments)), c.result);
    }
    // Refused values changed nothing.
    float value = 0.0f;
    ASSERT_TRUE(Call(*mServer, "getSimStep", {}).GetFloat(value));
    EXPECT_FLOAT_EQ(value, 0.05f);
    ASSERT_TRUE(Call(*mServer, "getTime", {}).GetFloat(value));
    EXPECT_FLOAT_EQ(value, 0.0f);
    bool autoTime = false;
    ASSERT_TRUE(Call(*mServer, "getAutoTimeMode", {}).GetBool(autoTime));
    EXPECT_TRUE(autoTime);
    EXPECT_TRUE(IsTrue(Call(*mServer, "quit", {1, 2})));
    EXPECT_TRUE(rizivu::SimulationServer::WantsToQuit());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SimulationServerTest, ControlNodeFindsTheActiveSceneThroughItsServer)
{
    MakeServers();
    TestControlNode& node = AddNode();
    EXPECT_EQ(node.GetSimulationServer(), mServer);
    EXPECT_EQ(node.GetActiveScene(), ActiveScene());

    // Outside a simulation server there is nothing to ask.
    boost::shared_ptr<TestControlNode> loose = New<TestControlNode>("TestControlNode");
    EXPECT_FALSE(loose->GetSimulationServer());
    EXPECT_FALSE(loose->GetActiveScene());
    EXPECT_EQ(TakeErrors(), "");

    mCore->Get("/sys/server/scene")->Unlink();
    EXPECT_FALSE(node.GetActiveScene());
    EXPECT_EQ(TakeErrors(), "(SimControlNode) ERROR: SceneServer not found\n");
}

} // namespace
