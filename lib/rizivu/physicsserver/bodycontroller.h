#pragma once
// rizivu::BodyController: a scene node below a rigid body that acts on that body once per
// physics step, in the pre-physics pass. It binds to its nearest ancestor body at link time and
// at every refresh of cached references, and lets go of it when unlinked.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/basenode.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{

class Body;

class BodyController : public BaseNode
{
public:
    BodyController();
    ~BodyController() override;

    void UpdateCached() override;
    void OnLink() override;
    void OnUnlink() override;

    const boost::shared_ptr<Body>& GetBody() const { return mBody; }

protected:
    boost::shared_ptr<Body> mBody; // the nearest ancestor body; empty when there is none
};

DECLARE_CLASS(BodyController);

} // namespace rizivu
