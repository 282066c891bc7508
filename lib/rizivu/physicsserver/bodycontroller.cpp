/*
 * Binds the controller to its nearest ancestor that supports class "Body". The lookup runs on link
 * and at every refresh of cached references, and unlinking drops the reference so a detached
 * controller keeps no body alive.
 */
#include <rizivu/physicsserver/bodycontroller.h>

#include <dazozoziz/logserver.h>
#include <rizivu/physicsserver/body.h>

#include <boost/pointer_cast.hpp>

namespace rizivu
{

BodyController::BodyController() = default;

BodyController::~BodyController() = default;

void BodyController::UpdateCached()
{
    BaseNode::UpdateCached();
    // Cleared first so that a failed lookup leaves mBody empty instead of holding a former
    // ancestor.
    mBody.reset();
    boost::shared_ptr<dazozoziz::Node> parent = GetParentSupportingClass("Body").lock();
    mBody = boost::dynamic_pointer_cast<Body>(parent);
    if (!mBody)
    {
        GetLog()->Error() << "(BodyController) ERROR: found no parent body.\n";
    }
}

void BodyController::OnLink()
{
    BaseNode::OnLink();
    UpdateCached();
}

void BodyController::OnUnlink()
{
    BaseNode::OnUnlink();
    mBody.reset();
}

void Class_BodyController::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

} // namespace rizivu
