// The tactics' share of one decision cycle: one call of each role tactic on a mid-game state.
// Beyond the returned pair (its parameter's holder) none may touch the heap: each benchmark
// reports the allocations it saw per iteration.
#include "allocationcounter.h"
#include "midgameagent.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>


#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace
{

// The mid-game agent with its tactics, in open play, seeing every landmark and the ball.
class Agent : public MidGameAgent
{
public:
    Agent() : MidGameAgent(true)
    {
        if (!mWM)
        {
            return;
        }
        mWM->mGameState.play_mode = PM_PlayOn;
        for (int object = FLAG_1_L; object <= BALL; ++object)
        {
            See(static_cast<VisionObject>(object));
        }
    }
};

typedef const ActionPair (Tactic::*RoleTactic)();

void BM_RoleTactic(benchmark::State& state, RoleTactic tactic, RobotRole role)
{
    Agent agent;
    if (!agent.Ready())
    {
        state.SkipWithError("the tactics did not link");
        return;
    }
    agent.mOpp->SetRolePosMap(FM_Play_On);
    agent.mOpp->mRoleMap[3] = role;
    agent.mOpp->mOffBuffer = 10;
    Tactic& tactics = *agent.mTactic;
    benchmark::DoNotOptimize((tactics.*tactic)());
    const std::int64_t before = allocationcounter::Total();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize((tactics.*tactic)());
    }
    ReportAllocations(state, before);
}
BENCHMARK_CAPTURE(BM_RoleTactic, SFTactic, &Tactic::SFTactic, SFL);
BENCHMARK_CAPTURE(BM_RoleTactic, WFTactic, &Tactic::WFTactic, WFL);
BENCHMARK_CAPTURE(BM_RoleTactic, FFTactic, &Tactic::FFTactic, FF);
BENCHMARK_CAPTURE(BM_RoleTactic, DEFTactic, &Tactic::DEFTactic, CBL);
BENCHMARK_CAPTURE(BM_RoleTactic, CDMTactic, &Tactic::CDMTactic, CDM);
BENCHMARK_CAPTURE(BM_RoleTactic, GKTactic, &Tactic::GKTactic, GK);
BENCHMARK_CAPTURE(BM_RoleTactic, CFTactic, &Tactic::CFTactic, CF);

} // namespace
