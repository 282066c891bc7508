/*
 * Links a collision handler to a CollisionPerceptor of the same body part and passes it, for each
 * contact, the node above the other collider. OnLink finds the perceptor once through the nearest
 * transform, HandleCollision forwards to it, and OnUnlink drops the reference.
 */
#include <collisionperceptor/perceptorhandler.h>

#include <dazozoziz/logserver.h>
#include <rizivu/sceneserver/transform.h>

#include <boost/pointer_cast.hpp>

#include <ostream>

PerceptorHandler::PerceptorHandler() = default;

PerceptorHandler::~PerceptorHandler() = default;

void PerceptorHandler::OnLink()
{
    rizivu::CollisionHandler::OnLink();
    boost::shared_ptr<rizivu::Transform> transform =
        FindParentSupportingClass<rizivu::Transform>().lock();
    if (!transform)
    {
        // Without a transform above, no perceptor is searched for and no error is written, so
        // mColPercept stays empty.
        return;
    }
    // The cast also accepts a TouchPerceptor, since that class derives from CollisionPerceptor.
    mColPercept = boost::dynamic_pointer_cast<CollisionPerceptor>(
        transform->GetChildSupportingClass("CollisionPerceptor", true));
    if (!mColPercept)
    {
        GetLog()->Error() << "PerceptorHandler: no suitable child node found!" << std::endl;
    }
}

void PerceptorHandler::OnUnlink()
{
    rizivu::CollisionHandler::OnUnlink();
    mColPercept.reset();
}

void PerceptorHandler::HandleCollision(boost::shared_ptr<rizivu::Collider> collidee,
                                       dContact& /*contact*/)
{
    if (!mColPercept || !collidee)
    {
        return;
    }
    // The other collider's nearest transform may be empty, and AddCollidee drops it in that case.
    mColPercept->AddCollidee(collidee->FindParentSupportingClass<rizivu::Transform>().lock());
}

void Class_PerceptorHandler::DefineClass()
{
    DefineBaseClass("rizivu/CollisionHandler");
}
