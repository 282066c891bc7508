#pragma once
// PerceptorHandler: a collision handler that records, for every contact point of its collider,
// the nearest transform above the other collider in a CollisionPerceptor (or TouchPerceptor). The
// perceptor is the first one found anywhere below the handler's nearest transform, at link time.
// Symmetric: it hears its collider's contacts whichever side of the pair the collider is on.
#include <collisionperceptor/collisionperceptor.h>
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/collisionhandler.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

class PerceptorHandler : public rizivu::CollisionHandler
{
public:
    PerceptorHandler();
    ~PerceptorHandler() override;

    void OnLink() override;
    void OnUnlink() override;
    void HandleCollision(boost::shared_ptr<rizivu::Collider> collidee, dContact& contact) override;

protected:
    boost::shared_ptr<CollisionPerceptor> mColPercept; // empty until linked, or when there is none
};

DECLARE_CLASS(PerceptorHandler);
