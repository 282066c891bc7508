/*
 * SetAcceleration records the kick and its kicker, and PrePhysicsUpdateInternal spends it one step
 * at a time before each physics update.
 */
#include <soccer/ball/ball.h>

#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/physicsserver/body.h>
#include <soccer/ballstateaspect/ballstateaspect.h>

#include <boost/pointer_cast.hpp>

Ball::Ball() : mForceTTL(0), mForce(0, 0, 0), mTorque(0, 0, 0) {}

Ball::~Ball() = default;

void Ball::SetAcceleration(int steps, const zoro::Vector3f& force, const zoro::Vector3f& torque,
                           boost::shared_ptr<rizivu::AgentAspect> agent)
{
    // So repeated kicks by one agent cannot restart or extend that agent's own pending kick.
    if (mForceTTL > 0 && mKickedLast == agent)
    {
        return;
    }
    mForceTTL = steps;
    mForce = force;
    mTorque = torque;
    mKickedLast = agent;
    if (!mBody)
    {
        // The class name exactly, so a class derived from Body does not count.
        mBody = boost::dynamic_pointer_cast<rizivu::Body>(GetChildOfClass("Body", false));
    }
}

void Ball::OnUnlink()
{
    rizivu::Transform::OnUnlink();
    mBallStateAspect.reset();
}

void Ball::PrePhysicsUpdateInternal(float deltaTime)
{
    rizivu::Transform::PrePhysicsUpdateInternal(deltaTime);
    // Returning before the lookup means the ball state aspect is searched for only while a kick is
    // pending.
    if (!mBody || mForceTTL <= 0)
    {
        return;
    }
    if (!mBallStateAspect)
    {
        mBallStateAspect = boost::dynamic_pointer_cast<BallStateAspect>(
            GetCore()->Get("/sys/server/gamecontrol/BallStateAspect"));
        if (!mBallStateAspect)
        {
            return;
        }
    }
    // The whole force acts on each step: steps 3 gives three equal pushes, not one push split in
    // three.
    mBody->AddForce(mForce);
    mBody->AddTorque(mTorque);
    mBallStateAspect->UpdateLastCollidingAgent(mKickedLast);
    --mForceTTL;
}

void Class_Ball::DefineClass()
{
    DefineBaseClass("rizivu/Transform");
}
