/*
 * Implements the agent aspect's work in a step. Init records the id and adds one creation effector
 * as a child. RealizeActions rebuilds the map from predicate name to effector out of every
 * effector below the aspect, then passes each action to its effector. QueryPerceptors counts its
 * own calls and lets each perceptor whose interval divides that count append to a new predicate
 * list.
 */
#include <rizivu/agentaspect/agentaspect.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/agentaspect/perceptor.h>

#include <ostream>

namespace rizivu
{

// The cycle count starts at 0, so the first query is cycle 1.
AgentAspect::AgentAspect() : mID(-1), mPerceptorCycle(0)
{
    SetName("agentAspect");
}

AgentAspect::~AgentAspect() = default;

bool AgentAspect::Init(const std::string& createEffector, int id)
{
    mID = id;

    // New makes a leaf of the named class. The cast is empty when that leaf is not an Effector,
    // and that case is reported below.
    boost::shared_ptr<Effector> effector =
        boost::dynamic_pointer_cast<Effector>(GetCore()->New(createEffector));
    if (!effector)
    {
        GetLog()->Error() << "ERROR: (AgentAspect) Could not construct a createEffector '"
                          << createEffector << "'" << std::endl;
        return false;
    }
    // The fixed name marks the creation effector among the aspect's children, whatever class it
    // has.
    effector->SetName("_CreateEffector");
    if (!AddChildReference(effector))
    {
        GetLog()->Error() << "ERROR: (AgentAspect) failed to set up the CreateEffector '"
                          << createEffector << "'" << std::endl;
        return false;
    }
    GetLog()->Debug() << "(AgentAspect) created CreateEffector '" << createEffector << "'"
                      << std::endl;
    return true;
}

void AgentAspect::UpdateEffectorMap()
{
    TLeafList effectors;
    ListChildrenSupportingClass<Effector>(effectors, true, false);
    // Cleared first, so effectors removed since the last rebuild no longer answer.
    mEffectorMap.clear();
    // Depth-first order; of two effectors answering the same name the later one wins.
    for (TLeafList::const_iterator leaf = effectors.begin(); leaf != effectors.end(); ++leaf)
    {
        boost::shared_ptr<Effector> effector = boost::static_pointer_cast<Effector>(*leaf);
        mEffectorMap[effector->GetPredicate()] = effector;
    }
}

boost::shared_ptr<Effector> AgentAspect::GetEffector(std::string predicate) const
{
    TEffectorMap::const_iterator entry = mEffectorMap.find(predicate);
    if (entry == mEffectorMap.end())
    {
        return boost::shared_ptr<Effector>();
    }
    return entry->second;
}

bool AgentAspect::RealizeActions(boost::shared_ptr<ActionObject::TList> actions)
{
    // The parser has already said why there is no list.
    if (!actions)
    {
        return false;
    }
    // Rebuilt for every message, so effectors linked or unlinked since the previous message are
    // taken into account.
    UpdateEffectorMap();
    for (ActionObject::TList::const_iterator action = actions->begin(); action != actions->end();
         ++action)
    {
        const std::string predicate = (*action)->GetPredicate();
        boost::shared_ptr<Effector> effector = GetEffector(predicate);
        if (!effector)
        {
            GetLog()->Warning() << "(AgentAspect) No effector found for predicate " << predicate
                                << std::endl;
            // A missing effector skips only this action. The remaining actions still run, and the
            // result stays true.
            continue;
        }
        if (!effector->Realize(*action))
        {
            GetLog()->Warning() << "(AgentAspect) Failed to realize predicate " << predicate
                                << std::endl;
        }
    }
    return true;
}

boost::shared_ptr<PredicateList> AgentAspect::QueryPerceptors()
{
    // A perceptor with interval 3 senses on calls 3, 6, 9 and so on; one with interval 1 senses on
    // every call.
    ++mPerceptorCycle;

    TLeafList perceptors;
    ListChildrenSupportingClass<Perceptor>(perceptors, true, false);
    // A new list on each call. When no perceptor is due, the caller gets an empty list, not a null
    // one.
    boost::shared_ptr<PredicateList> predicates(new PredicateList());
    for (TLeafList::const_iterator leaf = perceptors.begin(); leaf != perceptors.end(); ++leaf)
    {
        boost::shared_ptr<Perceptor> perceptor = boost::static_pointer_cast<Perceptor>(*leaf);
        const unsigned int interval = perceptor->GetInterval();
        // Interval 0 keeps a perceptor silent rather than dividing by zero.
        if (interval != 0 && mPerceptorCycle % interval == 0)
        {
            perceptor->Percept(predicates);
        }
    }
    return predicates;
}

void Class_AgentAspect::DefineClass()
{
    DefineBaseClass("rizivu/Transform");
}

} // namespace rizivu
