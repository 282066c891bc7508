// Bytes become script calls, as start-up scripts and scene files make them, on a scene with a
// world, a space, two bodies, one joint of each kind, the body controllers, a camera with an
// FPS controller and a geometry server, the agent's world model, and a small robot with a ball
// reached through the agent's training server; mesh requests with byte-chosen names and
// parameters go to the server, and the scene is stepped after the calls. Nothing a script can
// pass may crash the process, corrupt memory or make ODE abort.
//
// Layout: per call one byte for the object, one for the function (from every script function
// of the object's class and its bases), one for the argument count (0 to 4), then one kind byte
// and one value byte per argument.
#include "../support/fuzzcore.h"

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/geometryserver/geometryserver.h>
#include <rizivu/geometryserver/meshexporter.h>
#include <rizivu/geometryserver/meshimporter.h>
#include <rizivu/geometryserver/stdmeshimporter.h>
#include <rizivu/physicsserver/balljoint.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/bodycontroller.h>
#include <rizivu/physicsserver/dragcontroller.h>
#include <rizivu/physicsserver/fixedjoint.h>
#include <rizivu/physicsserver/hinge2joint.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/physicsserver.h>
#include <rizivu/physicsserver/sliderjoint.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/universaljoint.h>
#include <rizivu/physicsserver/velocitycontroller.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/camera.h>
#include <rizivu/sceneserver/fpscontroller.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <sexpparser/sexpparser.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/train/trainserver.h>
#include <tesmar3d/train/trainsystem.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Caps the calls per input at 64, however long the input is.
const int gMaxCalls = 64;
// The scene is stepped 5 times at 0.02 s, or 0.1 s, after the calls.
const int gSteps = 5;

// An object that calls can reach, paired with its script functions. A call byte picks the function
// by index into this list.
struct Target
{
    boost::shared_ptr<dazozoziz::Object> object;
    // Own functions come first, then each base's in turn. A function registered by more than one
    // class in the chain appears once per class.
    std::vector<dazozoziz::Class::TCmdProc> functions;
};

// The core, scene server, scene and world model live across inputs. The geometry server, train
// server and targets are replaced for every input.
struct Fixture
{
    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<rizivu::SceneServer> server;
    boost::shared_ptr<rizivu::Scene> scene;
    boost::shared_ptr<rizivu::GeometryServer> geometry;
    boost::shared_ptr<WorldModel> worldModel;
    boost::shared_ptr<TrainServer> trainServer;
    // The order here is fixed by BuildScene, and a call's first byte indexes it modulo its size.
    std::vector<Target> targets;
};

Fixture* gFixture = nullptr;

// Texts a string argument or mesh name can take, chosen by a byte modulo their count. For example,
// a value of 30 gives index 5, "/usr/scene".
const char* const gTexts[] = {"",
                              "/usr/scene/a/body",
                              "/usr/scene/b/body",
                              "../a/body",
                              "../../b/body",
                              "/usr/scene",
                              "/usr/scene/a",
                              "rizivu/StdMeshImporter",
                              "rizivu/Transform",
                              "rizivu/PhysicsServer",
                              "rizivu/MeshImporter",
                              "rizivu/MeshExporter",
                              "StdUnitSphere",
                              "StdUnitBox",
                              "StdUnitCylinder",
                              "StdCCylinder",
                              "TrainSystem",
                              "1",
                              "nan",
                              "inf",
                              "-inf",
                              "1e40",
                              "0.5",
                              "-3",
                              "x"};
// 25 entries.
const std::size_t gTextCount = sizeof gTexts / sizeof gTexts[0];

