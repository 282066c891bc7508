#pragma once
// CollisionPerceptor: the nodes its body part touched in the last physics step, as recorded by
// a PerceptorHandler below one of the part's colliders. Adds (collision <node> ...) with one
// node reference per contact point, duplicates kept, when anything was touched.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>

#include <boost/shared_ptr.hpp>

class CollisionPerceptor : public rizivu::Perceptor
{
public:
    CollisionPerceptor();
    ~CollisionPerceptor() override;

    // False, with nothing added, when nothing was touched.
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;
    // A new step forgets the touches of the last one.
    void PrePhysicsUpdateInternal(float deltaTime) override;

    const dazozoziz::Leaf::TLeafList& GetCollidees() const { return mCollidees; }
    // An empty node is ignored.
    void AddCollidee(boost::shared_ptr<dazozoziz::Leaf> collidee);

protected:
    dazozoziz::Leaf::TLeafList mCollidees; // in the order recorded
};

DECLARE_CLASS(CollisionPerceptor);
