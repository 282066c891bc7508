#pragma once
// rizivu::RecorderHandler: remembers which colliders touched its collider since the last Clear,
// one entry per collider, from both sides of a pair. Entries neither keep a collider alive nor
// leave the set when it dies.
#include <dazozoziz/classobject.h>
#include <dazozoziz/node.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/collisionhandler.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <set>
#include <string>

namespace rizivu
{

class RecorderHandler : public CollisionHandler
{
public:
    typedef std::set<boost::weak_ptr<Collider>> TCollisionSet;
    typedef std::list<boost::weak_ptr<dazozoziz::Node>> TParentList;

    RecorderHandler();

    void HandleCollision(boost::shared_ptr<Collider> collidee, dContact& contact) override;
    void Clear() { mCollisionSet.clear(); }
    const TCollisionSet& GetCollisionSet() const { return mCollisionSet; }

    // Appends, per recorded live collider, its nearest ancestor of type T; the list is not
    // cleared and duplicates stay.
    template <class T> void FindParentsSupportingClass(TParentList& list)
    {
        for (const boost::weak_ptr<Collider>& entry : mCollisionSet)
        {
            boost::shared_ptr<Collider> collider = entry.lock();
            if (!collider)
            {
                continue;
            }
            boost::shared_ptr<T> parent = collider->template FindParentSupportingClass<T>().lock();
            if (parent)
            {
                list.push_back(parent);
            }
        }
    }
    // The same by class name.
    void GetParentsSupportingClass(const std::string& name, TParentList& list);

protected:
    TCollisionSet mCollisionSet;
};

DECLARE_CLASS(RecorderHandler);

} // namespace rizivu
