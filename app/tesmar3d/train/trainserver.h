#pragma once
// TrainServer: the agent's access to its own robot in the local simulation, at /sys/server/
// trainserver. It finds each robot part's transform, body and joint by path (anew at every call),
// moves and turns the whole robot, saves and restores its pose, reaches the ball of the local
// scene and hosts one training procedure (a TrainSystem), which it drives once per debug-mode
// cycle.
//
// Part paths: gScenePath + "AgentAspect" + mActiveId + "/spacenao/" + the part's node name. The
// ball: its transform gScenePath + "Ball"; the setters address its body at "Ball/physics".
// Positions are world coordinates in metres, angles degrees.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>
#include <tesmar3d/agent/common.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace rizivu
{
class Body;
class Joint;
class SimulationServer;
class Transform;
} // namespace rizivu

class TrainSystem;

class TrainServer : public dazozoziz::Node
{
public:
    typedef std::map<RobotPart, std::string> TRobotPartMap;
    // Holds the bodies alive until the next save or the server's end.
    typedef std::map<boost::shared_ptr<rizivu::Body>, zoro::Matrix> TRobotSceneMap;

    TrainServer();
    ~TrainServer() override;

    void OnLink() override;
    void OnUnlink() override;

    // Empty for a part outside the table (logged) or a path without a transform (silent).
    boost::shared_ptr<rizivu::Transform> GetRobotPart(RobotPart part);
    // The first direct child of the part's transform whose class is "Body".
    boost::shared_ptr<rizivu::Body> GetRobotPartBody(RobotPart part);
    // The first direct child of the part's transform whose class supports "Joint".
    boost::shared_ptr<rizivu::Joint> GetRobotPartJoint(RobotPart part);
    // (0, 0, 0) without a body.
    zoro::Vector3f GetRobotPartPos(RobotPart part);
    // The body's world pose; the identity without a body.
    zoro::Matrix GetRobotPartMatrix(RobotPart part);

    boost::shared_ptr<rizivu::Transform> GetBall();
    boost::shared_ptr<rizivu::Body> GetBallBody();
    // (-1000, -1000, -1000) without a ball body.
    zoro::Vector3f GetBallPos();
    // Position, then zero velocities; not enabled.
    void DropBall(const zoro::Vector3f& pos);
    // Enabled, then the velocity (m/s).
    void SetBallVel(const zoro::Vector3f& vel);

    bool SaveRobotScene();
    // Bodies without a saved pose are logged and left as they are.
    bool RestoreRobotScene();
    // The torso to pos, upright, heading angle degrees about the world z axis; the other bodies
    // keep their pose relative to the torso; every body stops.
    bool MoveAndRotateAgent(const zoro::Vector3f& pos, float angle);

    // Releases the current procedure, then creates and initialises one of class trainSysName;
    // true for an empty name.
    bool Init(const std::string& trainSysName);
    void Update();
    // Simulation time and every control node's due time back to 0.
    void ResetTime();
    void Quit();

    // An empty id changes nothing.
    void SetActiveId(const std::string& id);
    const std::string& GetActiveId() const { return mActiveId; }

private:
    void SetupRobotPartMap();
    // The robot's bodies: every Body below the nearest Transform above the torso's transform.
    // False, with a line naming caller where the design asks for one, when there are none.
    bool GetRobotBodies(const std::string& caller, dazozoziz::Leaf::TLeafList& bodies);
    boost::shared_ptr<rizivu::Body> GetBallPhysics();

    std::string mActiveId;
    TRobotPartMap mRobotPartMap;
    TRobotSceneMap mRobotSceneMap;
    boost::shared_ptr<rizivu::SimulationServer> mSimulationServer;
    boost::shared_ptr<TrainSystem> mTrainSystem;
};

DECLARE_CLASS(TrainServer);
