// Bytes become script calls on a small physics scene (world, spaces, ground, bodies with every
// collider kind, both handler kinds, an agent whose eye holds its own state and a vision
// perceptor, landmarks and an object at the eye), interleaved with scene steps and percepts,
// followed by a full unlink. Arguments run through texts, ints, floats (zero, negatives, nan,
// infinities, huge and tiny), doubles, bools, vectors and empty values. Whatever the calls, ODE
// must never be reached with a value it aborts the process on, and while the vision's accepted
// noise settings stay at most 1000 every number it reports is finite.
#include "../support/fuzzcore.h"

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/ccylindercollider.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/collisionhandler.h>
#include <rizivu/physicsserver/contactjointhandler.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/physicsserver.h>
#include <rizivu/physicsserver/planecollider.h>
#include <rizivu/physicsserver/raycollider.h>
#include <rizivu/physicsserver/recorderhandler.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/physicsserver/transformcollider.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneimporter.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/objectstate/objectstate.h>
#include <soccer/soccernode/soccernode.h>
#include <soccer/visionperceptor/visionperceptor.h>
#include <zoro/vector3.h>

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Every script function of the scene and physics classes.
const char* const gFunctions[] = {"setGravity",
                                  "setERP",
                                  "getERP",
                                  "setCFM",
                                  "getCFM",
                                  "setAutoDisableFlag",
                                  "getAutoDisableFlag",
                                  "setContactSurfaceLayer",
                                  "getContactSurfaceLayer",
                                  "disableInnerCollision",
                                  "enable",
                                  "disable",
                                  "isEnabled",
                                  "useGravity",
                                  "setSphere",
                                  "setSphereTotal",
                                  "addSphere",
                                  "addSphereTotal",
                                  "setBox",
                                  "setBoxTotal",
                                  "addBox",
                                  "addBoxTotal",
                                  "setCylinder",
                                  "setCylinderTotal",
                                  "addCylinder",
                                  "addCylinderTotal",
                                  "setCappedCylinder",
                                  "setCappedCylinderTotal",
                                  "addCappedCylinder",
                                  "addCappedCylinderTotal",
                                  "setMass",
                                  "getMass",
                                  "setVelocity",
                                  "setAngularVelocity",
                                  "addForce",
                                  "addTorque",
                                  "setPosition",
                                  "setMassParameters",
                                  "translateMass",
                                  "setLocalPosition",
                                  "setRotation",
                                  "addCollisionHandler",
                                  "addNotCollideWithColliderName",
                                  "setBoxLengths",
                                  "getBoxLength",
                                  "getPointDepth",
                                  "setParams",
                                  "setRadius",
                                  "setLength",
                                  "getRadius",
                                  "getLength",
                                  "setContactBounceMode",
                                  "setContactBounceValue",
                                  "setMinBounceVel",
                                  "setContactSoftERPMode",
                                  "setContactSoftERP",
                                  "setContactSoftCFMMode",
                                  "setContactSoftCFM",
                                  "setContactSlipMode",
                                  "setContactSlip",
                                  "setContactMu",
                                  "setLocalPos",
                                  "setLocalRotation",
                                  "setLocalTransform",
                                  "setNoiseParams",
                                  "addNoise",
                                  "useRandomNoise",
                                  "setSenseMyPos",
                                  "setStaticSenseAxis"};
// Count of the names above. CallFunction takes a byte modulo this count, so any byte value picks
// one of the names, for example byte 70 picks the first entry again.
const std::size_t gFunctionCount = sizeof gFunctions / sizeof gFunctions[0];

// Text arguments: numbers written as text (including nan, infinities and 1e300), a word that is no
// number, class paths registered in RegisterClasses, the name "geometry" that AddPart gives every
// collider, and "nosuch", which names no leaf this file builds.
const char* const gTexts[] = {"1",
                              "-1",
                              "0",
                              "nan",
                              "inf",
                              "-inf",
                              "1e300",
                              "abc",
                              "0.02",
                              "rizivu/ContactJointHandler",
                              "rizivu/RecorderHandler",
                              "rizivu/PhysicsServer",
                              "rizivu/Transform",
                              "geometry",
                              "nosuch"};
