// What one perception message costs the world model: the parse alone, the parse with every reader
// (an update on the message with vision, joints and a heard say message), one update per message
// over a short match start, the whole update over a synthetic match with its mean and 99th
// percentile, and whether a long run of updates leaves heap blocks behind. Throughput is in
// message bytes.
#include "allocationcounter.h"
#include "perceptionmessages.h"
#include "syntheticworld.h"
#include "worldmodelsetup.h"

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>

#include <benchmark/benchmark.h>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

struct Agent
{
    Agent()
    {
        core.reset(new dazozoziz::Core());
        core->Construct(core);
        core->GetLogServer()->RemoveAllStreams();
        worldmodelsetup::Prepare(*core);
        model = worldmodelsetup::LinkModel(*core, worldmodelsetup::ModelPath());
        model->UpdatePlayFieldSettings();
    }
    ~Agent()
    {
        model.reset();
        core->Desctruct();
    }

    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<WorldModel> model;
};

// The synthetic match lap after lap, each lap 6 s later than the one before, so that time goes on.
class Replay
{
public:
    const std::string& Next()
    {
        if (mNext == mLap.size())
        {
            mLap = synthetic::Match(10.0f + 6.0f * static_cast<float>(mLaps++));
            mNext = 0;
        }
        return mLap[mNext++];
    }

private:
    std::vector<std::string> mLap;
    std::size_t mNext = 0;
    int mLaps = 0;
};

void BM_ParsePlayMessage(benchmark::State& state)
{
    Agent agent;
    const std::string message = perception::kPlay;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(agent.model->mParser->Parse(message));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}
BENCHMARK(BM_ParsePlayMessage);

void BM_UpdatePlayMessage(benchmark::State& state)
{
    Agent agent;
    const std::string message = perception::kPlay;
    for (auto _ : state)
    {
        agent.model->Update(message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}
BENCHMARK(BM_UpdatePlayMessage);

void BM_UpdateMatchStart(benchmark::State& state)
{
    Agent agent;
    const std::string messages[] = {perception::kKickoff, perception::kPlay,
                                    perception::kSelfAndTeammate};
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        for (const std::string& message : messages)
        {
            agent.model->Update(message);
            bytes += message.size();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 3));
}
BENCHMARK(BM_UpdateMatchStart);

// One update per iteration over the synthetic match; the counters give the mean and the 99th
// percentile of one update in microseconds.
void BM_UpdateReplay(benchmark::State& state)
{
    Agent agent;
    Replay replay;
    std::vector<double> micros;
    for (auto _ : state)
    {
        const std::string& message = replay.Next();
        const auto start = std::chrono::steady_clock::now();
        agent.model->Update(message);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        micros.push_back(elapsed.count() * 1e6);
    }
    if (micros.empty())
    {
        return;
    }
    double sum = 0.0;
    for (double value : micros)
    {
        sum += value;
    }
    const std::size_t p99 = micros.size() * 99 / 100;
    std::nth_element(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(p99),
                     micros.end());
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["p99_us"] = micros[p99];
}
BENCHMARK(BM_UpdateReplay)->UseManualTime();

// 30,000 updates of the synthetic match: the heap blocks alive after update 1,000 and after the
// last must be as many.
void BM_UpdateLiveAllocations(benchmark::State& state)
{
    for (auto _ : state)
    {
        Agent agent;
        Replay replay;
        std::int64_t early = 0;
        for (int update = 1; update <= 30000; ++update)
        {
            agent.model->Update(replay.Next());
            if (update == 1000)
            {
                early = allocationcounter::Live();
            }
        }
        const std::int64_t late = allocationcounter::Live();
        state.counters["live_after_1000"] = static_cast<double>(early);
        state.counters["live_after_30000"] = static_cast<double>(late);
        if (late != early)
        {
            state.SkipWithError("the updates leave heap blocks behind");
        }
    }
}
BENCHMARK(BM_UpdateLiveAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
