// The agent programs as child processes against the scripted stand-in server.
#include <support/agentdir.h>
#include <support/busylistener.h>
#include <support/fakeserver.h>
#include <support/perceptionmessages.h>
#include <support/programrunner.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tesmar3d_test::AgentDir;
using tesmar3d_test::BusyListener;
using tesmar3d_test::FakeServer;
using tesmar3d_test::ProgramRunner;
using namespace std::string_literals;

// Upper bound for every start-to-exit or output wait below, so a program that hangs fails the
// assertion instead of blocking the suite.
const std::chrono::seconds kRunLimit(60);

// Exact text the program prints last on stdout when it stops at the command line. The tests
// compare the end of stdout with it, and append kUsage when help was asked.
const char kBanner[] = "-------------------------------------------\n"
                       "-     The RoboCup Simulation 3D League    -\n"
                       "-                                         -\n"
                       "-             Team Tesmar3D               -\n"
                       "-                                         -\n"
                       "-   one process, one player of the team   -\n"
                       "-   built on its own simulation framework -\n"
                       "-------------------------------------------\n";
const char kUsage[] = "\nusage: tesmar3d [options]\n\noptions:\n --help\t print this message.\n\n";
// Whole frames, header and text, as the program sends them. The s suffix keeps the embedded zero
// bytes, which would otherwise end a plain char literal. Received bytes are compared with these
// directly, or with kSceneFrame + kInitFrame when both arrive.
const std::string kSceneFrame = "\0\0\0\x1d(scene rsg/agent/nao/nao.rsg)"s;
const std::string kInitFrame = "\0\0\0\x27(init (unum 0)(teamname Tesmar3D))(syn)"s;

std::string Program(const std::string& profile)
{
    // Path to one build of the agent: for example, profile "keeper" gives TESMAR3D_PROGRAM_DIR +
    // "/tesmar3d-keeper".
    return std::string(TESMAR3D_PROGRAM_DIR) + "/tesmar3d-" + profile;
}

std::string PortScript(std::uint16_t port)
{
    // Start-up script that points the agent at the given port, handed over as decimal text.
    return AgentDir::ScriptWithPort(std::to_string(port));
}

// The payloads of the frames in bytes, in order; a cut frame at the end is left out.
std::vector<std::string> Frames(const std::string& bytes)
{
    std::vector<std::string> frames;
    std::size_t at = 0;
    // Each frame is a four-byte big-endian length followed by that many bytes. Example: bytes
    // 0,0,0,3,'a','b','c',0,0 give one frame "abc"; the two bytes left cannot hold a header and
    // are dropped.
    while (at + 4 <= bytes.size())
    {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        // Bytes are read as unsigned and widened before shifting, so a high byte such as 0x80 adds
        // to the length instead of sign-extending.
        const std::size_t length = (std::size_t(b[0]) << 24) | (std::size_t(b[1]) << 16) |
                                   (std::size_t(b[2]) << 8) | std::size_t(b[3]);
        // A header whose announced length runs past the received bytes ends the scan, and no
        // partial payload is kept.
        if (at + 4 + length > bytes.size())
        {
            break;
        }
        frames.push_back(bytes.substr(at + 4, length));
        at += 4 + length;
    }
    return frames;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size check comes first so the offset cannot wrap. For example, text "x(syn)" with end
    // "(syn)" is compared from offset 1.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One command line, and whether the usage text is expected after the banner.
struct CommandLineCase
{
    std::vector<std::string> args;
    bool usage;
};

TEST(ProgramCommandLine, HelpAndAHostWithoutValueStopTheStart)
{
    // Each case stops with exit status 1. Only --help adds the usage text, even when it follows a
    // complete --host option; a bare --host prints the banner alone. The last case has no program
    // name before the option.
    const std::vector<CommandLineCase> cases = {
        {{"tesmar3d-all", "--help"}, true},
        {{"tesmar3d-all", "--host"}, false},
        {{"tesmar3d-all", "--host", "127.0.0.2", "--help"}, true},
        {{"--help"}, true},
    };
    for (const CommandLineCase& c : cases)
    {
        // No server runs in this test, so the port in the script is never served.
        AgentDir dir(PortScript(3100));
        ProgramRunner program(Program("all"), dir.Path(), c.args);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.Wait(kRunLimit)) << c.args.back();
        EXPECT_EQ(program.ExitStatus(), 1) << c.args.back();
        EXPECT_TRUE(EndsWith(program.Stdout(), std::string(kBanner) + (c.usage ? kUsage : "")))
            << c.args.back() << ":\n"
            << program.Stdout();
    }
}