// Float arguments at the edges: both signed zeros, tiny, denormal and huge magnitudes, the largest
// float, both infinities and a quiet NaN.
const float gFloats[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         0.5f,
                         0.1f,
                         2.0f,
                         1e-30f,
                         1e-9f,
                         1e9f,
                         2e8f,
                         1e30f,
                         -1e30f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
// 1e300 and 1e-300 lie outside float range, so converting them to float gives an infinity or zero.
const double gDoubles[] = {1e300, -1e300, 1e-300, 0.0, 0.25};
// The int extremes come along with small and moderate values of both signs.
const int gInts[] = {
    0, 1, -1, 2, 3, 1000, -1000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};

// Maps a byte onto the array by modulo. With the 18 floats, byte 20 gives 20 % 18 = 2 and so 1.0f.
// Because 256 is no multiple of 18, the first entries come up a little more often.
template <typename T, std::size_t N> const T& Pick(const T (&values)[N], std::uint8_t byte)
{
    return values[byte % N];
}

// Hands out the input's bytes in order. After the last byte it keeps returning zero, so a
// truncated input still parses and simply picks the first entry of every table.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size), mPos(0) {}
    bool AtEnd() const { return mPos >= mSize; }
    std::uint8_t Next() { return mPos < mSize ? mData[mPos++] : 0; }
    // Builds a float from four bytes, the first byte being the most significant, so any bit
    // pattern can arise: NaNs with payloads, denormals and infinities. For example, bytes 3F 80 00
    // 00 give 1.0f.
    float NextBits()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
        {
            bits = (bits << 8) | Next();
        }
        float value;
        // The copy reads the bits as a float without breaking aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos;
};

// One selector byte modulo 8 chooses the kind, then the payload bytes follow. Text, int, float,
// bool and double take one more byte each, raw bits take four, a vector takes three, and the empty
// value takes none.
boost::any NextArgument(Reader& in)
{
    switch (in.Next() % 8)
    {
    case 0:
        return std::string(Pick(gTexts, in.Next()));
    case 1:
        return Pick(gInts, in.Next());
    case 2:
        return Pick(gFloats, in.Next());
    case 3:
        // The bool comes from the byte's parity.
        return in.Next() % 2 == 0;
    case 4:
        return in.NextBits();
    case 5:
        return Pick(gDoubles, in.Next());
    case 6:
    {
        // Each of the three components is picked on its own, so a vector can mix NaN, infinities
        // and ordinary values.
        zoro::TVector<float, 3, zoro::Vector3f> v;
        v[0] = Pick(gFloats, in.Next());
        v[1] = Pick(gFloats, in.Next());
        v[2] = Pick(gFloats, in.Next());
        return v;
    }
    // Selector 7 gives an empty value, so functions also meet an argument that holds no type at
    // all.
    default:
        return boost::any();
    }
}

// Created once in SetUp and shared by every input. The core and scene server outlive each input's
// scene.
struct Fixture
{
    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<rizivu::SceneServer> server;
};

Fixture* gFixture = nullptr;

