// The walk on the project's robot in the local simulation, run by the simulation loop in the
// agent's debug-mode pass: each pass realizes the previous command on the robot's effectors, the
// world model reads the previous pass's percepts and the walk to a target runs one whole cycle,
// then the scene steps 0.02 s and the perceptors answer. A command therefore acts one pass after
// the percepts it answers, as in the program.
#include "support/startupfixture.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/walk.h>
#include <tesmar3d/skill/walkto.h>
#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/trajectory.h>

#include <dazozoziz/corecontext.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <sexpparser/sexpparser.h>
#include <zoro/matrix.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>

// The hooks of the agent's cycle node in debug mode, with the thinking handed in.
class DebugPass : public rizivu::SimControlNode
{
public:
    void StartCycle() override { realize(mCommand); }
    void SenseAgent() override { mMessage = mPercepts; }
    void ActAgent() override { mCommand = think(mMessage); }
    void EndCycle() override
    {
        const std::string text = percepts();
        if (!text.empty())
        {
            mPercepts = text;
        }
    }

    std::function<void(const std::string&)> realize;
    std::function<std::string(const std::string&)> think;
    std::function<std::string()> percepts;

private:
    std::string mCommand;
    std::string mMessage;
    std::string mPercepts;
};

DECLARE_CLASS(DebugPass);

void Class_DebugPass::DefineClass()
{
    DefineBaseClass("rizivu/SimControlNode");
}

namespace
{

const float kStartKnee = -65.304f; // degrees, the start pose's knees

class WalkSimTest : public StartupFixture
{
protected:
    WalkSimTest()
    {
        const boost::shared_ptr<dazozoziz::Core> core = Core();
        const std::string ns = gTeamName + "/";
        if (!core->Get("/classes/SexpParser"))
        {
            core->RegisterClassObject(new Class_SexpParser(), "");
        }
        core->RegisterClassObject(new Class_WorldModel(), ns);
        core->RegisterClassObject(new Class_OppModel(), ns);
        core->RegisterClassObject(new Class_Trajectory(), ns);
        core->RegisterClassObject(new Class_Kinematics(), ns);
        core->RegisterClassObject(new Class_Action(), "");
        core->RegisterClassObject(new Class_Walk(), "");
        core->RegisterClassObject(new Class_WalkTo(), ns);
        const boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
        const std::string agent = gServerPath + gTeamName + "1/";
        mModel = boost::dynamic_pointer_cast<WorldModel>(
            context->New(ns + "WorldModel", agent + "worldmodel"));
        context->New(ns + "OppModel", agent + "oppmodel");
        context->New(ns + "Trajectory", agent + "trajectory");
        context->New(ns + "Kinematics", agent + "kinematics");
        mWalk = boost::dynamic_pointer_cast<WalkTo>(context->New(ns + "WalkTo", agent + "walkto"));

        core->RegisterClassObject(new Class_DebugPass(), "");
        mServer = boost::dynamic_pointer_cast<rizivu::SimulationServer>(
            core->Get("/sys/server/simulation"));
        if (mServer && mServer->InitControlNode("DebugPass", "walkpass"))
        {
            const boost::shared_ptr<DebugPass> pass =
                boost::dynamic_pointer_cast<DebugPass>(mServer->GetChild("walkpass"));
            pass->realize = [this](const std::string& command) { Command(command); };
            pass->think = [this](const std::string& message) { return Think(message); };
            pass->percepts = [this] { return Percepts(); };
            // As the program's main sets it before it runs the loop.
            mServer->SetSimStep(0.02f);
            mInput = mServer->GetControlNode("InputControl");
        }
    }

    std::string Think(const std::string& message)
    {
        mModel->Update(message);
        mWalk->StartCycle();
        mWalk->Execute();
        return mWalk->EndCycle();
    }

    // One pass of the loop.
    void Cycle() { mServer->Cycle(mInput); }

    zoro::Vector3f TorsoCentre() const { return PartBody("body")->GetPosition(); }

