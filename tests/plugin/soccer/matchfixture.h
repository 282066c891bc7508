#pragma once
// A refereed field on the soccer fixture: the aspect classes registered, a ball whose collider
// records what touches it, two goal colliders that record what enters them, and the game
// state, ball state and referee below the game control server, created in that order.
// Settings are defined before the aspects link, as the start-up scripts do.
#include "support/soccerfixture.h"

#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/recorderhandler.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/ball/ball.h>
#include <soccer/ballstateaspect/ballstateaspect.h>
#include <soccer/gamestateaspect/gamestateaspect.h>
#include <soccer/gamestateitem/gamestateitem.h>
#include <soccer/soccerbase/soccerbase.h>
#include <soccer/soccercontrolaspect/soccercontrolaspect.h>
#include <soccer/soccerruleaspect/soccerruleaspect.h>

#include <ode/ode.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

class MatchFixture : public SoccerFixture
{
protected:
    MatchFixture()
    {
        RegisterTestClass(new Class_SoccerControlAspect());
        RegisterTestClass(new Class_BallStateAspect());
        RegisterTestClass(new Class_GameStateAspect());
        RegisterTestClass(new Class_GameStateItem());
        RegisterTestClass(new Class_SoccerRuleAspect());
        SoccerRuleAspect::ResetProcessState();
        MakeField();
        MakeGameControlServer();
    }

    ~MatchFixture() override { SoccerRuleAspect::ResetProcessState(); }

    // The ball at pos with its recorder, and both goals with theirs.
    void MakeBallAndGoals(const zoro::Vector3f& pos)
    {
        ball = AddBall(pos);
        ballBody = boost::dynamic_pointer_cast<rizivu::Body>(ball->GetChild("physics"));
        ballRecorder = Add<rizivu::RecorderHandler>(ball->GetChild("geometry"),
                                                    "rizivu/RecorderHandler", "recorder");
        leftGoal = MakeGoal("leftgoal", -40);
        rightGoal = MakeGoal("rightgoal", 40);
    }

    void DefineRecorderVars()
    {
        DefineSoccerVar("BallRecorder", "'Ball/geometry/recorder'");
        DefineSoccerVar("LeftGoalRecorder", "'leftgoal/geometry/recorder'");
        DefineSoccerVar("RightGoalRecorder", "'rightgoal/geometry/recorder'");
    }

    template <class T> boost::shared_ptr<T> AddAspect(const std::string& name)
    {
        return Add<T>(mGameControl, name, name);
    }

    // Game state, ball state and referee, as the start-up scripts create them.
    void MakeAspects()
    {
        gameState = AddAspect<GameStateAspect>("GameStateAspect");
        ballState = AddAspect<BallStateAspect>("BallStateAspect");
        referee = AddAspect<SoccerRuleAspect>("SoccerRuleAspect");
    }

    // Records that collider touched the recorder's collider.
    static void Touch(const boost::shared_ptr<rizivu::RecorderHandler>& recorder,
                      const boost::shared_ptr<dazozoziz::Leaf>& collider)
    {
        dContact contact{};
        recorder->HandleCollision(boost::dynamic_pointer_cast<rizivu::Collider>(collider), contact);
    }

    static boost::shared_ptr<dazozoziz::Leaf>
    ColliderOf(const boost::shared_ptr<dazozoziz::Leaf>& part)
    {
        return part->GetChild("geometry");
    }

    boost::shared_ptr<Ball> ball;
    boost::shared_ptr<rizivu::Body> ballBody;
    boost::shared_ptr<rizivu::RecorderHandler> ballRecorder;
    boost::shared_ptr<rizivu::RecorderHandler> leftGoal;
    boost::shared_ptr<rizivu::RecorderHandler> rightGoal;
    boost::shared_ptr<GameStateAspect> gameState;
    boost::shared_ptr<BallStateAspect> ballState;
    boost::shared_ptr<SoccerRuleAspect> referee;

private:
    // Far off the field, so that only the tests' touches reach its recorder.
    boost::shared_ptr<rizivu::RecorderHandler> MakeGoal(const std::string& name, float x)
    {
        boost::shared_ptr<rizivu::Transform> goal =
            Add<rizivu::Transform>(mScene, "rizivu/Transform", name);
        goal->SetLocalPos(zoro::Vector3f(x, 0, 0));
        Add<rizivu::BoxCollider>(goal, "rizivu/BoxCollider", "geometry");
        return Add<rizivu::RecorderHandler>(goal->GetChild("geometry"), "rizivu/RecorderHandler",
                                            "recorder");
    }
};
