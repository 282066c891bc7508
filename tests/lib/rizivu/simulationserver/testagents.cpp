/*
 * Implements the test agent nodes. realized and sensation are static, so every TestEffector and
 * TestPerceptor instance shares one copy that the test sets or reads directly. An effector works
 * in two calls: GetActionObject turns a predicate into a TestAction holding its first value, and
 * Realize casts that action back and records it.
 */
#include "testagents.h"

#include <rizivu/agentaspect/agentaspect.h>

// Every effector appends here, and nothing in this code clears it between tests.
std::vector<std::string> TestEffector::realized;
std::string TestPerceptor::sensation;

namespace
{

class TestAction : public rizivu::ActionObject
{
public:
    TestAction(const std::string& predicate, const std::string& value)
        : rizivu::ActionObject(predicate), value(value)
    {
    }
    std::string value;
};

} // namespace

boost::shared_ptr<rizivu::ActionObject>
TestEffector::GetActionObject(const rizivu::Predicate& predicate)
{
    std::string value;
    // A predicate without a first value yields an empty pointer, so no action is made.
    if (!predicate.GetValue(predicate.begin(), value))
    {
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    return boost::shared_ptr<rizivu::ActionObject>(new TestAction(predicate.name, value));
}

bool TestEffector::Realize(boost::shared_ptr<rizivu::ActionObject> action)
{
    // Only actions built by GetActionObject pass the cast; any other ActionObject, or an effector
    // without an agent aspect, returns false and records nothing. For example, agent 3 realizing
    // "(move left)" appends "3:left".
    boost::shared_ptr<TestAction> move = boost::dynamic_pointer_cast<TestAction>(action);
    boost::shared_ptr<rizivu::AgentAspect> aspect = GetAgentAspect();
    if (!move || !aspect)
    {
        return false;
    }
    realized.push_back(std::to_string(aspect->ID()) + ":" + move->value);
    return true;
}

bool TestPerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (sensation.empty())
    {
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "sense";
    predicate.parameter.AddValue(sensation);
    return true;
}

void TestBehavior::Think(boost::shared_ptr<rizivu::PredicateList> percepts)
{
    perceptCounts.push_back(percepts ? percepts->GetSize() : -1);
    // An empty plan leaves whatever command was set before untouched.
    if (!plan.empty())
    {
        SetCommand(plan);
    }
}

void Class_TestEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}
void Class_TestPerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
void Class_TestBehavior::DefineClass()
{
    DefineBaseClass("rizivu/Behavior");
}
