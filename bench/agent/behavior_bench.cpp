// One decision cycle (Behavior::Think) of a player in open play, with every skill and the tactic
// in place: the whole cycle on full perception messages, and the decision's share on messages that
// carry only the time, so that the world model has next to nothing to read. The heap counter is
// the growth of the live heap blocks between cycle 1 000 and cycle 30 000 of one run: blocks, not
// the allocator's byte total, which moves with its own bookkeeping and with C code's buffers.
#include "allocationcounter.h"
#include "playmessage.h"

#include <tesmar3d/agent/behavior.h>
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/block.h>
#include <tesmar3d/skill/getup.h>
#include <tesmar3d/skill/keeppos.h>
#include <tesmar3d/skill/walk.h>
#include <tesmar3d/skill/walkto.h>
#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/trajectory.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/scriptserver.h>
#include <sexpparser/sexpparser.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace
{

const int kHeapFrom = 1000;
const int kHeapTo = 30000;

struct Agent
{
    Agent() : core(new dazozoziz::Core())
    {
        core->Construct(core);
        core->GetLogServer()->RemoveAllStreams();
        core->GetScriptServer()->Eval("module Agent; def self.Challenge; 1; end; end");
        const std::string ns = gTeamName + "/";
        core->RegisterClassObject(new Class_SexpParser(), "");
        core->RegisterClassObject(new Class_Action(), "");
        core->RegisterClassObject(new Class_Walk(), "");
        core->RegisterClassObject(new Class_WorldModel(), ns);
        core->RegisterClassObject(new Class_OppModel(), ns);
        core->RegisterClassObject(new Class_Tactic(), ns);
        core->RegisterClassObject(new Class_Behavior(), ns);
        core->RegisterClassObject(new Class_Trajectory(), ns);
        core->RegisterClassObject(new Class_Kinematics(), ns);
        core->RegisterClassObject(new Class_WalkTo(), ns);
        core->RegisterClassObject(new Class_GetUp(), ns);
        core->RegisterClassObject(new Class_Block(), ns);
        core->RegisterClassObject(new Class_KeepPos(), ns);
        const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
        const std::string agent = gServerPath + gTeamName + "1/";
        context->New(ns + "WorldModel", agent + "worldmodel");
        context->New(ns + "OppModel", agent + "oppmodel");
        context->New(ns + "Tactic", agent + "tactic");
        behavior = boost::dynamic_pointer_cast<Behavior>(
            context->New(ns + "Behavior", agent + "behavior"));
        context->New(ns + "Trajectory", agent + "trajectory");
        context->New(ns + "Kinematics", agent + "kinematics");
        context->New(ns + "WalkTo", agent + "walkto");
        context->New(ns + "GetUp", agent + "getup");
        context->New(ns + "Block", agent + "block");
        context->New(ns + "KeepPos", agent + "keeppos");
    }

    std::string Think(bool full)
    {
        const double seconds = 30.0 + 0.02 * cycle++;
        return behavior->Think(playmessage::PlayMessage(seconds, full, {3, 0}));
    }

    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<Behavior> behavior;
    long cycle = 0;
};

void RunCycles(benchmark::State& state, bool full)
{
    Agent agent;
    agent.Think(full);
    std::int64_t heapFrom = 0;
    std::int64_t heapTo = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(agent.Think(full));
        if (agent.cycle == kHeapFrom)
        {
            heapFrom = allocationcounter::Live();
        }
        else if (agent.cycle == kHeapTo)
        {
            heapTo = allocationcounter::Live();
        }
    }
    if (heapTo != 0)
    {
        state.counters["heap_growth_blocks"] = static_cast<double>(heapTo - heapFrom);
    }
}

void BM_ThinkWhole(benchmark::State& state)
{
    RunCycles(state, true);
}
BENCHMARK(BM_ThinkWhole)->Iterations(kHeapTo);

void BM_ThinkDecision(benchmark::State& state)
{
    RunCycles(state, false);
}
BENCHMARK(BM_ThinkDecision)->Iterations(kHeapTo);

} // namespace