// Every program announces its robot, answers the first perception with its init message and
// ends well when the server goes.
TEST(ProgramRun, EveryProgramJoinsAndEndsWhenTheServerCloses)
{
    for (const char* profile :
         {"keeper", "all", "kickin-fastkick", "make11-fastkick", "kickin", "make11"})
    {
        FakeServer server;
        // Script: read the scene frame, send one kickoff perception, read the reply, then close.
        // The close is what ends the run.
        server.ReadFrame().WriteFrame(perception::kKickoff).ReadFrame().Close();
        AgentDir dir(PortScript(server.GetPort()));
        // Steps are queued and the port is written into the script before Start. The program is
        // launched only after the server has started.
        server.Start();
        ProgramRunner program(Program(profile), dir.Path(), {"tesmar3d-"s + profile});
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.Wait(kRunLimit)) << profile;
        // Returns everything the server read, so the scene and init frames arrive as one
        // concatenated byte string.
        const std::string received = server.Wait();

        EXPECT_EQ(program.ExitStatus(), 0) << profile << "\n" << program.Stderr();
        EXPECT_EQ(received, kSceneFrame + kInitFrame) << profile;
        // The closed connection is reported on stderr, yet the exit status stays 0.
        EXPECT_NE(program.Stderr().find("(GetMessage) ERROR: the server closed the connection\n"),
                  std::string::npos)
            << profile;
    }
}

TEST(ProgramRun, OneReplyPerPerceptionEachClosedBySyn)
{
    FakeServer server;
    // After the scene frame the server pauses once. It then sends each of the four perceptions and
    // reads one reply before sending the next.
    server.ReadFrame().Pause(300);
    const std::vector<const char*> perceptions = {perception::kKickoff, perception::kPlay,
                                                  perception::kPlay, perception::kPlay};
    for (const char* message : perceptions)
    {
        server.WriteFrame(message).ReadFrame();
    }
    server.Close();
    AgentDir dir(PortScript(server.GetPort()));
    server.Start();
    ProgramRunner program(Program("all"), dir.Path(), {"tesmar3d-all"});
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.Wait(kRunLimit));
    const std::vector<std::string> frames = Frames(server.Wait());

    EXPECT_EQ(program.ExitStatus(), 0);
    // One scene frame plus one reply per perception gives 1 + 4 = 5 frames.
    ASSERT_EQ(frames.size(), perceptions.size() + 1);
    EXPECT_EQ(frames[0], "(scene rsg/agent/nao/nao.rsg)");
    for (std::size_t i = 1; i < frames.size(); ++i)
    {
        // Every reply, the init reply included, must end with (syn).
        EXPECT_TRUE(EndsWith(frames[i], "(syn)")) << frames[i];
    }
}

// A perception at time now in play mode mode, with the joints and feet of kKickoff; gameState
// adds to the GS list, vision is a See list or nothing.
std::string Perception(const std::string& now, const std::string& gameState,
                       const std::string& vision = "")
{
    const std::string kickoff = perception::kKickoff;
    // Keeps kKickoff from its (GYR list to the end and drops its own time and GS lists, which are
    // rebuilt from the arguments. If kKickoff had no (GYR, substr would throw std::out_of_range.
    const std::string body = kickoff.substr(kickoff.find("(GYR"));
    // Example: now "0.20" with gameState "(t 0.04) (pm PlayOn)" gives "(time (now 0.20))(GS (t
    // 0.04) (pm PlayOn))", followed by the kickoff body and the vision text.
    return "(time (now " + now + "))(GS " + gameState + ")" + body + vision;
}

