// The team model's share of one decision cycle: recomputing the role positions of a formation,
// the queries the cycle asks every time, and the update of every second cycle with its role
// solve. Once the tables exist only the solve's queue may touch the heap: each benchmark reports
// the allocations it saw per iteration.
#include "allocationcounter.h"
#include "midgameagent.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/roleassignment.h>
#include <tesmar3d/agent/worldmodel.h>


#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace
{

// The mid-game agent with the time set, a fresh role table heard from every teammate, and the
// ball and both own goal posts seen.
class Agent : public MidGameAgent
{
public:
    Agent() : MidGameAgent(false)
    {
        if (!mWM)
        {
            return;
        }
        mWM->mSimTime = 20.0f;
        mWM->CurrentCycle = 1;
        for (int i = 0; i < 11; ++i)
        {
            sHearInfo& heard = mWM->mHearInfoMap[i];
            heard.timeStamp = mWM->GetSimCycle() - i;
            heard.seeBall = true;
            for (int player = 1; player <= 11; ++player)
            {
                heard.roles[player] = static_cast<RobotRole>((player + i) % 11 + 1);
            }
        }
        for (VisionObject vo : {BALL, GOAL_1_L, GOAL_2_L})
        {
            See(vo);
        }
    }
};

void BM_SetRolePosMap(benchmark::State& state)
{
    Agent agent;
    if (!agent.Ready())
    {
        state.SkipWithError("the team model did not link");
        return;
    }
    const Formation fm = static_cast<Formation>(state.range(0));
    agent.mOpp->SetRolePosMap(fm); // enters every role once
    const std::int64_t before = allocationcounter::Total();
    for (auto _ : state)
    {
        agent.mOpp->SetRolePosMap(fm);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SetRolePosMap)->DenseRange(FM_Play_On, FM_Opp_Kick_In);

// What the decision cycle and the tactics ask of the team model in one cycle.
void CycleQueries(OppModel& opp)
{
    bool blockleft = false;
    benchmark::DoNotOptimize(opp.ShouldIBlock(blockleft));
    benchmark::DoNotOptimize(opp.GetBlockPos());
    benchmark::DoNotOptimize(opp.MakeWayForHero(zoro::Vector2f(2.0f, 3.0f)));
    benchmark::DoNotOptimize(opp.IsMateBlockWalk(3, zoro::Vector2f(2.0f, 3.0f)));
    benchmark::DoNotOptimize(opp.IsMateBlockBall(3));
    benchmark::DoNotOptimize(opp.ShouldFastShoot());
    benchmark::DoNotOptimize(opp.GetOppNearBall());
    benchmark::DoNotOptimize(opp.GetMyRolePos());
    benchmark::DoNotOptimize(opp.PosDepthInDefenceRegion(2.5f, zoro::Vector2f(-13.0f, 1.0f)));
}

void BM_CycleQueries(benchmark::State& state)
{
    Agent agent;
    if (!agent.Ready())
    {
        state.SkipWithError("the team model did not link");
        return;
    }
    agent.mOpp->SetRolePosMap(FM_Play_On);
    CycleQueries(*agent.mOpp);
    const std::int64_t before = allocationcounter::Total();
    for (auto _ : state)
    {
        CycleQueries(*agent.mOpp);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_CycleQueries);

void BM_Update(benchmark::State& state)
{
    Agent agent;
    if (!agent.Ready())
    {
        state.SkipWithError("the team model did not link");
        return;
    }
    agent.mOpp->Update(FM_Play_On); // enters every role and table entry once
    const std::int64_t before = allocationcounter::Total();
    for (auto _ : state)
    {
        agent.mOpp->Update(FM_Play_On);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Update);

// Ten players and ten roles, the solve with the goalkeeper as hero.
void BM_TenRoleSolve(benchmark::State& state)
{
    float table[11][12];
    for (int i = 0; i < 11; ++i)
    {
        for (int j = 0; j < 12; ++j)
        {
            table[i][j] = static_cast<float>((i * 7 + j * 5) % 13) * 0.75f;
        }
    }
    const int players[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const RobotRole roles[] = {SFL, SFR, CAM, CDM, CBL, CBR, FF, GK, WFR, WFL};
    const std::unique_ptr<RoleAssignment> solve(new RoleAssignment());
    std::map<int, RobotRole> rm;
    solve->assign(players, roles, 10, table, rm);
    const std::int64_t before = allocationcounter::Total();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(solve->assign(players, roles, 10, table, rm));
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TenRoleSolve);

} // namespace
