// Costs that the object framework pays on every use: a lookup the path cache answers, the walk
// that answers a new path, a script function found through a base class, and making an object by
// class path.
#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/logserver.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace
{

const char* const kDeepPath = "/a/b/c/d/e/f/g/h";

boost::shared_ptr<dazozoziz::Core> MakeCore()
{
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    core->GetLogServer()->RemoveAllStreams();
    core->CreateContext()->New("dazozoziz/Node", kDeepPath);
    return core;
}

void BM_CachedGet(benchmark::State& state)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(core->Get(kDeepPath));
    }
    core->Desctruct();
}
BENCHMARK(BM_CachedGet);

void BM_UncachedWalk(benchmark::State& state)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    const dazozoziz::Core::CacheKey key(core->GetRoot(), kDeepPath);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(core->GetUncachedInternal(key));
    }
    core->Desctruct();
}
BENCHMARK(BM_UncachedWalk);

void BM_GetCmdProcThroughBase(benchmark::State& state)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    boost::shared_ptr<dazozoziz::Class> node =
        boost::dynamic_pointer_cast<dazozoziz::Class>(core->Get("/classes/dazozoziz/Node"));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(node->GetCmdProc("getName"));
    }
    core->Desctruct();
}
BENCHMARK(BM_GetCmdProcThroughBase);

void BM_NewByClassPath(benchmark::State& state)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(core->New("dazozoziz/Leaf"));
    }
    core->Desctruct();
}
BENCHMARK(BM_NewByClassPath);

} // namespace