// Passed as vision to some perceptions below, so those cycles carry a See list.
const char kSee[] = "(See (F1R (pol 10.01 53.13 -1.97)) (G1R (pol 6.09 -9.00 4.30)) "
                    "(G2R (pol 6.75 -26.95 3.88)) (B (pol 2.26 -26.57 -7.71)))";

// The joint commands of one cycle, in the order the agent writes them.
bool HasJointCommands(const std::string& reply)
{
    std::size_t at = 0;
    for (const char* joint : {"(lle1 ", "(rle1 ", "(lle2 ", "(rle2 ", "(lle3 ", "(rle3 ", "(lle4 ",
                              "(rle4 ", "(lle5 ", "(rle5 ", "(lle6 ", "(rle6 ", "(lae1 ",
                              "(rae1 ", "(lae2 ", "(rae2 ", "(lae3 ", "(rae3 ", "(lae4 ",
                              "(rae4 ", "(he2 ", "(he1 "})
    {
        // Each search starts where the previous joint was found, so the names must appear in this
        // order. A missing or out-of-order name returns false. The names all differ, so no two can
        // match at the same position.
        at = reply.find(joint, at);
        if (at == std::string::npos)
        {
            return false;
        }
    }
    return true;
}

TEST(ProgramRun, BeamsBeforeKickOffPlaysAndBeamsAgainAfterAGoal)
{
    for (const char* profile : {"all", "keeper"})
    {
        // Seven perceptions give eight frames. frames[0] is the scene, frames[1] answers the first
        // perception and frames[2] the one carrying unum and team. frames[3..5] answer the PlayOn
        // cycles, frames[6] the Goal_Left cycle and frames[7] the GameOver cycle.
        const std::vector<std::string> perceptions = {
            Perception("0.14", "(t 0.00) (pm BeforeKickOff)"),
            Perception("0.16", "(unum 5) (team left) (t 0.00) (pm BeforeKickOff)"),
            Perception("0.18", "(t 0.02) (pm PlayOn)", kSee),
            Perception("0.20", "(t 0.04) (pm PlayOn)"),
            Perception("0.22", "(t 0.06) (pm PlayOn)", kSee),
            Perception("0.24", "(t 0.08) (pm Goal_Left)", kSee),
            Perception("0.26", "(t 0.10) (pm GameOver)", kSee),
        };
        FakeServer server;
        server.ReadFrame().Pause(200);
        for (const std::string& message : perceptions)
        {
            server.WriteFrame(message).ReadFrame();
        }
        server.Close();
        AgentDir dir(PortScript(server.GetPort()));
        server.Start();
        ProgramRunner program(Program(profile), dir.Path(), {"tesmar3d-"s + profile});
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.Wait(kRunLimit));
        const std::vector<std::string> frames = Frames(server.Wait());

        EXPECT_EQ(program.ExitStatus(), 0) << profile;
        ASSERT_EQ(frames.size(), perceptions.size() + 1) << profile;
        EXPECT_EQ(frames[1], "(init (unum 0)(teamname Tesmar3D))(syn)");
        const std::string& first = frames[2];
        // rfind with position 0 can only match at the very start, so this checks that the reply
        // begins with the beam followed by the first joint command.
        EXPECT_EQ(first.rfind("(beam -1 -4 0)(lle1 ", 0), 0u) << profile << ": " << first;
        EXPECT_TRUE(HasJointCommands(first)) << first;
        EXPECT_NE(first.find("(he1 "), std::string::npos);
        EXPECT_NE(first.find(")(say F52"), std::string::npos) << first;
        EXPECT_TRUE(EndsWith(first, ")(syn)")) << first;
        // The three PlayOn replies move the joints, and none of them beams.
        for (std::size_t i = 3; i <= 5; ++i)
        {
            EXPECT_TRUE(HasJointCommands(frames[i])) << profile << " " << i << ": " << frames[i];
            EXPECT_EQ(frames[i].find("(beam "), std::string::npos) << frames[i];
        }
        // After the goal, the reply again starts with a beam.
        EXPECT_EQ(frames[6].rfind("(beam ", 0), 0u) << profile << ": " << frames[6];
        EXPECT_TRUE(HasJointCommands(frames[7])) << profile << ": " << frames[7];
    }
}

