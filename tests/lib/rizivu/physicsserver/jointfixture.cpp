/*
 * Sets up each joint test: the joint and controller classes are registered under "rizivu/", a
 * scene server is made, and a world and a space are added to its active scene. Gravity starts at
 * zero. Helpers then place transforms and bodies below that scene, step the server by fixed 0.02 s
 * ticks, and create extra scenes from a fresh context.
 */
#include "jointfixture.h"

#include <dazozoziz/corecontext.h>
#include <rizivu/physicsserver/balljoint.h>
#include <rizivu/physicsserver/bodycontroller.h>
#include <rizivu/physicsserver/dragcontroller.h>
#include <rizivu/physicsserver/fixedjoint.h>
#include <rizivu/physicsserver/hinge2joint.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/sliderjoint.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/universaljoint.h>
#include <rizivu/physicsserver/velocitycontroller.h>
#include <rizivu/sceneserver/fpscontroller.h>

JointFixture::JointFixture()
{
    // The prefix makes the class names such as "rizivu/HingeJoint", which AddJoint builds from a
    // kind.
    const std::string rizivu = "rizivu/";
    mCore->RegisterClassObject(new rizivu::Class_Joint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_BallJoint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_HingeJoint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_FixedJoint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_SliderJoint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_UniversalJoint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Hinge2Joint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_BodyController(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_DragController(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_VelocityController(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_FPSController(), rizivu);

    // The world and the space are added right after the active scene is taken, before any test
    // adds bodies or joints to it.
    mSceneServer = MakeSceneServer();
    mScene = ActiveScene();
    mWorld = Add<rizivu::World>(mScene, "rizivu/World", "world");
    Add<rizivu::Space>(mScene, "rizivu/Space", "space");
    // With no gravity, bodies move only through the joints, motors and velocities a test sets. A
    // test that needs gravity sets it itself.
    mWorld->SetGravity(zoro::Vector3f(0, 0, 0));
    // Drops the setup messages, so TakeErrors in a test returns only what the test itself caused.
    ForgetLog();
}

boost::shared_ptr<rizivu::Transform>
JointFixture::AddTransform(const std::string& name, const zoro::Vector3f& pos,
                           const zoro::Vector3f& rotationDeg,
                           boost::shared_ptr<dazozoziz::Leaf> parent)
{
    // An empty parent pointer falls back to the active scene.
    boost::shared_ptr<rizivu::Transform> transform =
        Add<rizivu::Transform>(parent ? parent : mScene, "rizivu/Transform", name);
    transform->SetLocalRotationDeg(rotationDeg);
    transform->SetLocalPos(pos);
    return transform;
}

boost::shared_ptr<rizivu::Body> JointFixture::AddBody(const std::string& name,
                                                      const zoro::Vector3f& pos)
{
    // The body is always named "body" below a transform called name, so its path is
    // "/usr/scene/<name>/body", the path the tests pass to the "attach" script function.
    return Add<rizivu::Body>(AddTransform(name, pos), "rizivu/Body", "body");
}

void JointFixture::Step(int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Each tick advances the scene server by 0.02 s; for example, Step(50) is one simulated
        // second.
        mSceneServer->Update(0.02f);
    }
}

boost::shared_ptr<rizivu::Scene> JointFixture::AddScene(const std::string& path)
{
    // Yields an empty pointer if the object made at path is not a Scene.
    return boost::dynamic_pointer_cast<rizivu::Scene>(
        mCore->CreateContext()->New("rizivu/Scene", path));
}
