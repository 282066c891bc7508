// The walk on the project's robot in the local simulation: each cycle the last command is
// realized on the robot's effectors, the scene steps 0.02 s, the perceptors answer, the world
// model reads the answer and the walk to a target runs one whole cycle.
#include "support/startupfixture.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/walk.h>
#include <tesmar3d/skill/walkto.h>
#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/trajectory.h>

#include <dazozoziz/corecontext.h>
#include <rizivu/physicsserver/body.h>
#include <sexpparser/sexpparser.h>
#include <zoro/matrix.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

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
    }

    // One cycle of the loop.
    void Cycle()
    {
        Command(mCommand);
        Step();
        mModel->Update(Percepts());
        mWalk->StartCycle();
        mWalk->Execute();
        mCommand = mWalk->EndCycle();
    }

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
    std::string mCommand;
};

TEST_F(WalkSimTest, WalksForwardAndStopsStanding)
{
    ASSERT_TRUE(mImported) << mImportErrors;
    ASSERT_TRUE(mModel);
    ASSERT_TRUE(mWalk);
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
