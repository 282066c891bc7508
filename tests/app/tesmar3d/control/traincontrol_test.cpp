// Start-up settings and the cycle node, in the "all" switch set.
#include "startupchild.h"

#include <support/agentdir.h>
#include <support/fakeserver.h>
#include <tesmar3d/control/traincontrol.h>
#include <tesmar3d/simvoraz.h>
#include <tesmar3d/utils/network.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using tesmar3d_test::AgentDir;
using tesmar3d_test::FakeServer;
using namespace std::string_literals;

const char kNetworkPath[] = "/sys/server/tesmar1/network";
const char kNodePath[] = "/sys/server/simulation/traincontrol1";

// The only way from the scripts into debug mode: the link's path is taken before the link exists.
std::string DebugScript()
{
    // A plain Leaf sits on the network's path, and with it the cycle node prints "Network not
    // found.Entering Debug Mode", which the TrainControl tests check.
    return AgentDir::ScriptWithPort("3100") + "new('dazozoziz/Leaf', '" + kNetworkPath + "')\n";
}

// Null when the path is missing or holds an object of another type.
template <class T> boost::shared_ptr<T> Find(SimVoraz& app, const std::string& path)
{
    return boost::dynamic_pointer_cast<T>(app.GetCore()->Get(path));
}

// Calls a script function of the object at path and answers its result as text.
std::string Call(SimVoraz& app, const std::string& path, const std::string& function,
                 const dazozoziz::ParameterList& in = dazozoziz::ParameterList())
{
    const boost::shared_ptr<dazozoziz::Leaf> object = app.GetCore()->Get(path);
    const dazozoziz::Class::TCommandMap& commands = object->GetClass()->GetCommandMap();
    // An unknown function name throws std::out_of_range from at; the result is tried as a bool
    // before a float, and any other kind of value gives empty text.
    const dazozoziz::GCValue value = commands.at(function)(object.get(), in);
    float number = 0.0f;
    bool flag = false;
    std::ostringstream text;
    if (value.GetBool(flag))
    {
        text << (flag ? "true" : "false");
    }
    else if (value.GetFloat(number))
    {
        text << number;
    }
    return text.str();
}

std::string LinkSettings(SimVoraz& app)
{
    const boost::shared_ptr<Network> network = Find<Network>(app, kNetworkPath);
    // "no link" when the path holds no Network, as under DebugScript.
    return network ? network->GetHost() + ":" + std::to_string(network->GetPort()) : "no link";
}

struct SettingsCase
{
    const char* name;
    std::string script;
    std::vector<std::string> args;
    const char* expected;
};

TEST(StartupSettings, HostAndPortReachTheLink)
{
    // A fractional port is cut to 3200, a quoted port leaves the default 3100, a stray "x" is
    // ignored, and of two --host options the last one wins.
    const std::vector<SettingsCase> cases = {
        {"port as integer", AgentDir::ScriptWithPort("3200"), {"tesmar3d"}, "127.0.0.1:3200"},
        {"port as float", AgentDir::ScriptWithPort("3200.7"), {"tesmar3d"}, "127.0.0.1:3200"},
        {"port as string", AgentDir::ScriptWithPort("'3200'"), {"tesmar3d"}, "127.0.0.1:3100"},
        {"no port", AgentDir::ScriptWithoutPort(), {"tesmar3d"}, "127.0.0.1:3100"},
        {"host", AgentDir::ScriptWithPort("3100"), {"tesmar3d", "--host", "10.1.2.3"},
         "10.1.2.3:3100"},
        {"last host wins", AgentDir::ScriptWithPort("3100"),
         {"tesmar3d", "--host", "a.example", "x", "--host", "b.example"}, "b.example:3100"},
    };
    for (const SettingsCase& c : cases)
    {
        const StartupRun run = StartInChild(c.script, c.args, LinkSettings);
        ASSERT_TRUE(run.initialized) << c.name << ": " << run.outcome.Describe() << run.err;
        EXPECT_EQ(run.report, c.expected) << c.name;
    }
}

