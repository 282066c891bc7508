#pragma once
// A small robot for the agent nodes' tests: an effector that records what it realizes, a
// perceptor whose sensation the test sets, and an in-process agent that records what it was
// given to think on.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/behavior.h>
#include <rizivu/gamecontrolserver/predicate.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

// Answers to "move"; realizing records "<agent id>:<first value>" in realized.
class TestEffector : public rizivu::Effector
{
public:
    std::string GetPredicate() override { return "move"; }
    boost::shared_ptr<rizivu::ActionObject>
    GetActionObject(const rizivu::Predicate& predicate) override;
    bool Realize(boost::shared_ptr<rizivu::ActionObject> action) override;

    static std::vector<std::string> realized;
};

// Senses "(sense <sensation>)", nothing while sensation is empty.
class TestPerceptor : public rizivu::Perceptor
{
public:
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;

    static std::string sensation;
};

// Sets plan as its command when it thinks, unless plan is empty.
class TestBehavior : public rizivu::Behavior
{
public:
    std::string Init() override { return std::string(); }
    void Think(boost::shared_ptr<rizivu::PredicateList> percepts) override;

    std::string plan;
    std::vector<int> perceptCounts; // per Think; -1 for an empty pointer
};

DECLARE_CLASS(TestEffector);
DECLARE_CLASS(TestPerceptor);
DECLARE_CLASS(TestBehavior);
