// The skills' share of a decision cycle: the command text of one cycle (EndCycle), and one whole
// cycle of the getting-up skill in its front sequence with the head searching for the ball.
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/getup.h>
#include <tesmar3d/skill/keeppos.h>
#include <tesmar3d/utils/kinematics.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <sexpparser/sexpparser.h>

#include <benchmark/benchmark.h>
#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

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
        core->RegisterClassObject(new Class_GetUp(), ns);
        core->RegisterClassObject(new Class_KeepPos(), ns);
        const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
        const std::string agent = gServerPath + gTeamName + "1/";
        model = boost::dynamic_pointer_cast<WorldModel>(
            context->New(ns + "WorldModel", agent + "worldmodel"));
        context->New(ns + "OppModel", agent + "oppmodel");
        context->New(ns + "Kinematics", agent + "kinematics");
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
};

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

} // namespace
