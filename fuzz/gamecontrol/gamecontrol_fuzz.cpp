// Arbitrary bytes as one agent's command text: the game control server parses them with the
// s-expression parser into actions for a body with a few effectors, and the agent aspect realizes
// those actions; then the world takes a few steps. The body's joints carry the robot's joint
// effectors, with speed limits and without. Whatever the text, this must neither crash nor hand
// on a missing list, and ODE's motor velocities must stay finite.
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
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/hinge2joint.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/universaljoint.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <sexpparser/sexpparser.h>
#include <simagent/hinge2effector.h>
#include <simagent/hingeeffector.h>
#include <simagent/universaljointeffector.h>
#include <zoro/vector3.h>

#include <ode/ode.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Action object that carries the predicate name and the single number FuzzEffector read from that
// predicate.
class FuzzAction : public rizivu::ActionObject
{
public:
    // The predicate name goes to the ActionObject base; value is stored as parsed.
    FuzzAction(const std::string& predicate, float value)
        : rizivu::ActionObject(predicate), value(value)
    {
    }
    // The first parameter of the predicate, read as a float. It is only set when the read
    // succeeded, because a failed read produces no action at all.
    float value;
};

// Like a joint effector: answers to its node name and wants one number.
class FuzzEffector : public rizivu::Effector
{
public:
    // The predicate is the node's own name, so each instance answers to predicates named after
    // where it is installed. BuildSimulation installs three, named "lae3", "beam" and "say".
    std::string GetPredicate() override { return GetName(); }
    // Builds an action only for a predicate that carries this effector's name and has a first
    // parameter that reads as a float. For example, a predicate named "beam" whose first value
    // reads as 2.5 gives FuzzAction("beam", 2.5) at the node "beam".
    boost::shared_ptr<rizivu::ActionObject>
    GetActionObject(const rizivu::Predicate& predicate) override
    {
        // Stays 0 unless AdvanceValue succeeds, and on failure it is never handed on.
        float value = 0.0f;
        // The iterator starts at the predicate's first parameter; AdvanceValue moves it past what
        // it reads.
        rizivu::Predicate::Iterator iter(predicate);
        // Both checks must pass. A mismatched name or a first parameter that is not a number
        // yields no action.
        if (predicate.name != GetName() || !predicate.AdvanceValue(iter, value))
        {
            // An empty pointer means this effector makes no action from the predicate.
            return boost::shared_ptr<rizivu::ActionObject>();
        }
        // The name is taken from the predicate; after the check above it equals this node's name.
        return boost::shared_ptr<rizivu::ActionObject>(new FuzzAction(predicate.name, value));
    }
};

} // namespace

// Makes FuzzEffector a script class derived from rizivu/Effector. RegisterClasses gives it an
// empty prefix, so its class path is plain "FuzzEffector", which InitEffector and New use.
DECLARE_CLASS(FuzzEffector);
void Class_FuzzEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}

