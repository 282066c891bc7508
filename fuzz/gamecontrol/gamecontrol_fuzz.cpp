// Arbitrary bytes as one agent's command text: the game control server parses them with the
// s-expression parser into actions for a body with a few effectors, and the agent aspect realizes
// those actions. Whatever the text, this must neither crash nor hand on a missing list.
#include "../support/fuzzcore.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <sexpparser/sexpparser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

class FuzzAction : public rizivu::ActionObject
{
public:
    FuzzAction(const std::string& predicate, float value)
        : rizivu::ActionObject(predicate), value(value)
    {
    }
    float value;
};

// Like a joint effector: answers to its node name and wants one number.
class FuzzEffector : public rizivu::Effector
{
public:
    std::string GetPredicate() override { return GetName(); }
    boost::shared_ptr<rizivu::ActionObject>
    GetActionObject(const rizivu::Predicate& predicate) override
    {
        float value = 0.0f;
        rizivu::Predicate::Iterator iter(predicate);
        if (predicate.name != GetName() || !predicate.AdvanceValue(iter, value))
        {
            return boost::shared_ptr<rizivu::ActionObject>();
        }
        return boost::shared_ptr<rizivu::ActionObject>(new FuzzAction(predicate.name, value));
    }
};

} // namespace

DECLARE_CLASS(FuzzEffector);
void Class_FuzzEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}

namespace
{

struct Simulation
{
    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<rizivu::GameControlServer> gameControl;
    boost::shared_ptr<rizivu::AgentAspect> aspect;
};

Simulation BuildSimulation()
{
    Simulation simulation;
    simulation.core = fuzzcore::MakeQuietCore();

    dazozoziz::Core& core = *simulation.core;
    core.RegisterClassObject(new rizivu::Class_SceneServer(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_BaseNode(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_Scene(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_Transform(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_AgentAspect(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_Effector(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_BaseParser(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_GameControlServer(), "rizivu/");
    core.RegisterClassObject(new Class_SexpParser(), "");
    core.RegisterClassObject(new Class_FuzzEffector(), "");

    boost::shared_ptr<dazozoziz::CoreContext> context = core.CreateContext();
    boost::shared_ptr<rizivu::SceneServer> sceneServer =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(
            context->New("rizivu/SceneServer", "/sys/server/scene"));
    simulation.gameControl = boost::dynamic_pointer_cast<rizivu::GameControlServer>(
        context->New("rizivu/GameControlServer", "/sys/server/gamecontrol"));
    if (!sceneServer || !simulation.gameControl || !sceneServer->CreateScene("/usr/scene") ||
        !simulation.gameControl->InitParser("SexpParser"))
    {
        std::abort();
    }
    simulation.gameControl->InitEffector("FuzzEffector");
    if (!simulation.gameControl->AgentConnect(1))
    {
        std::abort();
    }
    simulation.aspect = simulation.gameControl->GetAgentAspect(1);
    for (const char* name : {"he1", "he2", "lae3", "beam", "say"})
    {
        context->New("FuzzEffector", std::string("/usr/scene/AgentAspect1/body/") + name);
    }
    return simulation;
}

Simulation* gSimulation = nullptr;

} // namespace

void fuzzcore::SetUp()
{
    gSimulation = new Simulation(BuildSimulation());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    boost::shared_ptr<rizivu::ActionObject::TList> actions =
        gSimulation->gameControl->Parse(1, text);
    if (!actions)
    {
        std::abort();
    }
    for (const boost::shared_ptr<rizivu::ActionObject>& action : *actions)
    {
        if (!action)
        {
            std::abort();
        }
    }
    if (!gSimulation->aspect->RealizeActions(actions))
    {
        std::abort();
    }
    return 0;
}
