// The agent on its own local simulation in debug mode, started as the main job starts it: the
// robot, turned onto its back while it walks, must be standing again within 400 cycles, its torso
// above 0.3 m with its z axis within 15 degrees of vertical for 50 cycles in a row.
#include "startupchild.h"

#include <support/agentdir.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/simvoraz.h>

#include <dazozoziz/core.h>
#include <dazozoziz/leaf.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace
{

using tesmar3d_test::AgentDir;

// The fall rule waits 150 cycles after the start; by 200 the robot walks.
const int kWalkCycles = 200;
const int kDeadline = 400;
const int kStandCycles = 50;
const float kTorsoHeight = 0.3f;
const float kMaxTiltDegrees = 15.0f;
// A walking robot leans into its steps; the walk itself is checked within 30 degrees.
const float kWalkingTiltDegrees = 30.0f;
// Before kick-off the local ball is held on the centre spot, where a robot walking into it trips:
// the robot starts far enough away, facing it, to walk straight on through the whole run.
const zoro::Vector3f kStartShift(0.5f, -8.0f, 0.0f);

std::string RobotPath()
{
    return gScenePath + "AgentAspect1/spacenao";
}

boost::shared_ptr<rizivu::Body> Torso(dazozoziz::Core& core)
{
    return boost::dynamic_pointer_cast<rizivu::Body>(core.Get(RobotPath() + "/body/physics"));
}

// Places every body of the robot anew from its old pose, at rest.
bool MoveBodies(dazozoziz::Core& core,
                const std::function<void(rizivu::Body&)>& place)
{
    const boost::shared_ptr<dazozoziz::Leaf> robot = core.Get(RobotPath());
    if (!robot || !Torso(core))
    {
        return false;
    }
    dazozoziz::Leaf::TLeafList bodies;
    robot->GetChildrenSupportingClass("Body", bodies, true);
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : bodies)
    {
        rizivu::Body& body = static_cast<rizivu::Body&>(*leaf);
        place(body);
        body.SetVelocity(zoro::Vector3f(0.0f, 0.0f, 0.0f));
        body.SetAngularVelocity(zoro::Vector3f(0.0f, 0.0f, 0.0f));
    }
    return true;
}

bool Shift(dazozoziz::Core& core, const zoro::Vector3f& shift)
{
    return MoveBodies(core, [&shift](rizivu::Body& body) {
        body.SetPosition(body.GetPosition() + shift);
    });
}

// A quarter turn about the torso's sideways axis, front up, and down onto the ground.
bool TurnOntoBack(dazozoziz::Core& core)
{
    const boost::shared_ptr<rizivu::Body> torso = Torso(core);
    if (!torso)
    {
        return false;
    }
    const zoro::Vector3f pivot = torso->GetPosition();
    const zoro::Vector3f drop(0.0f, 0.0f, 0.15f - pivot[2]);
    zoro::Matrix turn;
    turn.RotationX(static_cast<float>(M_PI / 2.0));
    return MoveBodies(core, [&](rizivu::Body& body) {
        body.SetPosition(pivot + turn.Rotate(body.GetPosition() - pivot) + drop);
        body.SetRotation(turn * body.GetRotation());
    });
}

// The torso above kTorsoHeight with its z axis within maxTilt degrees of vertical.
bool Upright(dazozoziz::Core& core, float maxTilt)
{
    const boost::shared_ptr<rizivu::Body> torso = Torso(core);
    const zoro::Vector3f up = torso->GetRotation().Rotate(zoro::Vector3f(0.0f, 0.0f, 1.0f));
    const float limit = std::cos(maxTilt * static_cast<float>(M_PI) / 180.0f);
    return torso->GetPosition()[2] > kTorsoHeight && up[2] >= limit;
}

// Runs the program's loop pass by pass: the robot walks, is turned onto its back, and the report
// says from which cycle after the turn it has stood for kStandCycles.
std::string GetUpAfterTurn(SimVoraz& app)
{
    const boost::shared_ptr<dazozoziz::Core> core = app.GetCore();
    const boost::shared_ptr<rizivu::SimulationServer> server =
        boost::dynamic_pointer_cast<rizivu::SimulationServer>(core->Get("/sys/server/simulation"));
    if (!server)
    {
        return "no simulation server";
    }
    std::string program = "tesmar3d";
    char* argv[] = {&program[0], nullptr};
    // As the program's main sets it before it runs the loop.
    server->SetSimStep(0.02f);
    server->Init(1, argv);
    boost::shared_ptr<rizivu::SimControlNode> input = server->GetControlNode("InputControl");
    // The first pass measures the robot's joint anchors against its parts where it was built.
    server->Cycle(input);
    if (!Shift(*core, kStartShift))
    {
        return "robot not found";
    }
    for (int cycle = 1; cycle < kWalkCycles; ++cycle)
    {
        server->Cycle(input);
    }
    if (!Upright(*core, kWalkingTiltDegrees))
    {
        return "not walking before the turn";
    }
    TurnOntoBack(*core);
    int standing = 0;
    for (int cycle = 1; cycle <= kDeadline; ++cycle)
    {
        server->Cycle(input);
        standing = Upright(*core, kMaxTiltDegrees) ? standing + 1 : 0;
        if (standing == kStandCycles)
        {
            return "standing from cycle " + std::to_string(cycle - kStandCycles + 1);
        }
    }
    return "not standing after the turn";
}

TEST(DebugModeGetUpTest, RobotTurnedOntoItsBackStandsAgainWithin400Cycles)
{
    const StartupRun run = StartInChild(AgentDir::DebugScript(), {"tesmar3d"}, GetUpAfterTurn);
    ASSERT_TRUE(run.initialized) << run.outcome.Describe() << "\n" << run.err;
    EXPECT_NE(run.out.find("Entering Debug Mode"), std::string::npos);
    EXPECT_EQ(run.report.rfind("standing from cycle ", 0), 0u) << run.report;
}

} // namespace