// A host option with nothing after it stops the start and says why, once.
TEST(StartupSettings, AHostOptionWithoutAValueIsNamed)
{
    const char kLine[] =
        "(SimVoraz) ERROR: the option '--host' needs a host name or address after it\n";
    const std::vector<std::vector<std::string>> cases = {
        {"tesmar3d", "--host"},
        {"tesmar3d", "--host", "10.1.2.3", "--host"},
    };
    for (const std::vector<std::string>& args : cases)
    {
        const StartupRun run = StartInChild(AgentDir::ScriptWithPort("3100"), args, LinkSettings);
        // A trailing --host fails Init even after a valid pair.
        EXPECT_FALSE(run.initialized) << args.size();
        const std::size_t at = run.err.find(kLine);
        EXPECT_NE(at, std::string::npos) << args.size() << ":\n" << run.err;
        // The first and the last match are the same, so the line is printed exactly once.
        EXPECT_EQ(at, run.err.rfind(kLine)) << args.size() << ":\n" << run.err;
    }
}

struct UnusableCase
{
    const char* name;
    std::string script;
    const char* line;
};

// A setting that is set and cannot be used is named with its value, once, and the program goes
// on with its default.
TEST(StartupSettings, UnusableSettingsAreReportedAndKeepTheirDefaults)
{
    // The baseline script with a usable port, to which the settings under test are appended.
    const std::string ports = AgentDir::ScriptWithPort("3100");
    const std::vector<UnusableCase> cases = {
        {"port text", AgentDir::ScriptWithPort("'abc'"),
         "(ScriptServer) ERROR: script variable 'Agent.Port' is \"abc\", which cannot be read as "
         "an int\n"},
        {"port number as text", AgentDir::ScriptWithPort("'45678'"),
         "(ScriptServer) ERROR: script variable 'Agent.Port' is \"45678\", which cannot be read "
         "as an int\n"},
        {"port beyond int", AgentDir::ScriptWithPort("1e20"),
         "(ScriptServer) ERROR: script variable 'Agent.Port' is 1.0e+20, which cannot be read as "
         "an int\n"},
        {"negative port", AgentDir::ScriptWithPort("-1"),
         "(SimVoraz) ERROR: script variable 'Agent.Port' is -1, which is not a port number "
         "1-65535\n"},
        {"port 0", AgentDir::ScriptWithPort("0"),
         "(SimVoraz) ERROR: script variable 'Agent.Port' is 0, which is not a port number "
         "1-65535\n"},
        {"port above 65535", AgentDir::ScriptWithPort("70000"),
         "(SimVoraz) ERROR: script variable 'Agent.Port' is 70000, which is not a port number "
         "1-65535\n"},
        {"thinking time text", ports + "createVariable('Agent.ThinkingTime', 'abc')\n",
         "(ScriptServer) ERROR: script variable 'Agent.ThinkingTime' is \"abc\", which cannot be "
         "read as a finite number\n"},
        {"challenge symbol", ports + "createVariable('Agent.Challenge', :versus)\n",
         "(ScriptServer) ERROR: script variable 'Agent.Challenge' is :versus, which cannot be read "
         "as an int\n"},
    };
    for (const UnusableCase& c : cases)
    {
        const StartupRun run = StartInChild(c.script, {"tesmar3d"}, LinkSettings);
        ASSERT_TRUE(run.initialized) << c.name << ": " << run.outcome.Describe() << run.err;
        EXPECT_EQ(run.report, "127.0.0.1:3100") << c.name;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << c.name << ":\n" << run.err;
        // One occurrence of "script variable" in the whole error stream means the bad setting is
        // not reported a second time.
        EXPECT_EQ(run.err.find("script variable"), run.err.rfind("script variable"))
            << c.name << ":\n" << run.err;
    }
    // 65535 is the upper end of the range and passes without any message.
    const StartupRun usable = StartInChild(AgentDir::ScriptWithPort("65535"), {"tesmar3d"},
                                           LinkSettings);
    EXPECT_EQ(usable.report, "127.0.0.1:65535");
    EXPECT_EQ(usable.err.find("script variable"), std::string::npos) << usable.err;
}