TEST(ProgramRun, TheLastHostReachesTheServerThere)
{
    FakeServer server("127.0.0.2");
    server.ReadFrame().WriteFrame(perception::kKickoff).ReadFrame().Close();
    AgentDir dir(PortScript(server.GetPort()));
    server.Start();
    ProgramRunner program(Program("all"), dir.Path(),
                          {"tesmar3d-all", "--host", "127.0.0.3", "--host", "127.0.0.2"});
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.Wait(kRunLimit));

    EXPECT_EQ(server.Wait(), kSceneFrame + kInitFrame);
    EXPECT_EQ(program.ExitStatus(), 0);
}

TEST(ProgramRun, SigintWhileWaitingEndsWell)
{
    FakeServer server;
    // After the init reply the server pauses for its timeout instead of sending, so the program is
    // left waiting for the next perception.
    server.ReadFrame().WriteFrame(perception::kKickoff).ReadFrame().Pause(FakeServer::kTimeoutMs);
    AgentDir dir(PortScript(server.GetPort()));
    server.Start();
    ProgramRunner program(Program("all"), dir.Path(), {"tesmar3d-all"});
    ASSERT_TRUE(program.Start());
    // The init reply is written to the server before the program waits again; the log line of
    // the pass shows that it got there.
    ASSERT_TRUE(program.WaitForStdout("(SimulationServer) running in single thread", kRunLimit));
    // A margin after the log line, so the signal arrives while the program waits rather than
    // during its pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    program.Signal(SIGINT);
    ASSERT_TRUE(program.Wait(kRunLimit));

    EXPECT_EQ(program.ExitStatus(), 0);
    EXPECT_NE(program.Stdout().find("(SimulationServer) caught SIGINT. exiting."),
              std::string::npos)
        << program.Stdout();
}

TEST(ProgramRun, OversizedFrameEndsTheRunAfterOneMoreReply)
{
    FakeServer server;
    server.ReadFrame().WriteFrame(perception::kKickoff).ReadFrame();
    // Only a four-byte header is written, announcing a length the program refuses, with no payload
    // after it. The s suffix keeps its zero bytes.
    server.Write("\0\0\x3f\xfd"s).ReadFrame();
    AgentDir dir(PortScript(server.GetPort()));
    server.Start();
    ProgramRunner program(Program("all"), dir.Path(), {"tesmar3d-all"});
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.Wait(kRunLimit));
    const std::vector<std::string> frames = Frames(server.Wait());

    EXPECT_EQ(program.ExitStatus(), 0);
    EXPECT_NE(program.Stderr().find("too long message; aborting\n"), std::string::npos);
    // Scene, init reply, and the one more reply read after the oversized header.
    EXPECT_EQ(frames.size(), 3u);
}

// A busy server keeps the player's connect waiting; the interpreter's SIGCHLD handler breaks the
// call off, not the attempt.
TEST(ProgramRun, ASignalWhileTheConnectWaitsLeavesItGoing)
{
    // Held through a unique_ptr so it can be destroyed before the program is awaited.
    auto server = std::make_unique<BusyListener>();
    AgentDir dir(PortScript(server->GetPort()));
    ProgramRunner program(Program("all"), dir.Path(), {"tesmar3d-all", "--host", "127.0.0.1"});
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(server->WaitForConnectingClient(kRunLimit)) << program.Stderr();
    // SIGCHLD is sent while the connect waits on the busy listener. The program must keep trying
    // rather than report a failure.
    program.Signal(SIGCHLD);
    server->MakeRoom();
    // The player's retries come 1 s and 3 s after its first try.
    ASSERT_TRUE(server->AcceptClient(std::chrono::seconds(10))) << program.Stderr();
    EXPECT_EQ(server->Receive(kSceneFrame.size(), kRunLimit), kSceneFrame) << program.Stderr();
    // Destroying the listener closes the accepted connection, which lets the program end.
    server.reset();
    ASSERT_TRUE(program.Wait(kRunLimit));

    EXPECT_EQ(program.ExitStatus(), 0) << program.Stderr();
    // The interrupted call must not surface as a connection failure.
    EXPECT_EQ(program.Stderr().find("connection failed"), std::string::npos) << program.Stderr();
}

