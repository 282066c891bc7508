/*
 * Collects the nodes that handlers report during a physics step and reports them once as a
 * collision predicate. PrePhysicsUpdateInternal empties the list before each step, so Percept sees
 * only what was added during the last step.
 */
#include <collisionperceptor/collisionperceptor.h>

#include <boost/any.hpp>

CollisionPerceptor::CollisionPerceptor() = default;

CollisionPerceptor::~CollisionPerceptor() = default;

void CollisionPerceptor::AddCollidee(boost::shared_ptr<dazozoziz::Leaf> collidee)
{
    if (collidee)
    {
        mCollidees.push_back(collidee);
    }
}

void CollisionPerceptor::PrePhysicsUpdateInternal(float /*deltaTime*/)
{
    mCollidees.clear();
}

bool CollisionPerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (mCollidees.empty() || !predList)
    {
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "collision";
    predicate.parameter.Clear();
    for (const boost::shared_ptr<dazozoziz::Leaf>& collidee : mCollidees)
    {
        // Each node goes in as a boost::any holding the shared pointer, in recording order, so a
        // node touched at two contact points appears twice.
        predicate.parameter.AddValue(boost::any(collidee));
    }
    return true;
}

void Class_CollisionPerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