    // Angle of the torso's z axis from the vertical, degrees.
    float TorsoTilt() const
    {
        const float up = PartBody("body")->GetRotation()(2, 2);
        return std::acos(std::max(-1.0f, std::min(1.0f, up))) * 57.29578f;
    }

    // The torso's forward axis (its y axis) in the ground plane.
    zoro::Vector3f Forward() const
    {
        const zoro::Matrix r = PartBody("body")->GetRotation();
        zoro::Vector3f f(r(0, 1), r(1, 1), 0.0f);
        return f / f.Length();
    }

    // The torso centre at 0.25 m or higher and its z axis within 30 degrees of the vertical.
    bool Upright(int cycle) const
    {
        const float z = TorsoCentre().z();
        const float tilt = TorsoTilt();
        EXPECT_GE(z, 0.25f) << "cycle " << cycle;
        EXPECT_LE(tilt, 30.0f) << "cycle " << cycle;
        return z >= 0.25f && tilt <= 30.0f;
    }

    boost::shared_ptr<WorldModel> mModel;
    boost::shared_ptr<WalkTo> mWalk;
    boost::shared_ptr<rizivu::SimulationServer> mServer;
    boost::shared_ptr<rizivu::SimControlNode> mInput;
};

TEST_F(WalkSimTest, WalksForwardAndStopsStanding)
{
    ASSERT_TRUE(mImported) << mImportErrors;
    ASSERT_TRUE(mModel);
    ASSERT_TRUE(mWalk);
    ASSERT_TRUE(mServer && mServer->GetChild("walkpass"));
    WalkToParam p;
    p.TgtPnt = zoro::Vector2f(0.0f, 3.0f);
    p.DirAng = 0.0f;
    p.DirVec = zoro::Vector2f(0.0f, 1.0f);
    p.type = WALK_TO_POINT;
    p.UseWorldInf = false;
    p.ErrBnd = zoro::Vector2f(-10.0f, 10.0f);
    mWalk->SetParam(boost::any(p));

    int cycle = 0;
    while (mWalk->mPhase == Walk::PREPARE && cycle < 100)
    {
        Cycle();
        ++cycle;
        ASSERT_TRUE(Upright(cycle));
    }
    ASSERT_NE(mWalk->mPhase, Walk::PREPARE) << "still preparing after 100 cycles";
    EXPECT_NEAR(mModel->GetHingeJointSense(JID_LLEG_4).angle, kStartKnee, 1.5f);
    EXPECT_NEAR(mModel->GetHingeJointSense(JID_RLEG_4).angle, kStartKnee, 1.5f);
    EXPECT_NEAR(TorsoCentre().z(), 0.345f, 0.015f);
    std::cout << "prepared in " << cycle << " cycles, torso at " << TorsoCentre().z() << " m\n";

    const zoro::Vector3f start = TorsoCentre();
    const zoro::Vector3f forward = Forward();
    const zoro::Vector3f side(forward.y(), -forward.x(), 0.0f);
    for (int i = 1; i <= 750; ++i)
    {
        Cycle();
        ASSERT_TRUE(Upright(cycle + i));
    }
    const zoro::Vector3f moved = TorsoCentre() - start;
    const float distance = moved.x() * forward.x() + moved.y() * forward.y();
    const float drift = moved.x() * side.x() + moved.y() * side.y();
    std::cout << "walked " << distance << " m forward, drifted " << drift << " m to the right in "
              << mWalk->mTotalStep << " steps\n";
    EXPECT_GE(distance, 1.0f);

    mWalk->mStopSignal = true;
    int stopping = 0;
    while (!mWalk->IsDone() && stopping < 20)
    {
        Cycle();
        ++stopping;
        ASSERT_TRUE(Upright(cycle + 750 + stopping));
    }
    EXPECT_TRUE(mWalk->IsDone()) << "not done 20 cycles after the stop signal";
    std::cout << "done " << stopping << " cycles after the stop signal\n";
}

} // namespace
