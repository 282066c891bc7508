// The cost the agent's local robot adds to every cycle: one scene step of a chain of 23 boxes
// joined by 22 motorised hinges, standing on a plane, with collisions and contact joints.
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/collisionhandler.h>
#include <rizivu/physicsserver/contactjointhandler.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/planecollider.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace
{

// 23 boxes with one hinge between each neighbouring pair, so 22 hinges.
const int kParts = 23;
const float kSize = 0.1f; // m, edge of each box

// The class path must be registered and must make a T, or the cast gives an empty pointer. The new
// leaf is named and becomes a child of parent.
template <class T>
boost::shared_ptr<T> Add(dazozoziz::Core& core, const boost::shared_ptr<dazozoziz::Leaf>& parent,
                         const std::string& classPath, const std::string& name)
{
    boost::shared_ptr<T> leaf = boost::dynamic_pointer_cast<T>(core.New(classPath));
    leaf->SetName(name);
    parent->AddChildReference(leaf);
    return leaf;
}

// Registers every class that BuildChain and the benchmark create, under the "rizivu/" prefix that
// their class paths use. It must run before the scene server is made.
void RegisterClasses(dazozoziz::Core& core)
{
    const std::string rizivu = "rizivu/";
    core.RegisterClassObject(new rizivu::Class_BaseNode(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Transform(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Scene(), rizivu);
    core.RegisterClassObject(new rizivu::Class_SceneServer(), rizivu);
    core.RegisterClassObject(new rizivu::Class_ODEObject(), rizivu);
    core.RegisterClassObject(new rizivu::Class_World(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Space(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Body(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Collider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_BoxCollider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_PlaneCollider(), rizivu);
    core.RegisterClassObject(new rizivu::Class_CollisionHandler(), rizivu);
    core.RegisterClassObject(new rizivu::Class_ContactJointHandler(), rizivu);
    core.RegisterClassObject(new rizivu::Class_Joint(), rizivu);
    core.RegisterClassObject(new rizivu::Class_HingeJoint(), rizivu);
}

// A standing chain: box i rests on box i - 1, each hinge at their common face, the axes
// alternating between x and y like a leg's, the motors slowly swinging within their stops.
void BuildChain(dazozoziz::Core& core, const boost::shared_ptr<rizivu::Scene>& scene)
{
    Add<rizivu::World>(core, scene, "rizivu/World", "world")
        ->SetGravity(zoro::Vector3f(0.0f, 0.0f, -9.81f));
    Add<rizivu::Space>(core, scene, "rizivu/Space", "space");
    // The floor is the plane (0, 0, 1, 0): z pointing up, at height 0.
    Add<rizivu::PlaneCollider>(core, scene, "rizivu/PlaneCollider", "floor")
        ->SetParams(0.0f, 0.0f, 1.0f, 0.0f);

    boost::shared_ptr<rizivu::Body> previous;
    for (int i = 0; i < kParts; ++i)
    {
        const std::string name = "part" + std::to_string(i);
        boost::shared_ptr<rizivu::Transform> part =
            Add<rizivu::Transform>(core, scene, "rizivu/Transform", name);
        // Box i's centre sits at kSize * (i + 0.5). Box 0 spans 0 to 0.1 m and rests on the floor;
        // box 22's centre is at 2.25 m.
        part->SetLocalPos(zoro::Vector3f(0.0f, 0.0f, kSize * (i + 0.5f)));
        boost::shared_ptr<rizivu::Body> body = Add<rizivu::Body>(core, part, "rizivu/Body", "body");
        // Each box weighs 0.2 kg in total and matches its collider's 0.1 m edges.
        body->SetBoxTotal(0.2f, zoro::Vector3f(kSize, kSize, kSize));
        Add<rizivu::BoxCollider>(core, part, "rizivu/BoxCollider", "box")
            ->SetBoxLengths(zoro::Vector3f(kSize, kSize, kSize));
        // Box 0 has no box below it, so it gets no hinge.
        if (previous)
        {
            boost::shared_ptr<rizivu::HingeJoint> hinge =
                Add<rizivu::HingeJoint>(core, part, "rizivu/HingeJoint", "hinge");
            hinge->Attach(body, previous);
            // The anchor is half an edge below the part's centre, at the face it shares with the
            // box below. For i = 1 that is 0.10 m up.
            hinge->SetAnchor(zoro::Vector3f(0.0f, 0.0f, -kSize / 2.0f));
            // Even parts use the first axis index and odd parts the second.
            hinge->SetAxis(i % 2 == 0 ? rizivu::Joint::AI_FIRST : rizivu::Joint::AI_SECOND);
            // The stops and the motor force are set on AI_FIRST whatever axis the hinge uses.
            hinge->SetLowStopDeg(rizivu::Joint::AI_FIRST, -30.0f);
            hinge->SetHighStopDeg(rizivu::Joint::AI_FIRST, 30.0f);
            hinge->SetMaxMotorForce(rizivu::Joint::AI_FIRST, 5.0f);
            // Parts 3, 6, …, 21 turn at +0.2 rad/s; every other hinge turns at -0.1 rad/s.
            hinge->SetParameter(2, i % 3 == 0 ? 0.2f : -0.1f); // rad/s
        }
        // The next part hinges onto this body.
        previous = body;
    }
}

void BM_JointChainStep(benchmark::State& state)
{
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    core->GetLogServer()->RemoveAllStreams();
    RegisterClasses(*core);
    boost::shared_ptr<rizivu::SceneServer> server =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(
            core->CreateContext()->New("rizivu/SceneServer", "/sys/server/scene"));
    // The scene made here is taken back as the active scene, and the chain is built into it.
    server->CreateScene("/usr/scene");
    boost::shared_ptr<rizivu::Scene> scene = server->GetActiveScene();
    BuildChain(*core, scene);
    for (auto _ : state)
    {
        // Each iteration is one 20 ms step. The chain keeps its motion from step to step, so later
        // iterations start from the state earlier ones left.
        server->Update(0.02f);
    }
    // The scene's children and the server are unlinked before the core is destructed.
    scene->UnlinkChildren();
    server->Unlink();
    core->Desctruct();
}
BENCHMARK(BM_JointChainStep);

} // namespace
