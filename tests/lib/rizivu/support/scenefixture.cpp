/*
 * Adds the physics classes under "rizivu/" to the core fixture and tears scenes down by unlinking.
 * Tests build trees with Add, which creates a node from its class path, names it if a name is
 * given, and appends it under a parent. The destructor unlinks the children of "/usr" and of the
 * scene server, then those nodes themselves, before the core fixture's destructor takes the core
 * down.
 */
#include "scenefixture.h"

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
#include <rizivu/sceneserver/sceneimporter.h>

SceneFixture::SceneFixture()
{
    RegisterPhysicsClasses(*mCore);
}

SceneFixture::~SceneFixture()
{
    // Unlinking releases the engine handles and the references nodes hold to each other.
    for (const char* path : {"/usr", "/sys/server/scene"})
    {
        // Either path can be missing, for instance in a test that never made a scene server. Get
        // then gives null and that path is skipped.
        boost::shared_ptr<dazozoziz::Leaf> node = mCore->Get(path);
        if (node)
        {
            // Children go first, so each subtree is released before its root leaves the tree.
            node->UnlinkChildren();
            node->Unlink();
        }
    }
}

void RegisterPhysicsClasses(dazozoziz::Core& core)
{
    const std::string rizivu = "rizivu/";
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
}

boost::shared_ptr<dazozoziz::Leaf>
SceneFixture::AddLeaf(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                      const std::string& classPath, const std::string& name)
{
    // The cast gives null when the class path is unknown or the object is not a Leaf. Nothing is
    // linked in that case, and Add's own cast also yields null.
    boost::shared_ptr<dazozoziz::Leaf> leaf =
        boost::dynamic_pointer_cast<dazozoziz::Leaf>(mCore->New(classPath));
    EXPECT_TRUE(leaf) << classPath;
    if (!leaf)
    {
        return leaf;
    }
    // An empty name keeps whatever name the new object already has.
    if (!name.empty())
    {
        leaf->SetName(name);
    }
    // If linking fails, the test is marked failed, but the leaf is still returned so the caller
    // can go on.
    EXPECT_TRUE(parent->AddChildReference(leaf)) << classPath;
    return leaf;
}
