/*
 * Extends contact-joint creation so that each joint's forces reach a ForceResistancePerceptor.
 * OnLink finds the perceptor once. HandleCollision makes the joint through the base class and then
 * attaches a fresh perceptor record as the joint's feedback, so the world step writes the forces
 * there. OnUnlink drops the reference.
 */
#include <collisionperceptor/touchperceptorhandler.h>

#include <dazozoziz/logserver.h>
#include <rizivu/sceneserver/transform.h>

#include <boost/pointer_cast.hpp>

#include <ostream>

TouchPerceptorHandler::TouchPerceptorHandler() = default;

TouchPerceptorHandler::~TouchPerceptorHandler() = default;

void TouchPerceptorHandler::OnLink()
{
    rizivu::ContactJointHandler::OnLink();
    boost::shared_ptr<rizivu::Transform> transform =
        FindParentSupportingClass<rizivu::Transform>().lock();
    if (!transform)
    {
        return;
    }
    mForceResistancePercept = boost::dynamic_pointer_cast<ForceResistancePerceptor>(
        transform->GetChildSupportingClass("ForceResistancePerceptor", true));
    if (!mForceResistancePercept)
    {
        GetLog()->Error() << "TouchPerceptorHandler: no suitable child node found!" << std::endl;
    }
}

void TouchPerceptorHandler::OnUnlink()
{
    rizivu::ContactJointHandler::OnUnlink();
    mForceResistancePercept.reset();
}

void TouchPerceptorHandler::HandleCollision(boost::shared_ptr<rizivu::Collider> collidee,
                                            dContact& contact)
{
    // The joint is made whether or not a perceptor was found. A null joint gets no record, so the
    // perceptor's list holds only records that are attached to a joint.
    dJointID joint = CreateContactJoint(collidee, contact);
    if (joint && mForceResistancePercept)
    {
        dJointSetFeedback(joint, mForceResistancePercept->AddTouchInfo(contact));
    }
}

void Class_TouchPerceptorHandler::DefineClass()
{
    DefineBaseClass("rizivu/ContactJointHandler");
}