// The physics and scene classes go under "rizivu/", and the soccer classes under "/". BuildScene
// creates the latter by bare names such as "AgentState".
void RegisterClasses(dazozoziz::Core& core)
{
    const std::string rizivu = "rizivu/";
    core.RegisterClassObject(new rizivu::Class_BaseNode(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Transform(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Scene(), rizivu);
    core.RegisterClassObject(new rizivu::Class_SceneServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_SceneImporter(), rizivu);
    core.RegisterClassObject(new rizivu::Class_PhysicsServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_ODEObject(), rizivu);
    core.RegisterClassObject(new rizivu::Class_World(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Space(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Body(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Collider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_TransformCollider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_BoxCollider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_CCylinderCollider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_PlaneCollider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_RayCollider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_SphereCollider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_CollisionHandler(), rizivu);
    core.RegisterClassObject(new rizivu::Class_ContactJointHandler(), rizivu);
    core.RegisterClassObject(new rizivu::Class_RecorderHandler(), rizivu);
    core.RegisterClassObject(new rizivu::Class_AgentAspect(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Perceptor(), rizivu);
    core.RegisterClassObject(new Class_SoccerNode(), "/");
    core.RegisterClassObject(new Class_ObjectState(), "/");
    core.RegisterClassObject(new Class_AgentState(), "/");
    core.RegisterClassObject(new Class_VisionPerceptor(), "/");
}

Fixture* MakeFixture()
{
    Fixture* fixture = new Fixture();
    fixture->core = fuzzcore::MakeQuietCore();
    RegisterClasses(*fixture->core);
    // The server is created at /sys/server/scene; BuildScene makes each input's scene its active
    // one.
    fixture->server = boost::dynamic_pointer_cast<rizivu::SceneServer>(
        fixture->core->CreateContext()->New("rizivu/SceneServer", "/sys/server/scene"));
    return fixture;
}

// Builds one input's scene and records which leaves scripts may call. vision is kept apart so that
// CallFunction can recognise calls aimed at it.
class SceneBuilder
{
public:
    explicit SceneBuilder(dazozoziz::Core& core) : mCore(core) {}

    // target: scripts may call the leaf's functions.
    boost::shared_ptr<dazozoziz::Leaf> Add(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                           const std::string& classPath, const std::string& name,
                                           bool target = true)
    {
        // Every classPath passed here is one that RegisterClasses registered.
        boost::shared_ptr<dazozoziz::Leaf> leaf =
            boost::dynamic_pointer_cast<dazozoziz::Leaf>(mCore.New(classPath));
        leaf->SetName(name);
        parent->AddChildReference(leaf);
        if (target)
        {
            targets.push_back(leaf);
        }
        return leaf;
    }

    // A part: a transform with a body and one collider of the given kind.
    boost::shared_ptr<dazozoziz::Leaf> AddPart(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                               const std::string& name, float z,
                                               const std::string& collider)
    {
        // The transform, body and collider are all targets. The collider is returned so that
        // callers can hang a handler or a wrapped collider below it.
        boost::shared_ptr<dazozoziz::Leaf> part = Add(parent, "rizivu/Transform", name);
        boost::static_pointer_cast<rizivu::Transform>(part)->SetLocalPos(zoro::Vector3f(0, 0, z));
        Add(part, "rizivu/Body", "body");
        return Add(part, "rizivu/" + collider, "geometry");
    }

    // A landmark: a transform at pos holding an object state. Neither is a target: a script
    // that moved it to 1e30 m would make its distance infinite.
    void AddLandmark(const boost::shared_ptr<dazozoziz::Leaf>& parent, const std::string& name,
                     const zoro::Vector3f& pos)
    {
        // The landmark's percept name is its own name, so each landmark appears in percepts under
        // that name.
        boost::shared_ptr<dazozoziz::Leaf> place = Add(parent, "rizivu/Transform", name, false);
        boost::static_pointer_cast<rizivu::Transform>(place)->SetLocalPos(pos);
        boost::static_pointer_cast<ObjectState>(Add(place, "ObjectState", "state", false))
            ->SetPerceptName(name, ObjectState::PT_Default);
    }

    // Filled in the order of the Add calls. CallFunction indexes it by a byte modulo its size.
    std::vector<boost::shared_ptr<dazozoziz::Leaf>> targets;
    boost::shared_ptr<VisionPerceptor> vision;

private:
    dazozoziz::Core& mCore;
};

// Builds a fresh scene at /usr/scene for each input and makes it the server's active scene, so
// that the updates in Step act on it.
boost::shared_ptr<rizivu::Scene> BuildScene(SceneBuilder& builder)
{
    boost::shared_ptr<rizivu::Scene> scene = boost::dynamic_pointer_cast<rizivu::Scene>(
        gFixture->core->CreateContext()->New("rizivu/Scene", "/usr/scene"));
    gFixture->server->SetActiveScene("/usr/scene");
    builder.Add(scene, "rizivu/World", "world");
    builder.Add(scene, "rizivu/Space", "space");
    boost::static_pointer_cast<rizivu::PlaneCollider>(
        builder.Add(scene, "rizivu/PlaneCollider", "ground"))
        ->SetParams(0, 0, 1, 0);
    // Putting the contact joint handler below the box and the recorder below the ball makes both
    // handler kinds targets.
    builder.Add(builder.AddPart(scene, "box", 0.5f, "BoxCollider"), "rizivu/ContactJointHandler",
                "handler");
    builder.Add(builder.AddPart(scene, "ball", 0.8f, "SphereCollider"), "rizivu/RecorderHandler",
                "recorder");
    builder.AddPart(scene, "capsule", 1.1f, "CCylinderCollider");
    // The transform collider wraps a second box collider, which is a target of its own.
    builder.Add(builder.AddPart(scene, "wrapper", 1.4f, "TransformCollider"), "rizivu/BoxCollider",
                "wrapped");
    builder.AddPart(scene, "ray", 1.7f, "RayCollider");
    // A space nested in the scene, holding one part, gives the space functions a child space to
    // act on.
    boost::shared_ptr<dazozoziz::Leaf> inner = builder.Add(scene, "rizivu/Space", "inner");
    builder.AddPart(inner, "inside", 0.3f, "SphereCollider");

    builder.AddLandmark(scene, "F1L", zoro::Vector3f(-10, 7, 0));
    builder.AddLandmark(scene, "G2R", zoro::Vector3f(10, -1, 0.8f));
    builder.AddLandmark(scene, "top", zoro::Vector3f(0, 0, 3.5f));
    // The agent, its eye and its own state are not targets, so scripts cannot move the viewpoint.
    // The vision perceptor below the eye is a target.
    boost::shared_ptr<dazozoziz::Leaf> agent = builder.Add(scene, "rizivu/AgentAspect", "agent", false);
    boost::shared_ptr<dazozoziz::Leaf> eye = builder.Add(agent, "rizivu/Transform", "head", false);
    boost::static_pointer_cast<rizivu::Transform>(eye)->SetLocalPos(zoro::Vector3f(0, 0, 1.5f));
    boost::shared_ptr<AgentState> own =
        boost::static_pointer_cast<AgentState>(builder.Add(eye, "AgentState", "AgentState", false));
    own->SetTeamIndex(TI_RIGHT);
    own->SetPerceptName("Team", ObjectState::PT_Default, ObjectState::PT_Player);
    builder.vision = boost::static_pointer_cast<VisionPerceptor>(
        builder.Add(eye, "VisionPerceptor", "vision"));
    // This landmark lies exactly at the eye, so the vision must report an object at distance zero.
    builder.AddLandmark(eye, "here", zoro::Vector3f(0, 0, 0));
    return scene;
}

// Whether the vision's last accepted noise settings all lie within 1000.
bool gModestNoise = true;

// Called only after the vision accepted setNoiseParams. It resets the flag first because only the
// latest accepted settings count. For example, the values (0.1, 0.2, 2000, 0) clear the flag.
void NoteNoiseSettings(const dazozoziz::ParameterList& arguments)
{
    float values[4];
    rizivu::ReadArguments(arguments, values[0], values[1], values[2], values[3]);
    gModestNoise = true;
    for (float value : values)
    {
        // NaN fails this comparison and so clears the flag. Negative values, however large, keep
        // it set.
        gModestNoise = gModestNoise && value <= 1000;
    }
}

// Walks nested parameter lists recursively and aborts on any non-finite float. Values of any other
// type are not checked.
void CheckFinite(const dazozoziz::ParameterList& list)
{
    for (const boost::any& value : list)
    {
        if (const dazozoziz::ParameterList* nested = boost::any_cast<dazozoziz::ParameterList>(&value))
        {
            CheckFinite(*nested);
        }
        else if (const float* number = boost::any_cast<float>(&value))
        {
            if (!std::isfinite(*number))
            {
                std::abort();
            }
        }
    }
}

// The percept runs even when the noise is too large, so faults are still caught, but its numbers
// are then not checked.
void Percept(const boost::shared_ptr<VisionPerceptor>& vision)
{
    boost::shared_ptr<rizivu::PredicateList> list = boost::make_shared<rizivu::PredicateList>();
    vision->Percept(list);
    if (!gModestNoise)
    {
        return;
    }
    for (const rizivu::Predicate& predicate : *list)
    {
        CheckFinite(predicate.parameter);
    }
}

// Bytes are consumed in this order: target, function, argument count, then each argument.
void CallFunction(Reader& in, const std::vector<boost::shared_ptr<dazozoziz::Leaf>>& targets,
                  const boost::shared_ptr<VisionPerceptor>& vision)
{
    const boost::shared_ptr<dazozoziz::Leaf>& target = targets[in.Next() % targets.size()];
    const char* function = gFunctions[in.Next() % gFunctionCount];
    dazozoziz::Class::TCmdProc proc = target->GetClass()->GetCmdProc(function);
    dazozoziz::ParameterList arguments;
    // Each call gets from 0 to 20 arguments.
    const int count = in.Next() % 21;
    for (int i = 0; i < count; ++i)
    {
        arguments.AddValue(NextArgument(in));
    }
    // The arguments are read before this check, so the bytes an operation uses do not depend on
    // whether the target's class has the function.
    if (proc == nullptr)
    {
        return;
    }
    dazozoziz::GCValue result = proc(target.get(), arguments);
    bool accepted = false;
    // Only a setNoiseParams call on the vision that reports acceptance changes the noise flag. A
    // refused call leaves the earlier settings in force.
    if (target == vision && std::strcmp(function, "setNoiseParams") == 0 &&
        result.GetBool(accepted) && accepted)
    {
        NoteNoiseSettings(arguments);
    }
}

// One byte's parity chooses between a full update and the three physics phases called directly,
// each with a 0.02 s step.
void Step(Reader& in)
{
    if (in.Next() % 2 == 0)
    {
        gFixture->server->Update(0.02f);
        return;
    }
    gFixture->server->PrePhysicsUpdate(0.02f);
    gFixture->server->PhysicsUpdate(0.02f);
    gFixture->server->PostPhysicsUpdate();
}

} // namespace

// Runs once, before any input, so all inputs share one core and server.
void fuzzcore::SetUp()
{
    gFixture = MakeFixture();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each input gets a new builder and scene. The flag is reset because an earlier input may have
    // cleared it.
    SceneBuilder builder(*gFixture->core);
    boost::shared_ptr<rizivu::Scene> scene = BuildScene(builder);
    gModestNoise = true;
    Reader in(data, size);
    // At most 64 operations run. The selector byte modulo 5 gives 0 for a step, 1 for a percept,
    // and 2 to 4 for a script call, so calls make up three of the five choices.
    for (int operation = 0; operation < 64 && !in.AtEnd(); ++operation)
    {
        switch (in.Next() % 5)
        {
        case 0:
            Step(in);
            break;
        case 1:
            Percept(builder.vision);
            break;
        default:
            CallFunction(in, builder.targets, builder.vision);
        }
    }
    // A last percept and three updates make sure that settings left by the final calls still reach
    // perception and the physics.
    Percept(builder.vision);
    for (int step = 0; step < 3; ++step)
    {
        gFixture->server->Update(0.02f);
    }
    // The children are unlinked before the scene itself, so none of this input's nodes stays in
    // the tree when the next input builds its scene.
    scene->UnlinkChildren();
    scene->Unlink();
    return 0;
}
