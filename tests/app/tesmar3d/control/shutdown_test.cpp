// The agent in debug mode, ended by SIGINT as the main job is: once the application is gone, no
// node of its tree is left. The nodes hold each other in cycles (the cycle node and the
// simulation server, the training server, the joint effectors) that only their unlink hooks break,
// and the soccer helpers' process-wide caches hold the servers, the scene and the ball.
#include "startupchild.h"

#include <support/agentdir.h>
#include <tesmar3d/simvoraz.h>

#include <dazozoziz/core.h>
#include <dazozoziz/leaf.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using tesmar3d_test::AgentDir;

typedef std::vector<std::pair<std::string, boost::weak_ptr<dazozoziz::Leaf>>> TNodeList;

const char kLoopRunning[] = "(SimulationServer) running in single thread";
const std::chrono::seconds kStartLimit(20);
const std::chrono::milliseconds kPlayTime(200);
// Survivors named in the report; the rest are counted.
const int kNamedSurvivors = 20;

void ListTree(const boost::shared_ptr<dazozoziz::Leaf>& leaf, TNodeList& nodes)
{
    nodes.emplace_back(leaf->GetFullPath(), leaf);
    for (auto child = leaf->begin(); child != leaf->end(); ++child)
    {
        ListTree(*child, nodes);
    }
}

// The child writes its standard output to ".stdout" in its working directory.
bool LoopRunning()
{
    std::ifstream in(".stdout");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str().find(kLoopRunning) != std::string::npos;
}

// A user's Ctrl-C to the loop's thread, once the loop has run for a while.
void Interrupt(pthread_t loop)
{
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!LoopRunning() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(kPlayTime);
    pthread_kill(loop, SIGINT);
}

// Runs the program's loop until SIGINT, as its main does, and lists the tree it leaves.
std::string RunUntilSigint(SimVoraz& app, TNodeList& nodes, boost::weak_ptr<dazozoziz::Core>& core)
{
    const boost::shared_ptr<rizivu::SimulationServer> server = app.GetSimulationServer();
    if (!server)
    {
        return "no simulation server\n";
    }
    std::string program = "tesmar3d";
    char* argv[] = {&program[0], nullptr};
    server->SetSimStep(0.02f);
    std::thread interrupt(Interrupt, pthread_self());
    server->Run(1, argv);
    interrupt.join();
    core = app.GetCore();
    ListTree(app.GetCore()->GetRoot(), nodes);
    return "passes: " + std::to_string(server->GetCycle()) + "\n";
}

std::string Listed(const TNodeList& nodes, const std::string& path)
{
    for (const auto& node : nodes)
    {
        if (node.first == path)
        {
            return "listed " + path + "\n";
        }
    }
    return "";
}

std::string Survivors(const TNodeList& nodes, const boost::weak_ptr<dazozoziz::Core>& core)
{
    std::ostringstream text;
    text << Listed(nodes, "/sys/server/simulation/traincontrol1/")
         << Listed(nodes, "/usr/scene/AgentAspect1/") << "core left: " << !core.expired() << "\n";
    int left = 0;
    for (const auto& node : nodes)
    {
        if (!node.second.expired() && ++left <= kNamedSurvivors)
        {
            text << "left " << node.first << "\n";
        }
    }
    text << "nodes left: " << left << " of " << nodes.size() << "\n";
    return text.str();
}

TEST(DebugModeShutdownTest, NoNodeOfTheTreeOutlivesTheApplicationEndedBySigint)
{
    TNodeList nodes;
    boost::weak_ptr<dazozoziz::Core> core;
    const StartupRun run = StartInChild(
        AgentDir::DebugScript(), {"tesmar3d"},
        [&](SimVoraz& app) { return RunUntilSigint(app, nodes, core); },
        [&] { return Survivors(nodes, core); });
    ASSERT_TRUE(run.initialized) << run.outcome.Describe() << "\n" << run.err;
    EXPECT_NE(run.out.find("(SimulationServer) caught SIGINT. exiting."), std::string::npos);
    EXPECT_EQ(run.report.find("passes: 0\n"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("passes: "), std::string::npos) << run.report;
    // The cycle node and the robot are among the nodes looked at.
    EXPECT_NE(run.report.find("listed /sys/server/simulation/traincontrol1/\n"), std::string::npos)
        << run.report;
    EXPECT_NE(run.report.find("listed /usr/scene/AgentAspect1/\n"), std::string::npos)
        << run.report;
    EXPECT_NE(run.report.find("core left: 0\nnodes left: 0 of "), std::string::npos) << run.report;
}

} // namespace