// The interpreter's own messages carry the start-up script's name and the line; start-up goes on.
TEST(StartupSettings, StartupScriptErrorsNameTheScriptAndTheLine)
{
    const std::string script = AgentDir::ScriptWithPort("3100");
    const std::string line = std::to_string(std::count(script.begin(), script.end(), '\n') + 2);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\nraise 'broken'\n", "#<RuntimeError: broken>\n\tfrom tesmar3d.rb:" + line + ":in "},
        {"\ndef (\n", "#<SyntaxError: tesmar3d.rb:" + line + ": "},
    };
    for (const auto& c : cases)
    {
        const StartupRun run = StartInChild(script + c.first, {"tesmar3d"}, LinkSettings);
        ASSERT_TRUE(run.initialized) << c.first << run.outcome.Describe() << run.err;
        // The interpreter's messages are looked for in standard output, not in standard error.
        EXPECT_NE(run.out.find(c.second), std::string::npos) << c.first << run.out;
        EXPECT_EQ(run.report, "127.0.0.1:3100") << c.first;
    }
}

TEST(StartupSettings, LinkScriptFunctionsCheckTheirArguments)
{
    const StartupRun run = StartInChild(AgentDir::ScriptWithPort("3100"), {"tesmar3d"},
                                        [](SimVoraz& app) {
        dazozoziz::ParameterList twoPorts;
        twoPorts.AddValue(3300);
        twoPorts.AddValue(3400);
        dazozoziz::ParameterList fractionPort;
        fractionPort.AddValue(3300.5f);
        dazozoziz::ParameterList port;
        port.AddValue(3300);
        dazozoziz::ParameterList host;
        host.AddValue(std::string("10.0.0.9"));
        // One call per statement: the calls change what LinkSettings reads.
        std::string report = Call(app, kNetworkPath, "setPort", twoPorts);
        report += " " + Call(app, kNetworkPath, "setPort", fractionPort);
        report += " " + Call(app, kNetworkPath, "setServer");
        report += " " + LinkSettings(app);
        report += " " + Call(app, kNetworkPath, "setPort", port);
        report += " " + Call(app, kNetworkPath, "setServer", host);
        report += " " + LinkSettings(app);
        return report;
    });
    ASSERT_TRUE(run.initialized) << run.outcome.Describe() << run.err;
    EXPECT_EQ(run.report, "false false false 127.0.0.1:3100 true true 10.0.0.9:3300");
}

TEST(TrainControl, DebugModeNodeReportsItsIdAndDueTime)
{
    const StartupRun run = StartInChild(DebugScript(), {"tesmar3d"}, [](SimVoraz& app) {
        const boost::shared_ptr<rizivu::SimulationServer> simulation = app.GetSimulationServer();
        // The step must be set before Init, because the node's time after one Cycle is expected to
        // be exactly this step, 0.02.
        simulation->SetSimStep(0.02f);
        simulation->Init(0, nullptr);
        std::string report = Call(app, kNodePath, "getPlayerId");
        report += " " + Call(app, kNodePath, "getTime");
        boost::shared_ptr<rizivu::SimControlNode> none;
        // A null control node is enough for one pass of the loop here.
        simulation->Cycle(none);
        return report + " " + Call(app, kNodePath, "getTime");
    });
    ASSERT_TRUE(run.initialized) << run.outcome.Describe() << run.err;
    EXPECT_EQ(run.report, "1 0 0.02");
    EXPECT_NE(run.out.find("(TrainControl) Network not found.Entering Debug Mode\n"),
              std::string::npos);
}

