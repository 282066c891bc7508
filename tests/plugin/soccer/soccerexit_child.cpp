// Run by the exit test: fills every soccer cache, unlinks the trees, tears the framework down
// and returns from main, so that the cached nodes die in static destruction after the
// framework. Status 2 when the scene could not be built or a cache stayed empty.
#include "../../lib/rizivu/support/simulationfixture.h"
#include "support/soccerfixture.h"

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/rubywrapper.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/ball/ball.h>
#include <soccer/soccerbase/soccerbase.h>

#include <ruby.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace
{

// Creates a node of classPath, names it and links it below parent; returns null and links nothing
// when creation or the cast to Leaf fails. parent must be non-null whenever the child is created,
// because it is dereferenced then.
boost::shared_ptr<dazozoziz::Leaf> AddChild(dazozoziz::Core& core,
                                            const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                            const std::string& classPath, const std::string& name)
{
    boost::shared_ptr<dazozoziz::Leaf> child =
        boost::dynamic_pointer_cast<dazozoziz::Leaf>(core.New(classPath));
    if (child)
    {
        child->SetName(name);
        parent->AddChildReference(child);
    }
    return child;
}

// A field with one player (left, number 7) and a ball.
bool BuildScene(dazozoziz::Core& core)
{
    // A failure to create the scene server or the scene makes BuildScene return false, which Run
    // turns into exit status 2.
    boost::shared_ptr<rizivu::SceneServer> sceneServer =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(
            core.CreateContext()->New("rizivu/SceneServer", "/sys/server/scene"));
    if (!sceneServer || !sceneServer->CreateScene("/usr/scene"))
    {
        return false;
    }
    boost::shared_ptr<rizivu::Scene> scene = sceneServer->GetActiveScene();
    AddChild(core, scene, "rizivu/World", "world");
    AddChild(core, scene, "rizivu/Space", "space");

    // InitEffector gives each agent connected afterwards the fixture effector, so it has to come
    // before AgentConnect.
    boost::shared_ptr<rizivu::GameControlServer> gameControl =
        boost::dynamic_pointer_cast<rizivu::GameControlServer>(
            core.CreateContext()->New("rizivu/GameControlServer", "/sys/server/gamecontrol"));
    gameControl->InitEffector("FixtureCreateEffector");
    // AgentConnect(1) creates the agent aspect that GetAgentAspect(1) reads back on the next line.
    if (!gameControl->AgentConnect(1))
    {
        return false;
    }
    // Same shape as SoccerFixture::AddPlayer: space, body transform, physics body and AgentState,
    // with left and 7 matching the GetAgentState lookup in FillCaches.
    boost::shared_ptr<dazozoziz::Leaf> robot =
        AddChild(core, gameControl->GetAgentAspect(1), "rizivu/Space", "space");
    boost::shared_ptr<dazozoziz::Leaf> torso = AddChild(core, robot, "rizivu/Transform", "body");
    AddChild(core, torso, "rizivu/Body", "physics");
    boost::shared_ptr<AgentState> state =
        boost::dynamic_pointer_cast<AgentState>(AddChild(core, torso, "AgentState", "AgentState"));
    state->SetTeamIndex(TI_LEFT);
    state->SetUniformNumber(7);

    // The ball ends up at /usr/scene/Ball, which Run passes to FillCaches as the base node; its
    // physics and geometry children serve GetBallBody and GetBallCollider.
    boost::shared_ptr<dazozoziz::Leaf> ball = AddChild(core, scene, "Ball", "Ball");
    AddChild(core, ball, "rizivu/Body", "physics");
    AddChild(core, ball, "rizivu/SphereCollider", "geometry");
    // Defines Soccer.FieldLength so GetSoccerVar has a value to read; a failed Eval makes
    // BuildScene fail.
    return core.GetScriptServer()->Eval("module Soccer; def self.FieldLength; 9.0; end; end");
}

// Runs each SoccerBase lookup once from base so that every cache gets filled; the local results
// are thrown away. Because && short-circuits, the first failing lookup skips the rest and yields
// false.
bool FillCaches(const dazozoziz::Leaf& base)
{
    boost::shared_ptr<rizivu::Scene> scene;
    boost::shared_ptr<rizivu::GameControlServer> gameControl;
    boost::shared_ptr<Ball> ball;
    boost::shared_ptr<rizivu::Body> body;
    boost::shared_ptr<rizivu::SphereCollider> sphere;
    SoccerBase::TAgentStateList states;
    boost::shared_ptr<AgentState> state;
    float length = 0;
    return SoccerBase::GetActiveScene(base, scene) &&
           SoccerBase::GetGameControlServer(base, gameControl) && SoccerBase::GetBall(base, ball) &&
           SoccerBase::GetBallBody(base, body) && SoccerBase::GetBallCollider(base, sphere) &&
           SoccerBase::GetAgentStates(base, states, TI_NONE) &&
           SoccerBase::GetAgentState(base, TI_LEFT, 7, state) &&
           SoccerBase::GetSoccerVar(base, "FieldLength", length);
}

// Unlinks the children first and then the node itself; a path that finds no node is skipped.
void UnlinkTree(dazozoziz::Core& core, const std::string& path)
{
    boost::shared_ptr<dazozoziz::Leaf> node = core.Get(path);
    if (node)
    {
        node->UnlinkChildren();
        node->Unlink();
    }
}

int Run()
{
    // Started before the core is built, because its script server evaluates Ruby code.
    dazozoziz::RbStartInterpreter();
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    // Every class path BuildScene creates must be registered before it runs.
    RegisterSceneGraphClasses(*core);
    RegisterPhysicsClasses(*core);
    RegisterSimulationClasses(*core);
    RegisterSoccerClasses(*core);
    RegisterFixtureCreateEffector(*core);

    bool filled = BuildScene(*core);
    if (filled)
    {
        // Only reached after BuildScene succeeded, so the ball node exists and the dereference has
        // a target.
        filled = FillCaches(*core->Get("/usr/scene/Ball"));
    }
    // Unlinking every tree before the core is torn down leaves the caches holding the last
    // references, so those nodes die in static destruction.
    for (const char* path : {"/usr", "/sys/server/scene", "/sys/server/gamecontrol"})
    {
        UnlinkTree(*core, path);
    }
    core->Desctruct();
    // The exit test expects 0.
    return filled ? 0 : 2;
}

} // namespace

int main()
{
    // Has to sit in main's own frame so that the interpreter's stack bottom lies below every later
    // call.
    RUBY_INIT_STACK;
    return Run();
}
