// The skills' share of a decision cycle: the command text of one cycle (EndCycle), one whole
// cycle of the getting-up skill in its front sequence with the head searching for the ball, and
// one whole cycle of the walk to a target while it prepares (four leg solutions a cycle) and
// while it makes normal steps (a replanning once a step), with the mean and the 99th percentile
// over repetitions.
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/getup.h>
#include <tesmar3d/skill/keeppos.h>
#include <tesmar3d/skill/walk.h>
#include <tesmar3d/skill/walkto.h>
#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/trajectory.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <sexpparser/sexpparser.h>

#include <benchmark/benchmark.h>
#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

struct Agent
{
    Agent() : core(new dazozoziz::Core())
    {
        core->Construct(core);
        core->GetLogServer()->RemoveAllStreams();
        const std::string ns = gTeamName + "/";
        core->RegisterClassObject(new Class_SexpParser(), "");
        core->RegisterClassObject(new Class_Action(), "");
        core->RegisterClassObject(new Class_WorldModel(), ns);
        core->RegisterClassObject(new Class_OppModel(), ns);
        core->RegisterClassObject(new Class_Kinematics(), ns);
        core->RegisterClassObject(new Class_Trajectory(), ns);
        core->RegisterClassObject(new Class_Walk(), "");
        core->RegisterClassObject(new Class_WalkTo(), ns);
        core->RegisterClassObject(new Class_GetUp(), ns);
        core->RegisterClassObject(new Class_KeepPos(), ns);
        const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
        const std::string agent = gServerPath + gTeamName + "1/";
        model = boost::dynamic_pointer_cast<WorldModel>(
            context->New(ns + "WorldModel", agent + "worldmodel"));
        context->New(ns + "OppModel", agent + "oppmodel");
        context->New(ns + "Kinematics", agent + "kinematics");
        context->New(ns + "Trajectory", agent + "trajectory");
        walkto = boost::dynamic_pointer_cast<WalkTo>(context->New(ns + "WalkTo", agent + "walkto"));
        getup = boost::dynamic_pointer_cast<GetUp>(context->New(ns + "GetUp", agent + "getup"));
        keeppos =
            boost::dynamic_pointer_cast<KeepPos>(context->New(ns + "KeepPos", agent + "keeppos"));
        for (int id = 1; id <= JOINT_NUM; ++id)
        {
            model->mHingeJointSenseMap[static_cast<JointID>(id)].angle = 3.0f * id - 30.0f;
        }
    }

    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<WorldModel> model;
    boost::shared_ptr<GetUp> getup;
    boost::shared_ptr<KeepPos> keeppos;
    boost::shared_ptr<WalkTo> walkto;
};

double Percentile99(const std::vector<double>& values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t index = (sorted.size() * 99 + 99) / 100;
    return sorted[std::min(sorted.size(), std::max<std::size_t>(index, 1)) - 1];
}

WalkToParam TorsoWalk()
{
    WalkToParam p;
    p.TgtPnt = zoro::Vector2f(0.0f, 3.0f);
    p.DirAng = 0.0f;
    p.DirVec = zoro::Vector2f(0.0f, 1.0f);
    p.type = WALK_TO_POINT;
    p.UseWorldInf = false;
    p.ErrBnd = zoro::Vector2f(-10.0f, 10.0f);
    return p;
}

// Each cycle is one cycle later in the world model, so the walk's phases move on.
void WalkCycle(Agent& agent)
{
    ++agent.model->CurrentCycle;
    agent.walkto->StartCycle();
    agent.walkto->Execute();
    benchmark::DoNotOptimize(agent.walkto->EndCycle());
}

void BM_EndCycle(benchmark::State& state)
{
    Agent agent;
    agent.keeppos->StartCycle();
    agent.keeppos->Execute();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(agent.keeppos->EndCycle());
    }
}
BENCHMARK(BM_EndCycle);

void BM_GetUpCycle(benchmark::State& state)
{
    Agent agent;
    agent.model->mRobotPartMatrixMap[PART_BODY].RotationX(-0.5f);
    agent.getup->SetParam(boost::any());
    for (auto _ : state)
    {
        agent.getup->StartCycle();
        agent.getup->Execute();
        benchmark::DoNotOptimize(agent.getup->EndCycle());
    }
}
BENCHMARK(BM_GetUpCycle);

// The joint angles of the agent are far from the start pose: the walk stays in its prepare phase.
void BM_WalkToPrepareCycle(benchmark::State& state)
{
    Agent agent;
    agent.walkto->SetParam(boost::any(TorsoWalk()));
    for (auto _ : state)
    {
        WalkCycle(agent);
    }
    if (agent.walkto->mPhase != Walk::PREPARE)
    {
        state.SkipWithError("the walk left its prepare phase");
    }
}
BENCHMARK(BM_WalkToPrepareCycle)->Repetitions(20)->ComputeStatistics("p99", Percentile99);

void BM_WalkToNormalStepCycle(benchmark::State& state)
{
    Agent agent;
    agent.walkto->SetParam(boost::any(TorsoWalk()));
    // Legs at the start pose's solution, so the prepare phase ends at once.
    WalkTo& walk = *agent.walkto;
    walk.StartCycle();
    walk.mTrajectory.get()->GetStartTrajectoryMatrix(0.0f, walk.mTorsoMatrix,
                                                     walk.mHoldFootMatrix, walk.mMoveFootMatrix,
                                                     true);
    walk.CalIKJAngle(walk.mTorsoMatrix, walk.mHoldFootMatrix, true);
    walk.CalIKJAngle(walk.mTorsoMatrix, walk.mMoveFootMatrix, false);
    for (int i = 0; i < 6; ++i)
    {
        agent.model->mHingeJointSenseMap[static_cast<JointID>(JID_LLEG_1 + 2 * i)].angle =
            walk.mIKJAngleLeft[i] * 57.29578f;
        agent.model->mHingeJointSenseMap[static_cast<JointID>(JID_RLEG_1 + 2 * i)].angle =
            walk.mIKJAngleRight[i] * 57.29578f;
    }
    for (int i = 0; i < 8; ++i)
    {
        WalkCycle(agent);
    }
    for (auto _ : state)
    {
        WalkCycle(agent);
    }
    if (walk.mPhase != Walk::NORMAL_STEP)
    {
        state.SkipWithError("the walk is not making normal steps");
    }
}
BENCHMARK(BM_WalkToNormalStepCycle)->Repetitions(20)->ComputeStatistics("p99", Percentile99);

} // namespace
