// The team model's share of one decision cycle: recomputing the role positions of a formation,
// and the queries the cycle asks every time. Once the tables exist neither may touch the heap:
// each benchmark reports the allocations it saw per iteration.
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <sexpparser/sexpparser.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<long> gAllocations{0};

} // namespace

// Out of line: inlined, the compiler would pair a new expression with the free() inside and take
// the replacement for a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
    {
        return p;
    }
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t /*size*/) noexcept
{
    std::free(p);
}

namespace
{

// A world model and a team model of one agent in mid-game: a 30 m field, the left side, the ball
// rolling towards the own goal and every player somewhere on the field.
class Agent
{
public:
    Agent() : mCore(new dazozoziz::Core())
    {
        mCore->Construct(mCore);
        mCore->GetLogServer()->RemoveAllStreams();
        mCore->RegisterClassObject(new Class_SexpParser(), "");
        mCore->RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
        mCore->RegisterClassObject(new Class_OppModel(), gTeamName + "/");
        const std::string agent = gServerPath + gTeamName + "3/";
        mWM = boost::dynamic_pointer_cast<WorldModel>(
            mCore->CreateContext()->New(gTeamName + "/WorldModel", agent + "worldmodel"));
        mOpp = boost::dynamic_pointer_cast<OppModel>(
            mCore->CreateContext()->New(gTeamName + "/OppModel", agent + "oppmodel"));
        SetScene();
    }

    ~Agent() { mCore->Desctruct(); }

    bool Ready() const { return mWM && mOpp && mOpp->mWM; }

    boost::shared_ptr<OppModel> mOpp;

private:
    void SetScene()
    {
        GameState& game = mWM->mGameState;
        game.unum = 3;
        game.team_index = TI_LEFT;
        game.fieldlength = 30.0f;
        game.fieldwidth = 20.0f;
        game.goalwidth = 2.1f;
        game.goalheight = 0.8f;
        mWM->SetupVisionSenseMap();
        mWM->Rotation2D = zoro::Vector2f(0.0f, 1.0f);
        mWM->TorsoFrameMat.Identity();
        mWM->TorsoFrameMat.Pos() = zoro::Vector3f(-12.0f, 1.0f, 0.35f);
        mWM->mBallState.rp = zoro::Vector3f(-9.0f, 2.0f, BallHeight);
        mWM->mBallState.rv = zoro::Vector3f(-1.5f, -0.3f, 0.0f);
        for (int n = 0; n < 22; ++n)
        {
            const float x = -13.0f + 1.3f * n;
            const float y = (n % 5) - 2.0f;
            mWM->mPlayerStateMap[n].rp = zoro::Vector3f(x, y, 0.35f);
            mWM->mPlayerStateMap[n].lp = zoro::Vector3f(x + 12.0f, y - 1.0f, 0.0f);
        }
        const VisionObject seen[] = {BALL, GOAL_1_L, GOAL_2_L};
        for (VisionObject vo : seen)
        {
            const zoro::Vector3f real = mWM->GetVisionObjectSense(vo).realPos;
            mWM->mVisionSenseMap[vo].localPos =
                mWM->CastPosInWorldToLocal(vo == BALL ? mWM->mBallState.rp : real);
        }
    }

    boost::shared_ptr<dazozoziz::Core> mCore;
    boost::shared_ptr<WorldModel> mWM;
};

void ReportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(gAllocations - before),
                                                       benchmark::Counter::kAvgIterations);
}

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
    const long before = gAllocations;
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
    const long before = gAllocations;
    for (auto _ : state)
    {
        CycleQueries(*agent.mOpp);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_CycleQueries);

} // namespace