namespace
{

// Built once in SetUp and reused by every input. The bodies and joints are kept so the entry point
// can reset velocities and read the motors of every joint.
struct Simulation
{
    boost::shared_ptr<dazozoziz::Core> core;
    // Stepped three times per input after the actions are realized.
    boost::shared_ptr<rizivu::SceneServer> sceneServer;
    boost::shared_ptr<rizivu::GameControlServer> gameControl;
    // The aspect of agent 1, fetched once after AgentConnect(1) succeeds.
    boost::shared_ptr<rizivu::AgentAspect> aspect;
    // Every body AddBody created; each input zeroes their velocities before realizing actions.
    std::vector<boost::shared_ptr<rizivu::Body>> bodies;
    // Every joint AddJoints created, in creation order; MotorVelocitiesAreFinite walks this list.
    std::vector<boost::shared_ptr<rizivu::Joint>> joints;
};

// Classes of the rizivu library get the "rizivu/" prefix. The parser and the effectors get an
// empty one, so they are created by bare class name, for example "HingeEffector".
void RegisterClasses(dazozoziz::Core& core)
{
    const std::string rizivu = "rizivu/";
    core.RegisterClassObject(new rizivu::Class_SceneServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_BaseNode(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Scene(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Transform(), rizivu);
    core.RegisterClassObject(new rizivu::Class_AgentAspect(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Effector(), rizivu);
    core.RegisterClassObject(new rizivu::Class_BaseParser(), rizivu);
    core.RegisterClassObject(new rizivu::Class_GameControlServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_ODEObject(), rizivu);
    core.RegisterClassObject(new rizivu::Class_World(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Space(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Body(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Joint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_HingeJoint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Hinge2Joint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_UniversalJoint(), rizivu);
    core.RegisterClassObject(new Class_SexpParser(), "");
    core.RegisterClassObject(new Class_FuzzEffector(), "");
    core.RegisterClassObject(new Class_HingeEffector(), "");
    core.RegisterClassObject(new Class_Hinge2Effector(), "");
    core.RegisterClassObject(new Class_UniversalJointEffector(), "");
}

// Creates a node of classPath at path and aborts unless it exists and is a T. Any setup failure
// therefore stops the run at once instead of leaving a null pointer for later steps.
template <class T>
boost::shared_ptr<T> Create(dazozoziz::CoreContext& context, const std::string& classPath,
                            const std::string& path)
{
    boost::shared_ptr<T> object = boost::dynamic_pointer_cast<T>(context.New(classPath, path));
    if (!object)
    {
        std::abort();
    }
    return object;
}

// A body of 1 kg below its own transform in the aspect, at pos.
boost::shared_ptr<rizivu::Body> AddBody(Simulation& simulation, dazozoziz::CoreContext& context,
                                        const std::string& name, const zoro::Vector3f& pos)
{
    // The transform sits at path and the body below it at path + "/body".
    const std::string path = "/usr/scene/AgentAspect1/" + name;
    Create<rizivu::Transform>(context, "rizivu/Transform", path)->SetLocalPos(pos);
    boost::shared_ptr<rizivu::Body> body =
        Create<rizivu::Body>(context, "rizivu/Body", path + "/body");
    // A total mass of 1 spread as a box with 0.1 edges.
    body->SetBoxTotal(1, zoro::Vector3f(0.1f, 0.1f, 0.1f));
    simulation.bodies.push_back(body);
    return body;
}

// The robot's joint kinds, each with its effector: hinges with and without a speed limit, a
// hinge-2 with limits (which it ignores) and universal joints limited on one axis each.
void AddJoints(Simulation& simulation, dazozoziz::CoreContext& context)
{
    const std::string aspect = "/usr/scene/AgentAspect1/";
    // An empty second body: each joint attached with it is bound to the body on one side only.
    const boost::shared_ptr<rizivu::Body> none;
    // Two hinge arms at (0, 0, 1): he1 has a first-axis speed limit of 5, he2 has no limit set.
    for (const char* name : {"he1", "he2"})
    {
        boost::shared_ptr<rizivu::Body> arm =
            AddBody(simulation, context, std::string(name) + "arm", zoro::Vector3f(0, 0, 1));
        boost::shared_ptr<rizivu::HingeJoint> hinge =
            Create<rizivu::HingeJoint>(context, "rizivu/HingeJoint", aspect + name + "joint");
        hinge->Attach(arm, none);
        // AI_FIRST is passed as the hinge's axis.
        hinge->SetAxis(rizivu::Joint::AI_FIRST);
        if (std::string(name) == "he1")
        {
            hinge->SetJointMaxSpeed1(5);
        }
        simulation.joints.push_back(hinge);
    }
    // The chassis is one unit above the wheel on y; the hinge-2 anchor sits at the wheel's
    // position.
    boost::shared_ptr<rizivu::Body> chassis =
        AddBody(simulation, context, "chassis", zoro::Vector3f(0, 1, 1));
    boost::shared_ptr<rizivu::Body> wheel =
        AddBody(simulation, context, "wheel", zoro::Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::Hinge2Joint> hinge2 =
        Create<rizivu::Hinge2Joint>(context, "rizivu/Hinge2Joint", aspect + "h2ejoint");
    hinge2->Attach(chassis, wheel);
    hinge2->SetAnchor(zoro::Vector3f(0, 0, 1));
    hinge2->SetJointMaxSpeed1(1);
    hinge2->SetJointMaxSpeed2(1);
    simulation.joints.push_back(hinge2);
    // Two universal joints with axes along x and y: uj1 is limited to 2 on its first axis, uj2 to
    // 2 on its second.
    for (const char* name : {"uj1", "uj2"})
    {
        boost::shared_ptr<rizivu::Body> hip =
            AddBody(simulation, context, std::string(name) + "hip", zoro::Vector3f(0, 0, 1));
        boost::shared_ptr<rizivu::UniversalJoint> universal = Create<rizivu::UniversalJoint>(
            context, "rizivu/UniversalJoint", aspect + name + "joint");
        universal->Attach(hip, none);
        universal->SetAxis1(zoro::Vector3f(1, 0, 0));
        universal->SetAxis2(zoro::Vector3f(0, 1, 0));
        if (std::string(name) == "uj1")
        {
            universal->SetJointMaxSpeed1(2);
        }
        else
        {
            universal->SetJointMaxSpeed2(2);
        }
        simulation.joints.push_back(universal);
    }
    // Motor force 100 on both axes of every joint in the list, hinges included.
    for (const boost::shared_ptr<rizivu::Joint>& joint : simulation.joints)
    {
        joint->SetMaxMotorForce(rizivu::Joint::AI_FIRST, 100);
        joint->SetMaxMotorForce(rizivu::Joint::AI_SECOND, 100);
    }
    // Each effector is installed as a child of its joint, named after the predicate it answers to.
    Create<HingeEffector>(context, "HingeEffector", aspect + "he1joint/he1");
    Create<HingeEffector>(context, "HingeEffector", aspect + "he2joint/he2");
    Create<Hinge2Effector>(context, "Hinge2Effector", aspect + "h2ejoint/h2e");
    Create<UniversalJointEffector>(context, "UniversalJointEffector", aspect + "uj1joint/uj1");
    Create<UniversalJointEffector>(context, "UniversalJointEffector", aspect + "uj2joint/uj2");
}

// Order matters here: the scene server, game control server, scene and parser come first, then the
// world and space. The FuzzEffector class is handed to InitEffector before AgentConnect(1), and
// the aspect it yields is then filled with effectors and joints.
Simulation BuildSimulation()
{
    Simulation simulation;
    simulation.core = fuzzcore::MakeQuietCore();
    RegisterClasses(*simulation.core);

    boost::shared_ptr<dazozoziz::CoreContext> context = simulation.core->CreateContext();
    simulation.sceneServer =
        Create<rizivu::SceneServer>(*context, "rizivu/SceneServer", "/sys/server/scene");
    simulation.gameControl = Create<rizivu::GameControlServer>(*context, "rizivu/GameControlServer",
                                                               "/sys/server/gamecontrol");
    // A missing scene or parser would leave nothing for Parse to use, so setup aborts.
    if (!simulation.sceneServer->CreateScene("/usr/scene") ||
        !simulation.gameControl->InitParser("SexpParser"))
    {
        std::abort();
    }
    // Zero gravity means the bodies move only through joints and motors during the steps.
    Create<rizivu::World>(*context, "rizivu/World", "/usr/scene/world")
        ->SetGravity(zoro::Vector3f(0, 0, 0));
    Create<rizivu::Space>(*context, "rizivu/Space", "/usr/scene/space");
    simulation.gameControl->InitEffector("FuzzEffector");
    if (!simulation.gameControl->AgentConnect(1))
    {
        std::abort();
    }
    simulation.aspect = simulation.gameControl->GetAgentAspect(1);
    // Three FuzzEffectors below the aspect's body node, answering to "lae3", "beam" and "say".
    for (const char* name : {"lae3", "beam", "say"})
    {
        context->New("FuzzEffector", std::string("/usr/scene/AgentAspect1/body/") + name);
    }
    AddJoints(simulation, *context);
    return simulation;
}

// The parameter getter of a joint's kind; null for a kind the body does not have.
dReal (*ParameterGetter(dJointID joint))(dJointID, int)
{
    // ODE keeps parameters per joint type, so the getter is picked from the joint's type.
    switch (dJointGetType(joint))
    {
    case dJointTypeHinge:
        return &dJointGetHingeParam;
    case dJointTypeHinge2:
        return &dJointGetHinge2Param;
    case dJointTypeUniversal:
        return &dJointGetUniversalParam;
    default:
        // For a null getter, MotorVelocitiesAreFinite treats the joint as failing, so any other
        // joint type makes the check abort.
        return nullptr;
    }
}

// The motor velocities ODE holds for every joint.
bool MotorVelocitiesAreFinite(const Simulation& simulation)
{
    for (const boost::shared_ptr<rizivu::Joint>& joint : simulation.joints)
    {
        // The ODE joint behind the wrapper; it is read directly instead of through the wrapper.
        dJointID id = joint->GetODEJoint();
        dReal (*get)(dJointID, int) = ParameterGetter(id);
        // dParamVel and dParamVel2 are the target motor velocities of the first and second axis;
        // both are read for every joint kind.
        if (!get || !std::isfinite(get(id, dParamVel)) || !std::isfinite(get(id, dParamVel2)))
        {
            return false;
        }
    }
    return true;
}

// Allocated once in SetUp and never freed. All inputs share it, so everything except body
// velocities carries over from one input to the next.
Simulation* gSimulation = nullptr;

} // namespace

void fuzzcore::SetUp()
{
    // BuildSimulation aborts on any setup failure, so gSimulation is never left null once SetUp
    // returns.
    gSimulation = new Simulation(BuildSimulation());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built from pointer and size, so zero bytes and missing terminators stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Parses the text as agent 1's command; the result must be a list even for malformed text.
    boost::shared_ptr<rizivu::ActionObject::TList> actions =
        gSimulation->gameControl->Parse(1, text);
    if (!actions)
    {
        std::abort();
    }
    // Every element must be a real action, since RealizeActions receives the list as is.
    for (const boost::shared_ptr<rizivu::ActionObject>& action : *actions)
    {
        if (!action)
        {
            std::abort();
        }
    }
    // Each input starts from bodies at rest, so that motors cannot build speed without bound
    // over a long run.
    for (const boost::shared_ptr<rizivu::Body>& body : gSimulation->bodies)
    {
        body->SetVelocity(zoro::Vector3f(0, 0, 0));
        body->SetAngularVelocity(zoro::Vector3f(0, 0, 0));
    }
    // RealizeActions reporting failure counts as a crash for the fuzzer.
    if (!gSimulation->aspect->RealizeActions(actions))
    {
        std::abort();
    }
    // Three steps of 0.02 s each, so motors act for 0.06 s of simulated time per input.
    for (int step = 0; step < 3; ++step)
    {
        gSimulation->sceneServer->Update(0.02f);
    }
    // Checked after the steps, so a NaN or infinity that an effector passed to ODE is caught here.
    if (!MotorVelocitiesAreFinite(*gSimulation))
    {
        std::abort();
    }
    return 0;
}
