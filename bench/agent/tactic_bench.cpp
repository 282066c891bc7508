// The tactics' share of one decision cycle: one call of each role tactic on a mid-game state.
// Beyond the returned pair (its parameter's holder) none may touch the heap: each benchmark
// reports the allocations it saw per iteration.
#include "allocationcounter.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <sexpparser/sexpparser.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace
{

// A world model, a team model and the tactics of one agent in mid-game: a 30 m field, the left
// side, the ball rolling towards the own goal, every player somewhere on the field and every
// landmark seen.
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
        mCore->RegisterClassObject(new Class_Tactic(), gTeamName + "/");
        const std::string agent = gServerPath + gTeamName + "3/";
        mWM = boost::dynamic_pointer_cast<WorldModel>(
            mCore->CreateContext()->New(gTeamName + "/WorldModel", agent + "worldmodel"));
        mOpp = boost::dynamic_pointer_cast<OppModel>(
            mCore->CreateContext()->New(gTeamName + "/OppModel", agent + "oppmodel"));
        mTactic = boost::dynamic_pointer_cast<Tactic>(
            mCore->CreateContext()->New(gTeamName + "/Tactic", agent + "tactic"));
        SetScene();
    }

    ~Agent() { mCore->Desctruct(); }

    bool Ready() const { return mWM && mOpp && mOpp->mWM && mTactic && mTactic->mWM; }

    boost::shared_ptr<OppModel> mOpp;
    boost::shared_ptr<Tactic> mTactic;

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
        game.play_mode = PM_PlayOn;
        for (int object = FLAG_1_L; object <= BALL; ++object)
        {
            const VisionObject vo = static_cast<VisionObject>(object);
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
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocationcounter::Total() - before),
                                                       benchmark::Counter::kAvgIterations);
}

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