TEST(ProgramRun, SigintWhileTheConnectWaitsEndsQuietly)
{
    BusyListener server;
    AgentDir dir(PortScript(server.GetPort()));
    ProgramRunner program(Program("all"), dir.Path(), {"tesmar3d-all", "--host", "127.0.0.1"});
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(server.WaitForConnectingClient(kRunLimit)) << program.Stderr();
    // Sent while the connect is still waiting on the busy listener.
    program.Signal(SIGINT);
    // The server never makes room: a connect left waiting would outlast this by far.
    ASSERT_TRUE(program.Wait(std::chrono::seconds(5)));

    // The link never connected: the run still counts as failed.
    EXPECT_EQ(program.ExitStatus(), 1);
    EXPECT_NE(program.Stdout().find("(SimulationServer) caught SIGINT. exiting."),
              std::string::npos)
        << program.Stdout();
    // Interrupting the waiting connect must not be reported as a connect, send or receive failure.
    for (const char* failure : {"connection failed", "(PutMessage) ERROR", "(GetMessage) ERROR"})
    {
        EXPECT_EQ(program.Stderr().find(failure), std::string::npos) << program.Stderr();
    }
}

struct FailedLinkCase
{
    std::vector<std::string> args;
    // Start of the stderr line expected for that case.
    const char* line;
};

TEST(ProgramRun, ALinkThatNeverConnectedFailsTheRun)
{
    // A port that nobody listens on: taken and released at once.
    std::uint16_t closedPort = 0;
    {
        FakeServer taken;
        closedPort = taken.GetPort();
    }
    // Both cases use the closed port. The second case's expected line stops at the opening
    // parenthesis, so only the start of that line is matched.
    const std::vector<FailedLinkCase> cases = {
        {{"tesmar3d-all"}, "connection failed with: 'Connection refused'\n"},
        {{"tesmar3d-all", "--host", "no such host"},
         "connection failed with: 'host name \"no such host\" did not resolve ("},
    };
    for (const FailedLinkCase& c : cases)
    {
        AgentDir dir(PortScript(closedPort));
        ProgramRunner program(Program("all"), dir.Path(), c.args);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.Wait(kRunLimit)) << c.args.back();
        EXPECT_EQ(program.ExitStatus(), 1) << c.args.back();
        EXPECT_NE(program.Stderr().find(c.line), std::string::npos) << program.Stderr();
    }
}

