// What one perception message costs the world model: the parse alone, the parse with every reader
// (an update on the message with vision, joints and a heard say message), and one update per
// message over a short match start. Throughput is in message bytes.
#include "perceptionmessages.h"

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <sexpparser/sexpparser.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/worldmodel.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace
{

struct Agent
{
    Agent()
    {
        core.reset(new dazozoziz::Core());
        core->Construct(core);
        core->GetLogServer()->RemoveAllStreams();
        core->RegisterClassObject(new Class_SexpParser(), "");
        core->RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
        model = boost::dynamic_pointer_cast<WorldModel>(core->CreateContext()->New(
            gTeamName + "/WorldModel", gServerPath + gTeamName + "1/worldmodel"));
    }
    ~Agent()
    {
        model.reset();
        core->Desctruct();
    }

    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<WorldModel> model;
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

} // namespace
