#pragma once
// Ball: the transform node of the ball. A kick is stored as a force and a torque that act on the
// ball's body for a number of simulation steps, and each step tells the ball state aspect who
// kicked; without a ball state aspect the kick waits. The body is the ball's direct child of
// class "Body", looked for at each kick until found and then kept for the node's life.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/transform.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{
class AgentAspect;
class Body;
} // namespace rizivu

class BallStateAspect;

class Ball : public rizivu::Transform
{
public:
    Ball();
    ~Ball() override;

    // Ignored while a kick of the same agent is still pending; any other kick replaces the
    // pending one at once.
    void SetAcceleration(int steps, const zoro::Vector3f& force, const zoro::Vector3f& torque,
                         boost::shared_ptr<rizivu::AgentAspect> agent);

    // Lets go of the ball state aspect, which holds the ball: neither would ever be freed.
    void OnUnlink() override;

protected:
    void PrePhysicsUpdateInternal(float deltaTime) override;

    int mForceTTL;                         // simulation steps still to apply the kick
    zoro::Vector3f mForce;                 // N, world frame, per step
    zoro::Vector3f mTorque;                // N·m, world frame, per step
    boost::shared_ptr<rizivu::Body> mBody; // empty until a kick finds it
    boost::shared_ptr<rizivu::AgentAspect> mKickedLast;
    boost::shared_ptr<BallStateAspect> mBallStateAspect; // found on the first step with a kick
};

DECLARE_CLASS(Ball);