void RegisterClasses(dazozoziz::Core& core)
{
    const std::string rizivu = "rizivu/";
    core.RegisterClassObject(new rizivu::Class_BaseNode(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Transform(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Scene(), rizivu);
    core.RegisterClassObject(new rizivu::Class_SceneServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_PhysicsServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_ODEObject(), rizivu);
    core.RegisterClassObject(new rizivu::Class_World(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Space(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Body(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Joint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_BallJoint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_HingeJoint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_FixedJoint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_SliderJoint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_UniversalJoint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Hinge2Joint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_BodyController(), rizivu);
    core.RegisterClassObject(new rizivu::Class_DragController(), rizivu);
    core.RegisterClassObject(new rizivu::Class_VelocityController(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Camera(), rizivu);
    core.RegisterClassObject(new rizivu::Class_FPSController(), rizivu);
    core.RegisterClassObject(new rizivu::Class_GeometryServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_MeshImporter(), rizivu);
    core.RegisterClassObject(new rizivu::Class_MeshExporter(), rizivu);
    core.RegisterClassObject(new rizivu::Class_StdMeshImporter(), rizivu);
    core.RegisterClassObject(new Class_SexpParser(), "");
    // The world model's class path begins with gTeamName, matching the New call in MakeFixture.
    core.RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
    core.RegisterClassObject(new rizivu::Class_AgentAspect(), rizivu);
    core.RegisterClassObject(new Class_TrainServer(), "tesmar/");
    core.RegisterClassObject(new Class_TrainSystem(), "/");
}

// Every script function of the class and its bases, own ones first.
void CollectFunctions(dazozoziz::Core& core, const dazozoziz::Class& classObject,
                      std::vector<dazozoziz::Class::TCmdProc>& functions)
{
    // The command map's entries give the function pointers; their names are dropped.
    for (const auto& entry : classObject.GetCommandMap())
    {
        functions.push_back(entry.second);
    }
    for (const std::string& base : classObject.GetBaseClasses())
    {
        // A base is looked up below /classes; one that is not found contributes nothing and stops
        // the walk along that branch.
        boost::shared_ptr<dazozoziz::Class> baseClass =
            boost::dynamic_pointer_cast<dazozoziz::Class>(core.Get("/classes/" + base));
        if (baseClass)
        {
            CollectFunctions(core, *baseClass, functions);
        }
    }
}

// Creates an object of classPath through the core, names it and adds it below parent. Nothing is
// checked, so classPath must be a registered class whose objects are leaves.
boost::shared_ptr<dazozoziz::Leaf> Add(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                       const std::string& classPath, const std::string& name)
{
    boost::shared_ptr<dazozoziz::Leaf> leaf =
        boost::dynamic_pointer_cast<dazozoziz::Leaf>(gFixture->core->New(classPath));
    leaf->SetName(name);
    parent->AddChildReference(leaf);
    return leaf;
}

void AddTarget(const boost::shared_ptr<dazozoziz::Leaf>& leaf)
{
    Target target;
    target.object = leaf;
    // The functions are collected from the object's own class, so a derived class reaches every
    // function of its bases.
    CollectFunctions(*gFixture->core, *leaf->GetClass(), target.functions);
    gFixture->targets.push_back(target);
}

// The torso, a thigh and a foot below the agent aspect's robot space, each joined to the one
// above by a hinge, and the ball, where the training server looks for them.
void BuildRobot()
{
    // The agent aspect "AgentAspect1" is placed below the scene, with the space "spacenao" below
    // the aspect.
    const boost::shared_ptr<dazozoziz::Leaf> space =
        Add(Add(gFixture->scene, "rizivu/AgentAspect", "AgentAspect1"), "rizivu/Space", "spacenao");
    const char* const names[] = {"body", "lthigh", "lfoot"};
    boost::shared_ptr<rizivu::Body> above;
    for (int i = 0; i < 3; ++i)
    {
        boost::shared_ptr<rizivu::Transform> part =
            boost::static_pointer_cast<rizivu::Transform>(Add(space, "rizivu/Transform", names[i]));
        // Heights 0.4, 0.25 and 0.1 for the torso, thigh and foot.
        part->SetLocalPos(zoro::Vector3f(0.0f, 0.0f, 0.4f - 0.15f * static_cast<float>(i)));
        boost::shared_ptr<rizivu::Body> body =
            boost::static_pointer_cast<rizivu::Body>(Add(part, "rizivu/Body", "body"));
        if (above)
        {
            // Each hinge sits in the lower part's transform and joins its body to the body of the
            // part above it; the torso has none.
            boost::static_pointer_cast<rizivu::Joint>(Add(part, "rizivu/HingeJoint", "joint"))
                ->Attach(body, above);
        }
        above = body;
    }
    boost::shared_ptr<rizivu::Transform> ball = boost::static_pointer_cast<rizivu::Transform>(
        Add(gFixture->scene, "rizivu/Transform", "Ball"));
    // The ball is placed beside the robot on the ground plane: x 1, z 0.05, with its body named
    // "physics".
    ball->SetLocalPos(zoro::Vector3f(1.0f, 0.0f, 0.05f));
    Add(ball, "rizivu/Body", "physics");
}

// The scene of one input; joints attach as a scene file attaches them.
void BuildScene()
{
    // The scene's children are unlinked at the end of every input, so the world, space and parts
    // are created anew here each time.
    const boost::shared_ptr<rizivu::Scene>& scene = gFixture->scene;
    Add(scene, "rizivu/World", "world");
    Add(scene, "rizivu/Space", "space");
    // BuildScene rebuilds the target list from scratch, so indices never point at objects from the
    // last input.
    gFixture->targets.clear();
    boost::shared_ptr<dazozoziz::Leaf> bodies[2];
    const char* const names[] = {"a", "b"};
    for (int i = 0; i < 2; ++i)
    {
        boost::shared_ptr<rizivu::Transform> part =
            boost::static_pointer_cast<rizivu::Transform>(Add(scene, "rizivu/Transform", names[i]));
        // Transforms "a" and "b" are at y 0 and 1, both at height 1.
        part->SetLocalPos(zoro::Vector3f(0.0f, static_cast<float>(i), 1.0f));
        bodies[i] = Add(part, "rizivu/Body", "body");
        AddTarget(bodies[i]);
    }
    const char* const kinds[] = {"HingeJoint", "UniversalJoint", "Hinge2Joint",
                                 "BallJoint",  "FixedJoint",     "SliderJoint"};
    // One joint of each of the six kinds, named by its kind, all attaching body a to body b. They
    // are targets 2 to 7, after the bodies at 0 and 1.
    for (const char* kind : kinds)
    {
        boost::shared_ptr<rizivu::Joint> joint = boost::static_pointer_cast<rizivu::Joint>(
            Add(scene, std::string("rizivu/") + kind, kind));
        joint->Attach(boost::static_pointer_cast<rizivu::Body>(bodies[0]),
                      boost::static_pointer_cast<rizivu::Body>(bodies[1]));
        AddTarget(joint);
    }
    // Targets 8 to 15 follow: drag, cap, fps, camera, lost, geometry, world model and train
    // server, 16 in all. A first byte of 18 therefore picks target 2, the HingeJoint.
    AddTarget(Add(bodies[0], "rizivu/DragController", "drag"));
    AddTarget(Add(bodies[1], "rizivu/VelocityController", "cap"));
    AddTarget(Add(bodies[1], "rizivu/FPSController", "fps"));
    // The camera goes below transform "a", looked up by name in the scene.
    AddTarget(Add(gFixture->scene->GetChild("a"), "rizivu/Camera", "camera"));
    // This body controller sits directly below the scene, not below a body.
    AddTarget(Add(scene, "rizivu/BodyController", "lost"));
    AddTarget(gFixture->geometry);
    AddTarget(gFixture->worldModel);
    // The robot and ball are in place before the train server becomes callable.
    BuildRobot();
    AddTarget(gFixture->trainServer);
}

Fixture* MakeFixture()
{
    Fixture* fixture = new Fixture();
    fixture->core = fuzzcore::MakeQuietCore();
    RegisterClasses(*fixture->core);
    fixture->server =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(fixture->core->New("rizivu/SceneServer"));
    // Named "scene" and placed below /sys/server, next to the per-input geometry and train
    // servers.
    fixture->server->SetName("scene");
    fixture->core->Get("/sys/server")->AddChildReference(fixture->server);
    fixture->server->CreateScene("/usr/scene");
    // The active scene is the one CreateScene just made at /usr/scene.
    fixture->scene = fixture->server->GetActiveScene();
    // Nothing a model's script function changes reads differently later: one model serves all.
    fixture->worldModel = boost::dynamic_pointer_cast<WorldModel>(
        fixture->core->CreateContext()->New(gTeamName + "/WorldModel",
                                            gServerPath + gTeamName + "1/worldmodel"));
    return fixture;
}

// Maps a byte to a float, with four of eight residues giving extreme values. 0 gives NaN, 1 gives
// +inf, 2 gives -inf, 3 gives 3e38, and any other byte is taken as signed and divided by 8. For
// example, 0x85 leaves 5, and -123 / 8 gives -15.375.
float Number(std::uint8_t value)
{
    switch (value % 8)
    {
    case 0:
        return std::numeric_limits<float>::quiet_NaN();
    case 1:
        return std::numeric_limits<float>::infinity();
    case 2:
        return -std::numeric_limits<float>::infinity();
    case 3:
        return 3.0e38f;
    default:
        return static_cast<std::int8_t>(value) / 8.0f;
    }
}

// One argument from a kind byte and a value byte.
void AddArgument(dazozoziz::ParameterList& in, std::uint8_t kind, std::uint8_t value)
{
    // The kind selects int, float, text or bool. An int is the value byte as signed; a bool is its
    // low bit.
    switch (kind % 4)
    {
    case 0:
        in.AddValue(static_cast<int>(static_cast<std::int8_t>(value)));
        break;
    case 1:
        in.AddValue(Number(value));
        break;
    case 2:
        in.AddValue(std::string(gTexts[value % gTextCount]));
        break;
    default:
        in.AddValue((value & 1) != 0);
        break;
    }
}

// Reads one call; false when the input is used up.
bool Call(const std::uint8_t*& data, const std::uint8_t* end)
{
    // The three header bytes must all be present; anything shorter ends the input's calls.
    if (end - data < 3)
    {
        return false;
    }
    // The target index is the first byte modulo the target count.
    const Target& target = gFixture->targets[data[0] % gFixture->targets.size()];
    const std::uint8_t function = data[1];
    // Count 0 to 4; arguments stop early when fewer than two bytes remain, so a call may get
    // fewer.
    const int count = data[2] % 5;
    data += 3;
    dazozoziz::ParameterList in;
    // For example, bytes 02 05 07 01 40 pick the HingeJoint, function 5 modulo its list, and count
    // 2. Kind 1 with 0x40 gives NaN, and with no further bytes the call gets only that one
    // argument.
    for (int i = 0; i < count && end - data >= 2; ++i, data += 2)
    {
        AddArgument(in, data[0], data[1]);
    }
    // A target with no functions still consumes its bytes, but nothing is called.
    if (!target.functions.empty())
    {
        // The function receives the raw object pointer and the argument list built above.
        target.functions[function % target.functions.size()](target.object.get(), in);
    }
    return true;
}

// A mesh request: a name and up to two parameters, from three bytes.
void RequestMesh(const std::uint8_t* bytes)
{
    // The first byte gives both the parameter count, modulo 3, and the name, modulo 25. Each
    // parameter's kind is the high nibble of its own byte, and its value is the whole byte.
    dazozoziz::ParameterList in;
    for (int i = 0; i < bytes[0] % 3; ++i)
    {
        // For example, 0xF4 gives one parameter and name 19, "inf". A following 0x12 is kind 1
        // with value 2, so the parameter is -inf.
        AddArgument(in, bytes[1 + i] >> 4, bytes[1 + i]);
    }
    // Called only when the first byte is 0xF0 to 0xFF, so the name index is 15 to 24.
    gFixture->geometry->GetMesh(gTexts[bytes[0] % gTextCount], in);
}

} // namespace

void fuzzcore::SetUp()
{
    // Built once; each input adds its own servers and scene content to it.
    gFixture = MakeFixture();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A fresh server per input: its cache would otherwise answer every later request.
    gFixture->geometry = boost::dynamic_pointer_cast<rizivu::GeometryServer>(
        Add(gFixture->core->Get("/sys/server"), "rizivu/GeometryServer", "geometry"));
    // Fresh too: what its "init" creates is installed below it.
    gFixture->trainServer = boost::dynamic_pointer_cast<TrainServer>(
        Add(gFixture->core->Get("/sys/server"), "tesmar/TrainServer", "trainserver"));
    // Runs after the fresh servers exist, because BuildScene adds both as targets.
    BuildScene();
    const std::uint8_t* end = data + size;
    // After every call, a next byte with high nibble F starts a three-byte mesh request instead of
    // a call. Only the first call of an input may begin with such a byte.
    for (int call = 0; call < gMaxCalls && Call(data, end); ++call)
    {
        // The request reads three bytes, so it is skipped when fewer remain.
        if (end - data >= 3 && (data[0] & 0xF0) == 0xF0)
        {
            RequestMesh(data);
            data += 3;
        }
    }
    for (int step = 0; step < gSteps; ++step)
    {
        // Steps run after all calls, so ODE sees whatever state the scripts left.
        gFixture->server->Update(0.02f);
    }
    // Teardown unlinks the scene's children and detaches both servers from /sys/server. Clearing
    // the targets drops the last references held here, so the next input starts from an empty
    // scene and fresh servers.
    gFixture->scene->UnlinkChildren();
    gFixture->geometry->UnlinkChildren();
    gFixture->geometry->Unlink();
    gFixture->geometry.reset();
    gFixture->trainServer->UnlinkChildren();
    gFixture->trainServer->Unlink();
    gFixture->trainServer.reset();
    gFixture->targets.clear();
    return 0;
}
