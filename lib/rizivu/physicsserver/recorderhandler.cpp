/*
 * Records the colliders that touched this handler's collider in a set of weak pointers, so
 * inserting the same collider again changes nothing. The set can then be turned into a list of
 * their parents by class name.
 */
#include <rizivu/physicsserver/recorderhandler.h>

namespace rizivu
{

RecorderHandler::RecorderHandler() = default;

void RecorderHandler::HandleCollision(boost::shared_ptr<Collider> collidee, dContact& /*contact*/)
{
    mCollisionSet.insert(collidee);
}

void RecorderHandler::GetParentsSupportingClass(const std::string& name, TParentList& list)
{
    for (const boost::weak_ptr<Collider>& entry : mCollisionSet)
    {
        boost::shared_ptr<Collider> collider = entry.lock();
        if (!collider)
        {
            // A collider that has died is skipped, but its entry stays in the set until Clear is
            // called.
            continue;
        }
        boost::shared_ptr<dazozoziz::Node> parent = collider->GetParentSupportingClass(name).lock();
        if (parent)
        {
            list.push_back(parent);
        }
    }
}

void Class_RecorderHandler::DefineClass()
{
    DefineBaseClass("rizivu/CollisionHandler");
}

} // namespace rizivu
