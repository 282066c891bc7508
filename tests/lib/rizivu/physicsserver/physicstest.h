#pragma once
// Scenes for the physics tests, built top-down as scene files build them: the scene with its
// world and space first, then transforms, then bodies and colliders, since a node takes its
// engine handle only when it is linked below a scene that already has them.
#include "../support/scenefixture.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <string>

class PhysicsTest : public SceneFixture
{
protected:
    PhysicsTest();

    // A transform at pos below parent, named name.
    boost::shared_ptr<rizivu::Transform>
    AddTransform(const boost::shared_ptr<dazozoziz::Leaf>& parent, const zoro::Vector3f& pos,
                 const std::string& name = "part");
    // A transform at pos below the scene with a body of the given total mass and sphere radius.
    boost::shared_ptr<rizivu::Body> AddSphereBody(const zoro::Vector3f& pos, float mass,
                                                  float radius, const std::string& name = "part");

    boost::shared_ptr<rizivu::SceneServer> mServer;
    boost::shared_ptr<rizivu::Scene> mScene;
    boost::shared_ptr<rizivu::World> mWorld;
    boost::shared_ptr<rizivu::Space> mSpace;
};

void ExpectNear(const zoro::Vector3f& expected, const zoro::Vector3f& actual,
                float tolerance = 1e-5f);
