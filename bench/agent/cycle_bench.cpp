// The agent as the program brings it up. The think cycle: one Think (parse, world model, decision,
// skill) per message of open play, with vision every other cycle and a teammate's say message
// every fifth, reported as the median and 99th percentile of the cycle times and as the blocks
// alive at the run's cycle 1 000 and at its cycle 30 000. Start-up to first reply: the program tesmar3d-all
// started against the stand-in server, until its answer to the first perception has arrived.
#include "allocationcounter.h"
#include "playmessage.h"

#include <support/agentdir.h>
#include <support/fakeserver.h>
#include <tesmar3d/agent/behavior.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/simvoraz.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

const int kCycles = 30000;
const int kHeapFrom = 1000;
const playmessage::Rhythm kRhythm = {2, 5};

const char kFirstPerception[] =
    "(time (now 0.00))(GS (t 0.00) (pm BeforeKickOff))(GYR (n torso) (rt 0.00 0.00 0.00))";

double Percentile(std::vector<double> times, double fraction)
{
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(fraction * static_cast<double>(times.size() - 1))];
}

// The agent the program's start-up brings up, in its folder. A process holds one: the start-up's
// cycle node takes the next id of the process, and a second one would find no agent of that number
// and end the program. So every run of the think cycle, repetitions included, plays on with the
// agent the first run started, its match clock running on.
class StartedAgent
{
public:
    StartedAgent() : mDir(tesmar3d_test::AgentDir::ScriptWithPort("3100"))
    {
        if (!Enter())
        {
            return;
        }
        mApp.reset(new SimVoraz("../../"));
        std::string program = "tesmar3d";
        char* argv[] = {&program[0], nullptr};
        // The start-up writes its banner and lines; the cycles that follow should not.
        if (mApp->Init(1, argv))
        {
            mApp->GetCore()->GetLogServer()->RemoveAllStreams();
            mBehavior = boost::dynamic_pointer_cast<Behavior>(
                mApp->GetCore()->Get(gServerPath + gTeamName + "1/behavior"));
        }
    }

    bool Enter() const { return chdir(mDir.Path().c_str()) == 0; }

    const boost::shared_ptr<Behavior>& GetBehavior() const { return mBehavior; }

    // The match time of the next cycle; each cycle is 20 ms on from the one before.
    double NextSeconds() { return 30.0 + 0.02 * static_cast<double>(mCycles++); }

private:
    tesmar3d_test::AgentDir mDir;
    std::unique_ptr<SimVoraz> mApp;
    boost::shared_ptr<Behavior> mBehavior;
    long mCycles = 0;
};

void BM_ThinkCycle(benchmark::State& state)
{
    static StartedAgent agent;
    if (!agent.Enter())
    {
        state.SkipWithError("cannot enter the agent's folder");
        return;
    }
    const boost::shared_ptr<Behavior>& behavior = agent.GetBehavior();
    if (!behavior)
    {
        state.SkipWithError("start-up failed");
        return;
    }
    std::vector<double> times;
    times.reserve(kCycles);
    std::int64_t liveFrom = 0;
    std::int64_t liveTo = 0;
    for (auto _ : state)
    {
        const std::string message = playmessage::PlayMessage(agent.NextSeconds(), true, kRhythm);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(behavior->Think(message));
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        if (times.size() == kHeapFrom)
        {
            liveFrom = allocationcounter::Live();
        }
        else if (times.size() == kCycles)
        {
            liveTo = allocationcounter::Live();
        }
    }
    state.counters["p50_us"] = Percentile(times, 0.50);
    state.counters["p99_us"] = Percentile(times, 0.99);
    state.counters["live_blocks_1000"] = static_cast<double>(liveFrom);
    state.counters["live_blocks_30000"] = static_cast<double>(liveTo);
    if (chdir("/") != 0)
    {
        state.SkipWithError("cannot leave the agent's folder");
    }
}
BENCHMARK(BM_ThinkCycle)->Iterations(kCycles)->Unit(benchmark::kMicrosecond);

pid_t StartProgram(const std::string& dir)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0 || chdir(dir.c_str()) != 0)
        {
            _exit(127);
        }
        execl(TESMAR3D_PROGRAM, "tesmar3d-all", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void BM_StartupToFirstReply(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        tesmar3d_test::FakeServer server;
        tesmar3d_test::AgentDir dir(
            tesmar3d_test::AgentDir::ScriptWithPort(std::to_string(server.GetPort())));
        server.ReadFrame().WriteFrame(kFirstPerception).ReadFrame().Close().Start();
        state.ResumeTiming();
        const pid_t pid = StartProgram(dir.Path());
        server.Wait();
        state.PauseTiming();
        int status = 0;
        waitpid(pid, &status, 0);
        if (!server.Accepted() || server.TimedOut() || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("the program did not answer the stand-in");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstReply)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