// Before the agent is connected locally, only debug mode looks for its aspect.
TEST(TrainControl, OnlyDebugModeRealizesAndGeneratesLocally)
{
    // One empty cycle on the node, with no vision or network traffic.
    const auto cycleEnds = [](SimVoraz& app) {
        const boost::shared_ptr<TrainControl> node = Find<TrainControl>(app, kNodePath);
        node->StartCycle();
        node->EndCycle();
        return std::string();
    };
    const StartupRun network = StartInChild(AgentDir::ScriptWithPort("3100"), {"tesmar3d"},
                                            cycleEnds);
    const StartupRun debug = StartInChild(DebugScript(), {"tesmar3d"}, cycleEnds);
    ASSERT_TRUE(network.initialized && debug.initialized) << network.err << debug.err;

    EXPECT_EQ(network.err.find("(TrainControl)"), std::string::npos) << network.err;
    EXPECT_EQ(network.out.find("Debug Mode"), std::string::npos);
    // Debug mode prints these two lines in this order during its one cycle, while the networked
    // start prints nothing from the node.
    EXPECT_NE(debug.err.find("(TrainControl) ERROR: agent not found\n"
                             "(TrainControl) ERROR: agent not found1\n"),
              std::string::npos)
        << debug.err;
}

// No signal breaks the wait here: so it goes when SIGINT is handled between two waits.
TEST(TrainControl, ExitRequestEndsAWaitForTheRestOfAFrame)
{
    FakeServer server;
    // The server answers one frame with bytes that leave the frame unfinished, so SenseAgent is
    // left waiting for the rest.
    server.ReadFrame().Write("\x00\x00\x00\x05(a"s);
    server.Start();
    const StartupRun run = StartInChild(
        AgentDir::ScriptWithPort(std::to_string(server.GetPort())), {"tesmar3d"},
        [](SimVoraz& app)
        {
            // Connects and announces the robot.
            app.GetSimulationServer()->Init(0, nullptr);
            std::thread requester(
                []
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    // The quit request comes from another thread with no signal, so the waiting
                    // read has to notice the request by itself.
                    rizivu::SimulationServer::Quit();
                });
            const auto start = std::chrono::steady_clock::now();
            Find<TrainControl>(app, kNodePath)->SenseAgent();
            const auto waited = std::chrono::steady_clock::now() - start;
            requester.join();
            // One second is far above the 100 ms delay, so only a wait that ignores the request
            // reports "still waited".
            return waited < std::chrono::seconds(1) ? "ended in time"s : "still waited"s;
        });
    server.Wait();
    ASSERT_TRUE(run.initialized) << run.outcome.Describe() << run.err;
    EXPECT_EQ(run.report, "ended in time");
    // The wait ends quietly, without a read error from GetMessage.
    EXPECT_EQ(run.err.find("(GetMessage)"), std::string::npos) << run.err;
}

// The right foot's joint, the last one the agent reads, in the working directory's robot file:
// from its node to the end of the effector inside it.
const char kRobotFile[] = "rsg/agent/nao/nao.rsg";
const char kFootJointStart[] = "(node HingeJoint";
const char kFootJointEnd[] = "(setName rle6)))";
const std::string kFootEffector = "(node HingeEffector (setName rle6))";

void ReplaceFootJoint(const std::function<std::string(std::string joint)>& replacement)
{
    std::ifstream in(kRobotFile);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    // The search starts after "(setName rfoot)", so the first HingeJoint found there is the right
    // foot's joint.
    const std::size_t start = text.find(kFootJointStart, text.find("(setName rfoot)"));
    // sizeof counts the terminating zero, hence the minus one, which puts end just after the
    // effector's closing parentheses.
    const std::size_t end = text.find(kFootJointEnd, start) + sizeof(kFootJointEnd) - 1;
    text.replace(start, end - start, replacement(text.substr(start, end - start)));
    // This runs in the child after its chdir, so only the prepared copy of the robot file is
    // changed.
    std::ofstream(kRobotFile, std::ios::trunc) << text;
}

std::string RemoveFootEffector(std::string joint)
{
    // Only the first occurrence of the effector node is cut out.
    return joint.replace(joint.find(kFootEffector), kFootEffector.size(), "");
}

// The lines of text that start with prefix, each with its line end.
std::string LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::istringstream in(text);
    std::string lines;
    for (std::string line; std::getline(in, line);)
    {
        // Lines shorter than the prefix do not match.
        if (line.compare(0, prefix.size(), prefix) == 0)
        {
            lines += line + "\n";
        }
    }
    return lines;
}