// The robot's scene file in the working directory made unreadable in one way.
struct BrokenRobotCase
{
    const char* name;
    // Changes the file at the given path in place.
    std::function<void(const std::string& file)> breakFile;
    // Reason text that RobotLine places into the expected error line.
    const char* reason;
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // trunc empties the file before the bytes are written. The temporary stream is flushed and
    // closed at the end of the statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::vector<BrokenRobotCase>& BrokenRobots()
{
    // A function-local static is built once, on the first call, so references to its elements stay
    // valid for the whole run.
    static const std::vector<BrokenRobotCase> cases = {
        {"missing", [](const std::string& file) { std::filesystem::remove(file); },
         "it cannot be found or opened"},
        {"empty", [](const std::string& file) { WriteBytes(file, ""); }, "it is empty"},
        {"cut in half",
         [](const std::string& file) {
             const std::string text = ReadBytes(file);
             // Keeps the first half, rounded down: a 1001-byte file keeps 500 bytes.
             WriteBytes(file, text.substr(0, text.size() / 2));
         },
         "its text is not a complete scene"},
        {"binary garbage",
         [](const std::string& file) {
             // The literal is split after its first escape so the letter that follows is not read
             // into the hex escape. The s suffix keeps the embedded zero bytes.
             WriteBytes(file, "\x7f" "ELF\x02\x01\x01\0\0\0\xfe\xff)(\x80\x9f\x01\x02"s);
         },
         "its text is not a complete scene"},
        {"a directory",
         [](const std::string& file) {
             std::filesystem::remove(file);
             // The path still exists, but it is now a directory.
             std::filesystem::create_directory(file);
         },
         "it is not a regular file"},
    };
    return cases;
}

std::string RobotLine(const char* reason)
{
    // Expected stderr line for a robot scene file that could not be imported, with the given
    // reason in the middle.
    return "(TrainControl) ERROR: cannot import the robot scene file 'rsg/agent/nao/nao.rsg': "s +
           reason + "; the agent has no body and stops\n";
}

bool HasOnce(const std::string& text, const std::string& part)
{
    const std::size_t at = text.find(part);
    // Searches again from one past the first match, so overlapping copies count too: text "aaa"
    // with part "aa" finds a second copy at 1 and gives false.
    return at != std::string::npos && text.find(part, at + 1) == std::string::npos;
}

// A working directory that leaves the agent without its body in one way, and the line that says
// why.
struct NoBodyCase
{
    std::string name;
    // Breaks the agent's working directory at the given path.
    std::function<void(const std::string& dir)> breakDir;
    std::string line;
};

// Without its body the agent stops before its first pass, in both modes, and says why once. No
// pass runs, so none of the lines that every pass would write without a body follows.
void ExpectRunEndsBeforeTheFirstPass(const NoBodyCase& c)
{
    // First run: debug mode, with no server at all.
    AgentDir debugDir(AgentDir::DebugScript());
    c.breakDir(debugDir.Path());
    ProgramRunner debug(Program("all"), debugDir.Path(), {"tesmar3d-all"});
    ASSERT_TRUE(debug.Start());
    // An ASSERT that fails here returns from this helper only, and the calling loop goes on with
    // its next case.
    ASSERT_TRUE(debug.Wait(kRunLimit)) << c.name;

    EXPECT_EQ(debug.ExitStatus(), 1) << c.name;
    EXPECT_TRUE(HasOnce(debug.Stderr(), c.line)) << c.name << "\n" << debug.Stderr();
    EXPECT_NE(debug.Stdout().find("(SimulationServer) leaving runloop at t=0\n"), std::string::npos)
        << c.name;
    // This line is written once debug play runs its passes (see the main job test), so its absence
    // shows that no pass ran.
    EXPECT_EQ(debug.Stdout().find("No effector registered"), std::string::npos) << c.name;
    EXPECT_EQ(debug.Stderr().find("(WorldModel) ERROR"), std::string::npos) << c.name;

    FakeServer server;
    // Scripted as for a normal join, but only the scene frame is expected back, because the agent
    // stops before it answers the perception.
    server.ReadFrame().WriteFrame(perception::kKickoff).ReadFrame();
    AgentDir networkDir(PortScript(server.GetPort()));
    c.breakDir(networkDir.Path());
    server.Start();
    ProgramRunner network(Program("all"), networkDir.Path(), {"tesmar3d-all"});
    ASSERT_TRUE(network.Start());
    ASSERT_TRUE(network.Wait(kRunLimit)) << c.name;

    // No init reply: the scene frame is all the server read.
    EXPECT_EQ(server.Wait(), kSceneFrame) << c.name;
    EXPECT_EQ(network.ExitStatus(), 1) << c.name;
    EXPECT_TRUE(HasOnce(network.Stderr(), c.line)) << c.name << "\n" << network.Stderr();
    EXPECT_NE(network.Stdout().find("(SimulationServer) leaving runloop at t=0\n"),
              std::string::npos)
        << c.name;
    EXPECT_EQ(network.Stderr().find("(WorldModel) ERROR"), std::string::npos) << c.name;
}

TEST(ProgramRobot, ARobotThatCannotBeImportedEndsTheRunBeforeTheFirstPass)
{
    for (const BrokenRobotCase& c : BrokenRobots())
    {
        ExpectRunEndsBeforeTheFirstPass(
            {c.name, [&c](const std::string& dir) { c.breakFile(dir + "/rsg/agent/nao/nao.rsg"); },
             RobotLine(c.reason)});
    }
}

// The field holds the physics world that the robot is built in: without it the robot has no
// physics; a robot scene file that holds no robot imports and still gives the agent no body.
TEST(ProgramRobot, AFieldOrRobotSceneThatGivesTheRobotNoBodyEndsTheRunBeforeTheFirstPass)
{
    // Path of the field scene below the working directory.
    const std::string field = "/rsg/field/soccerfield.rsg";
    const std::string noWorld = "(TrainControl) ERROR: the field scene file "
                                "'rsg/field/soccerfield.rsg' gave the robot no physics world; "
                                "the agent has no body and stops\n";
    const std::vector<NoBodyCase> cases = {
        {"missing field", [&](const std::string& dir) { std::filesystem::remove(dir + field); },
         noWorld},
        {"cut field",
         [&](const std::string& dir) {
             const std::string text = ReadBytes(dir + field);
             WriteBytes(dir + field, text.substr(0, text.size() / 2));
         },
         noWorld},
        {"field scene as the robot",
         [&](const std::string& dir) {
             // Overwrites the robot file with the field scene, which imports but has no joint hj1.
             WriteBytes(dir + "/rsg/agent/nao/nao.rsg", ReadBytes(dir + field));
         },
         "(TrainControl) ERROR: the robot scene file 'rsg/agent/nao/nao.rsg' gave the robot no "
         "joint 'hj1'; the agent has no body and stops\n"},
    };
    for (const NoBodyCase& c : cases)
    {
        ExpectRunEndsBeforeTheFirstPass(c);
    }
}

// A listener that no one may reach: in debug mode the program makes no connection.
class Listener
{
public:
    Listener()
    {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        // The value-initialised address leaves sin_port at zero, so bind takes a free port, which
        // getsockname then reads back.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(addr);
        EXPECT_EQ(bind(mFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        // Listens with a backlog of one and never accepts, so a connection attempt stays queued.
        EXPECT_EQ(listen(mFd, 1), 0);
        EXPECT_EQ(getsockname(mFd, reinterpret_cast<sockaddr*>(&addr), &size), 0);
        mPort = ntohs(addr.sin_port);
    }
    ~Listener() { close(mFd); }
    std::uint16_t Port() const { return mPort; }
    // poll with a zero timeout returns at once. POLLIN on a listening socket means a connection is
    // queued.
    bool Reached() const
    {
        pollfd fd = {mFd, POLLIN, 0};
        return poll(&fd, 1, 0) > 0;
    }

private:
    int mFd = -1;
    std::uint16_t mPort = 0;
};

// The main job's way: scripts/run-debug prepares the working directory from data/ with the debug
// start-up script and runs the program there.
TEST(ProgramDebugMode, MainJobPlaysLocallyUntilSigint)
{
    Listener server;
    AgentDir scratch(PortScript(server.Port()));
    // The directory that run-debug prepares and runs the program in.
    const std::string work = scratch.Path() + "/play";
    // exec replaces the shell with the script, so the SIGINT below goes to it and not to a shell.
    ProgramRunner program("/bin/sh", scratch.Path(),
                          {"sh", "-c",
                           "exec " TESMAR3D_SOURCE_DIR "/scripts/run-debug " +
                               Program("all") + " " + work});
    ASSERT_TRUE(program.Start());
    // EXPECT rather than ASSERT, so the test still sends SIGINT and waits even if the line never
    // appears.
    EXPECT_TRUE(program.WaitForStdout("(TrainControl) Network not found.Entering Debug Mode\n",
                                      kRunLimit))
        << program.Stdout() << program.Stderr();
    // A few seconds of play before the interrupt.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    program.Signal(SIGINT);
    ASSERT_TRUE(program.Wait(kRunLimit));

    EXPECT_EQ(program.ExitStatus(), 0) << program.Stderr();
    const std::string out = program.Stdout();
    // A line written by passes in debug mode; it shows that play took place.
    EXPECT_NE(out.find("(GameControlServer::Parse) No effector registered for predicate init"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("(SimulationServer) caught SIGINT. exiting."), std::string::npos);
    // No connection was queued on the listener whose port is in the scratch script.
    EXPECT_FALSE(server.Reached());
}

} // namespace
