// The motion mathematics of one walking cycle: the leg solution for the walk's prepare pose and
// for a raised swing foot, and a replanned step with one pose query. The leg solution must not
// touch the heap: each benchmark reports the allocations it saw per iteration (replanning does
// allocate, for the splines' break points).
#include "allocationcounter.h"

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/trajectory.h>
#include <zoro/matrix.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace
{

// Each benchmark builds its own core and destroys it when it ends. Registering with an empty
// prefix lets New find the classes by their plain names.
boost::shared_ptr<dazozoziz::Core> MakeCore()
{
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    core->GetLogServer()->RemoveAllStreams();
    core->RegisterClassObject(new Class_Kinematics(), "");
    core->RegisterClassObject(new Class_Trajectory(), "");
    return core;
}

// kAvgIterations divides the counted total by the iteration count: 3,000 allocations over 1,000
// iterations report 3.
void ReportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocationcounter::Total() - before),
                                                       benchmark::Counter::kAvgIterations);
}

// The torso is rotated about X by the given angle and raised 0.345 along z, and it is the same for
// both leg benchmarks.
zoro::Matrix GaitTorso()
{
    zoro::Matrix torso;
    torso.Identity();
    torso.RotateX(-0.17453292f);
    torso.Pos().Set(0.0f, 0.0f, 0.345f);
    return torso;
}

zoro::Matrix Foot(float y, float z)
{
    zoro::Matrix foot;
    foot.Identity();
    foot.Pos().Set(-0.055f, y, z);
    return foot;
}

// A first solve, outside the timed loop, checks that the pose has a solution; once SkipWithError
// is called, the loop runs no iterations.
void SolveLeg(benchmark::State& state, const zoro::Matrix& foot)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    boost::shared_ptr<Kinematics> ik =
        boost::dynamic_pointer_cast<Kinematics>(core->New("Kinematics"));
    const zoro::Matrix torso = GaitTorso();
    // Receives the six joint angles of the leg and is overwritten on each call.
    float angle[6] = {};
    if (!ik->IK_leg(torso, foot, angle, true))
    {
        state.SkipWithError("the pose has no solution");
    }
    // The count starts after core setup and the check solve, so only the loop's allocations are
    // averaged.
    const std::int64_t before = allocationcounter::Total();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ik->IK_leg(torso, foot, angle, true));
        // Makes the writes into angle count as done, so the solve is not optimised away.
        benchmark::ClobberMemory();
    }
    // Averaged per iteration, as ReportAllocations does.
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocationcounter::Total() - before),
                                                       benchmark::Counter::kAvgIterations);
    core->Desctruct();
}

void BM_IK_legPrepare(benchmark::State& state)
{
    // The prepare pose keeps the foot at y 0 and z 0.015; the raised swing foot sits at y 0.04 and
    // z 0.045.
    SolveLeg(state, Foot(0.0f, 0.015f));
}
BENCHMARK(BM_IK_legPrepare);

void BM_IK_legRaisedFoot(benchmark::State& state)
{
    SolveLeg(state, Foot(0.04f, 0.045f));
}
BENCHMARK(BM_IK_legRaisedFoot);

void BM_GeneralAndTrajectoryMatrix(benchmark::State& state)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    boost::shared_ptr<Trajectory> traj =
        boost::dynamic_pointer_cast<Trajectory>(core->New("Trajectory"));
    // The array fills all kParamCount parameters and must be set before General plans.
    const float params[Trajectory::kParamCount] = {0.0f,   0.05f,  0.11f, 0.022f, 0.055f,
                                                   0.036f, 0.015f, 0.23f, 0.14f,  10.0f};
    traj->SetParams(params);
    zoro::Matrix torso;
    zoro::Matrix hold;
    zoro::Matrix move;
    const std::int64_t before = allocationcounter::Total();
    for (auto _ : state)
    {
        // Each iteration replans and then queries the pose at 0.16, so both the planning and its
        // allocations are measured.
        benchmark::DoNotOptimize(traj->General());
        benchmark::DoNotOptimize(traj->GetTrajectoryMatrix(0.16f, torso, hold, move, true));
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    core->Desctruct();
}
BENCHMARK(BM_GeneralAndTrajectoryMatrix);

} // namespace
