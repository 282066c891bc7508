#pragma once
// rizivu::Effector: an actuator of an agent's body. It turns a command predicate into an action
// (GetActionObject) and later realizes that action on the body (Realize). The agent aspect finds
// its effectors by the predicate name they answer to.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/basenode.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class AgentAspect;

class Effector : public BaseNode
{
public:
    Effector();
    ~Effector() override;

    // Keeps the action as the last one handed to this effector; false for an empty action.
    virtual bool Realize(boost::shared_ptr<ActionObject> action);
    // The name of the command predicate this effector handles.
    virtual std::string GetPredicate() = 0;
    // Empty when the predicate is not valid for this effector.
    virtual boost::shared_ptr<ActionObject> GetActionObject(const Predicate& predicate) = 0;

    // The nearest ancestor whose class supports "AgentAspect", or empty.
    boost::shared_ptr<AgentAspect> GetAgentAspect();

protected:
    boost::shared_ptr<ActionObject> mAction;
};

DECLARE_ABSTRACTCLASS(Effector);

} // namespace rizivu
