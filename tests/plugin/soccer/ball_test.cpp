// Kicks stored by the ball, and the body they will act on.
#include "support/soccerfixture.h"

#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/ball/ball.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

namespace
{

// Shows what a kick stored.
class BallProbe : public Ball
{
public:
    // This is the step count stored by the last kick that was accepted.
    int Steps() const { return mForceTTL; }
    const zoro::Vector3f& Force() const { return mForce; }
    const zoro::Vector3f& Torque() const { return mTorque; }
    const boost::shared_ptr<rizivu::Body>& KickedBody() const { return mBody; }
    // This is the agent recorded for the last accepted kick, and the field a later kick is
    // compared with.
    const boost::shared_ptr<rizivu::AgentAspect>& Kicker() const { return mKickedLast; }
};

// Is a Body by type, but its class object has another name.
class RenamedBody : public rizivu::Body
{
};

} // namespace

// The class object derives from "Ball", so the probe can be created by the name "BallProbe" and
// keep the ball's behaviour.
DECLARE_CLASS(BallProbe);
void Class_BallProbe::DefineClass()
{
    DefineBaseClass("Ball");
}
// The class object derives from "rizivu/Body", so an instance is a Body in C++ but has its own
// class name, RenamedBody. The last test shows that the ball does not pick it up.
DECLARE_CLASS(RenamedBody);
void Class_RenamedBody::DefineClass()
{
    DefineBaseClass("rizivu/Body");
}

namespace
{

class BallTest : public SoccerFixture
{
protected:
    BallTest()
    {
        // Both test classes are registered before the field is made and before the probe is
        // created by its class name.
        RegisterTestClass(new Class_BallProbe());
        RegisterTestClass(new Class_RenamedBody());
        MakeField();
        // The probe is added under the scene with the name "Ball". The two agents below are used
        // to tell a repeated kick from a competing one.
        ball = Add<BallProbe>(mScene, "BallProbe", "Ball");
        first = New<rizivu::AgentAspect>("rizivu/AgentAspect");
        second = New<rizivu::AgentAspect>("rizivu/AgentAspect");
    }

    // This checks every stored field of the kick except the kicked body, which only the last test
    // checks.
    void ExpectKick(int steps, const zoro::Vector3f& force, const zoro::Vector3f& torque,
                    const boost::shared_ptr<rizivu::AgentAspect>& kicker)
    {
        EXPECT_EQ(ball->Steps(), steps);
        EXPECT_EQ(ball->Force(), force);
        EXPECT_EQ(ball->Torque(), torque);
        EXPECT_EQ(ball->Kicker(), kicker);
    }

    boost::shared_ptr<BallProbe> ball;
    boost::shared_ptr<rizivu::AgentAspect> first;
    boost::shared_ptr<rizivu::AgentAspect> second;
};

TEST_F(BallTest, StartsIdle)
{
    ExpectKick(0, zoro::Vector3f(0, 0, 0), zoro::Vector3f(0, 0, 0),
               boost::shared_ptr<rizivu::AgentAspect>());
}

TEST_F(BallTest, APendingKickIsKeptAgainstTheSameAgentAndReplacedByAnother)
{
    const zoro::Vector3f force(1, 2, 3);
    const zoro::Vector3f torque(0, 0, 1);
    ball->SetAcceleration(3, force, torque, first);
    ExpectKick(3, force, torque, first);

    // A kick from the same agent while steps are still pending is ignored, so the first kick's
    // values stay.
    ball->SetAcceleration(5, zoro::Vector3f(9, 9, 9), zoro::Vector3f(8, 8, 8), first);
    ExpectKick(3, force, torque, first);

    // A kick from a different agent replaces the pending kick completely.
    ball->SetAcceleration(2, zoro::Vector3f(-1, 0, 0), zoro::Vector3f(0, 1, 0), second);
    ExpectKick(2, zoro::Vector3f(-1, 0, 0), zoro::Vector3f(0, 1, 0), second);
}

TEST_F(BallTest, AKickOfNoStepsLeavesNothingPending)
{
    // A kick with zero steps leaves no kick pending, so the next kick from the same agent is
    // accepted.
    ball->SetAcceleration(0, zoro::Vector3f(1, 0, 0), zoro::Vector3f(0, 0, 0), first);
    ball->SetAcceleration(4, zoro::Vector3f(2, 0, 0), zoro::Vector3f(0, 0, 0), first);
    ExpectKick(4, zoro::Vector3f(2, 0, 0), zoro::Vector3f(0, 0, 0), first);
}

TEST_F(BallTest, TheKickedBodyIsADirectChildOfClassBody)
{
    // Neither a body one level deeper nor one of a class with another name counts.
    boost::shared_ptr<rizivu::Transform> inner =
        Add<rizivu::Transform>(ball, "rizivu/Transform", "inner");
    Add<rizivu::Body>(inner, "rizivu/Body", "deep");
    Add<RenamedBody>(ball, "RenamedBody", "renamed");
    ball->SetAcceleration(1, zoro::Vector3f(1, 0, 0), zoro::Vector3f(0, 0, 0), first);
    // No body was found, yet the kick below is still stored.
    EXPECT_FALSE(ball->KickedBody());
    ExpectKick(1, zoro::Vector3f(1, 0, 0), zoro::Vector3f(0, 0, 0), first);

    // Looked for again at the next kick, and then kept.
    boost::shared_ptr<rizivu::Body> body = Add<rizivu::Body>(ball, "rizivu/Body", "physics");
    // The search runs again on this kick and finds the new direct child.
    ball->SetAcceleration(1, zoro::Vector3f(2, 0, 0), zoro::Vector3f(0, 0, 0), second);
    EXPECT_EQ(ball->KickedBody(), body);
    body->Unlink();
    ball->SetAcceleration(1, zoro::Vector3f(3, 0, 0), zoro::Vector3f(0, 0, 0), first);
    // Once a body is found it is kept, even after that body has been unlinked from the ball.
    EXPECT_EQ(ball->KickedBody(), body);
}

} // namespace
