#pragma once
// A scene with a world and a space for the joint and body-controller tests: the joint and
// controller classes registered under "rizivu/" beside the scene and physics classes, and
// bodies placed by a parent transform each, as scene files place them.
#include "../support/scenefixture.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <zoro/vector3.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

#include <string>

class JointFixture : public SceneFixture
{
protected:
    JointFixture();

    // A transform named name below parent (the scene when empty), placed at pos and turned by
    // rotationDeg (x, y, z in degrees).
    boost::shared_ptr<rizivu::Transform>
    AddTransform(const std::string& name, const zoro::Vector3f& pos,
                 const zoro::Vector3f& rotationDeg = zoro::Vector3f(0, 0, 0),
                 boost::shared_ptr<dazozoziz::Leaf> parent = boost::shared_ptr<dazozoziz::Leaf>());
    // A body of 1 kg named "body" below a new transform name at pos.
    boost::shared_ptr<rizivu::Body> AddBody(const std::string& name, const zoro::Vector3f& pos);

    template <class T>
    boost::shared_ptr<T> AddJoint(const std::string& kind,
                                  const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                  const std::string& name = "joint")
    {
        return Add<T>(parent, "rizivu/" + kind, name);
    }

    // A scene at path that is not the active one.
    boost::shared_ptr<rizivu::Scene> AddScene(const std::string& path);

    // One step as the simulation runs it.
    void Step(int count = 1);

    static dBodyID OdeBody(const boost::shared_ptr<rizivu::Body>& body)
    {
        return body ? body->GetODEBody() : nullptr;
    }

    boost::shared_ptr<rizivu::SceneServer> mSceneServer;
    boost::shared_ptr<rizivu::Scene> mScene;
    boost::shared_ptr<rizivu::World> mWorld;
};
