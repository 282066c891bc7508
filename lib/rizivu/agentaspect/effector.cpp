/*
 * Gives the base effector its shared behaviour: Realize only records a non-empty action, and
 * GetAgentAspect finds the owning aspect above.
 */
#include <rizivu/agentaspect/effector.h>

#include <rizivu/agentaspect/agentaspect.h>

namespace rizivu
{

Effector::Effector() = default;

Effector::~Effector() = default;

bool Effector::Realize(boost::shared_ptr<ActionObject> action)
{
    if (!action)
    {
        return false;
    }
    mAction = action;
    return true;
}

boost::shared_ptr<AgentAspect> Effector::GetAgentAspect()
{
    // Empty both when no ancestor supports the class and when the one found is not an AgentAspect.
    return boost::dynamic_pointer_cast<AgentAspect>(GetParentSupportingClass("AgentAspect").lock());
}

void Class_Effector::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

} // namespace rizivu
