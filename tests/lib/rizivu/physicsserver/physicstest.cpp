/*
 * Builds the physics test scene: a world and a space are added to the active scene. Bodies sit
 * below transforms, and a sphere body gets its mass and a sphere collider of the same radius
 * beside it on its transform. A free ExpectNear compares vectors per component.
 */
#include "physicstest.h"

#include <rizivu/physicsserver/spherecollider.h>

#include <gtest/gtest.h>

PhysicsTest::PhysicsTest()
{
    mServer = MakeSceneServer();
    mScene = ActiveScene();
    mWorld = Add<rizivu::World>(mScene, "rizivu/World", "world");
    mSpace = Add<rizivu::Space>(mScene, "rizivu/Space", "space");
}

boost::shared_ptr<rizivu::Transform>
PhysicsTest::AddTransform(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                          const zoro::Vector3f& pos, const std::string& name)
{
    boost::shared_ptr<rizivu::Transform> transform =
        Add<rizivu::Transform>(parent, "rizivu/Transform", name);
    transform->SetLocalPos(pos);
    return transform;
}

boost::shared_ptr<rizivu::Body> PhysicsTest::AddSphereBody(const zoro::Vector3f& pos, float mass,
                                                           float radius, const std::string& name)
{
    boost::shared_ptr<rizivu::Transform> part = AddTransform(mScene, pos, name);
    boost::shared_ptr<rizivu::Body> body = Add<rizivu::Body>(part, "rizivu/Body", "body");
    // The given mass is the total for a sphere of that radius.
    body->SetSphereTotal(mass, radius);
    // The collider is a sibling of the body under the same transform, named "geometry".
    Add<rizivu::SphereCollider>(part, "rizivu/SphereCollider", "geometry")->SetRadius(radius);
    return body;
}

// Takes the expected value first, and names the failing component in its message.
void ExpectNear(const zoro::Vector3f& expected, const zoro::Vector3f& actual, float tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
    }
}
