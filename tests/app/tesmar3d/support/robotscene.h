#pragma once
// A framework (bootstrap and class registry, with the project's dazozoziz.rb run from the working
// directory) and a small robot-shaped local scene, laid out as the robot file and the cycle node
// leave it:
//   /usr/scene                      World (gravity 0), Space
//   /usr/scene/AgentAspect1         the agent aspect
//     spacenao                      the robot's Space, no transform
//       head, neck, body, ...       one Transform per part, placed before its Body is made; every
//                                   part but "body" holds a HingeJoint to its parent part; "body"
//                                   also holds a plain BaseNode "AgentState" after its Body
//   /usr/scene/Ball                 a Transform with the Body "physics"
//   /sys/server/simulation          a simulation server with the control node "control"
// Every log priority is captured on its own, so a test checks exactly the lines it expects.
#include <dazozoziz/core.h>
#include <dazozoziz/dazozoziz.h>
#include <dazozoziz/leaf.h>
#include <rizivu/rizivu.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace rizivu
{
class Body;
class SimulationServer;
class Transform;
} // namespace rizivu

class RobotSceneFixture : public testing::Test
{
protected:
    struct Part
    {
        const char* name;
        zoro::Vector3f pos; // m, world, upright robot facing the world x axis
        const char* parent; // part the joint leads to; nullptr for the torso
    };
    // The 21 part nodes, parents before their children.
    static const std::vector<Part>& Parts();

    RobotSceneFixture();
    ~RobotSceneFixture() override;

    // The scene server with the active scene /usr/scene, its World and Space.
    void MakeScene();
    // The robot below /usr/scene/AgentAspect1, whose class is aspectClass; without bodies the
    // parts are bare transforms and hold no joints.
    void MakeRobot(const std::string& aspectClass = "rizivu/AgentAspect", bool withBodies = true);
    // /usr/scene/Ball with a Body of that name, or without a body for an empty name.
    void MakeBall(const std::string& bodyName = "physics");
    boost::shared_ptr<rizivu::SimulationServer> MakeSimulation();

    boost::shared_ptr<rizivu::Transform> PartNode(const std::string& name);
    boost::shared_ptr<rizivu::Body> PartBody(const std::string& name);
    // Every body of the robot, in tree order.
    std::vector<boost::shared_ptr<rizivu::Body>> RobotBodies();
    // Steps the active scene's physics.
    void Step(int steps);

    // Creates an object of classPath and links it as the last child of parent.
    template <class T>
    boost::shared_ptr<T> Add(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                             const std::string& classPath, const std::string& name)
    {
        return boost::dynamic_pointer_cast<T>(AddLeaf(parent, classPath, name));
    }

    // The text logged at one priority since the last call, which forgets it.
    std::string TakeNormal() { return Take(mNormal); }
    std::string TakeWarnings() { return Take(mWarning); }
    std::string TakeErrors() { return Take(mError); }
    void ForgetLog();

    dazozoziz::Dazozoziz mBootstrap;
    rizivu::Rizivu mRegistry;
    boost::shared_ptr<dazozoziz::Core> mCore;

private:
    boost::shared_ptr<dazozoziz::Leaf> AddLeaf(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                               const std::string& classPath,
                                               const std::string& name);
    void AddPart(const boost::shared_ptr<dazozoziz::Leaf>& space, const Part& part,
                 bool withBodies);
    void CaptureLog();
    std::string Take(std::ostringstream* stream);

    // Owned by the log server.
    std::ostringstream* mNormal;
    std::ostringstream* mWarning;
    std::ostringstream* mError;
};
