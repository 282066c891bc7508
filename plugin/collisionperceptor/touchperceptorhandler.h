#pragma once
// TouchPerceptorHandler: a contact-joint handler that also has the world step write each contact
// joint's forces into a record of a ForceResistancePerceptor, the first one found anywhere below
// the handler's nearest transform at link time. Without one it still makes the contact joints.
#include <collisionperceptor/forceresistanceperceptor.h>
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/contactjointhandler.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

class TouchPerceptorHandler : public rizivu::ContactJointHandler
{
public:
    TouchPerceptorHandler();
    ~TouchPerceptorHandler() override;

    void OnLink() override;
    void OnUnlink() override;
    void HandleCollision(boost::shared_ptr<rizivu::Collider> collidee, dContact& contact) override;

protected:
    // Empty until linked, or when there is none.
    boost::shared_ptr<ForceResistancePerceptor> mForceResistancePercept;
};

DECLARE_CLASS(TouchPerceptorHandler);