std::string NoBodyLine(const std::string& lack)
{
    return "(TrainControl) ERROR: the robot scene file 'rsg/agent/nao/nao.rsg' gave the robot " +
           lack + "; the agent has no body and stops\n";
}

struct RobotJointCase
{
    const char* name;
    std::function<std::string(std::string joint)> replacement;
    const char* report;
    std::string lines; // the cycle node's
};

// Every joint the agent reads and drives is checked, down to the last: it must exist, be a hinge,
// link two bodies and have below it the effector that the commands name.
TEST(TrainControl, ARobotWithoutADrivableHingeJointBetweenTwoBodiesEndsTheRun)
{
    // The first case keeps the joint unchanged; the last moves the effector to just after the
    // joint's node, which counts as missing just like no effector at all.
    const std::vector<RobotJointCase> cases = {
        {"the project's robot", [](std::string joint) { return joint; }, "body plays", ""},
        {"no foot joint", [](std::string) { return std::string(); }, "no body ends",
         NoBodyLine("no joint 'rlj6'")},
        {"a fixed foot joint",
         [](std::string) {
             return "(node FixedJoint (setName joint) (attach ../physics ../../rankle/physics))"s;
         },
         "no body ends", NoBodyLine("no hinge joint 'rlj6'")},
        {"a foot joint on the ground only",
         [](std::string joint) {
             const std::string ankle = "../../rankle/physics";
             return joint.replace(joint.find(ankle), ankle.size(), "../../nosuchpart/physics");
         },
         "no body ends", NoBodyLine("no joint 'rlj6' attached to two bodies")},
        {"a foot joint without its effector",
         [](std::string joint) { return RemoveFootEffector(joint); }, "no body ends",
         NoBodyLine("no effector 'rle6' for joint 'rlj6'")},
        {"the foot's effector beside its joint",
         [](std::string joint) { return RemoveFootEffector(joint) + kFootEffector; },
         "no body ends", NoBodyLine("no effector 'rle6' for joint 'rlj6'")},
    };
    for (const RobotJointCase& c : cases)
    {
        const StartupRun run = StartInChild(DebugScript(), {"tesmar3d"}, [&c](SimVoraz& app) {
            // The file is edited before Init, which builds the robot from it.
            ReplaceFootJoint(c.replacement);
            app.GetSimulationServer()->Init(0, nullptr);
            const bool missing = Find<TrainControl>(app, kNodePath)->RobotMissing();
            // The report joins whether the node found no body with whether a quit was requested.
            return std::string(missing ? "no body" : "body") +
                   (rizivu::SimulationServer::WantsToQuit() ? " ends" : " plays");
        });
        ASSERT_TRUE(run.initialized) << c.name << ": " << run.outcome.Describe() << run.err;
        EXPECT_EQ(run.report, c.report) << c.name;
        // Exactly these lines come from the node, and none at all for the project's robot.
        EXPECT_EQ(LinesStartingWith(run.err, "(TrainControl)"), c.lines) << c.name << ":\n"
                                                                         << run.err;
    }
}

TEST(TrainControl, SecondNodeFindsNoBehaviorAndEndsTheProgram)
{
    const StartupRun run = StartInChild(AgentDir::ScriptWithPort("3100"), {"tesmar3d"},
                                        [](SimVoraz& app) {
        // A second cycle node finds no behavior bound and the child exits with code 1 inside the
        // probe, before .report is written, so the report reads empty.
        app.GetSimulationServer()->InitControlNode("tesmar/TrainControl", "traincontrol2");
        return std::string("went on");
    });
    // Exit code 1 also means a failed Init, so the error line checked below is what tells the two
    // apart.
    EXPECT_TRUE(run.outcome.ExitedWith(1)) << run.outcome.Describe();
    EXPECT_NE(run.err.find("(TrainControl) ERROR: mBehavior not bound in control/traincontrol\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.report, "");
}

} // namespace
