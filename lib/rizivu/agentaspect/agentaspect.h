#pragma once
// rizivu::AgentAspect: the scene node of one agent's body in the local simulation. The robot
// imported below it brings effectors, which realize the agent's command actions, and perceptors,
// which produce its perception; the aspect finds both anywhere below itself.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/transform.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace rizivu
{

class Effector;

class AgentAspect : public Transform
{
public:
    typedef std::map<std::string, boost::shared_ptr<Effector>> TEffectorMap;

    AgentAspect();
    ~AgentAspect() override;

    // Stores the id, then creates the first effector of class createEffector as a child.
    virtual bool Init(const std::string& createEffector, int id);
    // Hands every action to the effector of its predicate; false only for a missing list.
    virtual bool RealizeActions(boost::shared_ptr<ActionObject::TList> actions);
    // The perception of this step, from the perceptors due at this query.
    virtual boost::shared_ptr<PredicateList> QueryPerceptors();
    virtual void UpdateEffectorMap();
    // Case-sensitive; empty when no effector answers to the name.
    virtual boost::shared_ptr<Effector> GetEffector(std::string predicate) const;

    int ID() const { return mID; }

protected:
    TEffectorMap mEffectorMap;
    int mID;                      // -1 until Init
    unsigned int mPerceptorCycle; // QueryPerceptors calls so far
};

DECLARE_CLASS(AgentAspect);

} // namespace rizivu
