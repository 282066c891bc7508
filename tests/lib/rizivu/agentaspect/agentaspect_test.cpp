// The agent aspect: its first effector, the effector map, realizing actions and querying
// perceptors at their intervals.
#include "../support/simulationfixture.h"

#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/basenode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Tests the agent aspect that the fixture installs at /usr/agent. Init builds its first effector
// from a class name, and UpdateEffectorMap indexes effectors anywhere below the aspect by the
// predicate they answer. RealizeActions hands each action to the matching effector and warns for
// the rest, and QueryPerceptors collects predicates from the perceptors due at that query. The
// test effector and perceptor are registered with the core before the aspect is installed, so
// their bare class names resolve in Init and Add. Each test reads log output through the fixture's
// Take* accessors right after the call that produced it.
class TestAction : public rizivu::ActionObject
{
public:
    explicit TestAction(const std::string& predicate) : rizivu::ActionObject(predicate) {}
};

// Wraps a TestAction in a pointer typed as the base ActionObject, the form that action lists and
// Realize take.
boost::shared_ptr<rizivu::ActionObject> MakeAction(const std::string& predicate)
{
    return boost::shared_ptr<rizivu::ActionObject>(new TestAction(predicate));
}

// Answers to `answer` (its node name when that is empty) and records what it realizes.
class TestEffector : public rizivu::Effector
{
public:
    // An empty answer falls back to the node name, so an effector answers to where it sits unless
    // a test sets answer; two effectors given the same answer compete for one map entry.
    std::string GetPredicate() override { return answer.empty() ? GetName() : answer; }
    boost::shared_ptr<rizivu::ActionObject>
    GetActionObject(const rizivu::Predicate& predicate) override
    {
        return MakeAction(predicate.name);
    }
    bool Realize(boost::shared_ptr<rizivu::ActionObject> action) override
    {
        // The predicate is recorded before the refusal check, so a refused action still shows up
        // in realized; with refuse set, the short-circuit skips the base Realize, and the action
        // is not stored as LastAction.
        realized.push_back(action->GetPredicate());
        return !refuse && rizivu::Effector::Realize(action);
    }
    // Returns the mAction that the base Effector::Realize stores.
    boost::shared_ptr<rizivu::ActionObject> LastAction() const { return mAction; }

    std::string answer;
    // Makes Realize report failure, which the aspect turns into a 'Failed to realize' warning.
    bool refuse = false;
    std::vector<std::string> realized;
};

// Appends a predicate named after itself.
class TestPerceptor : public rizivu::Perceptor
{
public:
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override
    {
        // One predicate per call, named after the node, so a query result shows exactly which
        // perceptors were asked.
        predList->AddPredicate().name = GetName();
        return false; // the aspect does not care
    }
};

} // namespace

DECLARE_CLASS(TestEffector);
void Class_TestEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}
DECLARE_CLASS(TestPerceptor);
void Class_TestPerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}

namespace
{

class AgentAspectTest : public SimulationFixture
{
protected:
    // The classes must be registered before Install, which resolves the class path through the
    // core; every Add below then places nodes relative to the aspect.
    AgentAspectTest()
    {
        RegisterTestClass(new Class_TestEffector());
        RegisterTestClass(new Class_TestPerceptor());
        mAspect = Install<rizivu::AgentAspect>("rizivu/AgentAspect", "/usr/agent");
    }

    template <class T>
    boost::shared_ptr<T> Add(const std::string& classPath, const std::string& path)
    {
        // Paths are relative to the aspect, so 'joint/nested' lands two levels below it; the tests
        // add each parent before its child.
        return Install<T>(classPath, "/usr/agent/" + path);
    }

    // Gives predicate names in list order, for comparing a query result with a vector of expected
    // names.
    std::vector<std::string> Names(const rizivu::PredicateList& list)
    {
        std::vector<std::string> names;
        for (rizivu::PredicateList::TList::const_iterator i = list.begin(); i != list.end(); ++i)
        {
            names.push_back(i->name);
        }
        return names;
    }

    boost::shared_ptr<rizivu::AgentAspect> mAspect;
};

TEST_F(AgentAspectTest, NewAspectIsUnidentifiedAndNamed)
{
    // A fresh aspect from New, not the installed one, shows the defaults: its node name and an id
    // of -1 before Init.
    boost::shared_ptr<rizivu::AgentAspect> aspect = New<rizivu::AgentAspect>("rizivu/AgentAspect");
    EXPECT_EQ(aspect->GetName(), "agentAspect");
    EXPECT_EQ(aspect->ID(), -1);
}

TEST_F(AgentAspectTest, InitCreatesTheFirstEffector)
{
    // Init takes the bare effector class name and the agent id; the effector is linked as the
    // child '_CreateEffector', and the id is kept.
    EXPECT_TRUE(mAspect->Init("TestEffector", 7));
    EXPECT_EQ(mAspect->ID(), 7);
    EXPECT_TRUE(boost::dynamic_pointer_cast<TestEffector>(mAspect->GetChild("_CreateEffector")));
    EXPECT_EQ(TakeDebug(), "(AgentAspect) created CreateEffector 'TestEffector'\n");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(AgentAspectTest, InitWithoutAnEffectorClassFailsButKeepsTheId)
{
    struct Case
    {
        std::string className;
        std::string errors;
    };
    // An empty name already fails in Core::New. The core knows TestPerceptor, so that case logs
    // only the aspect's own error, because a perceptor is not an effector.
    const std::vector<Case> cases = {
        {"", "(Core::New) unkown class ''\n"
             "ERROR: (AgentAspect) Could not construct a createEffector ''\n"},
        {"TestPerceptor", "ERROR: (AgentAspect) Could not construct a createEffector "
                          "'TestPerceptor'\n"},
    };
    // The id rises with each case, so every ID() check proves that this call's id was stored even
    // though Init failed.
    int id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        EXPECT_FALSE(mAspect->Init(c.className, ++id));
        EXPECT_EQ(mAspect->ID(), id);
        EXPECT_EQ(mAspect->GetNumberOfChildren(), 0);
        EXPECT_EQ(TakeErrors(), c.errors);
    }
}

TEST_F(AgentAspectTest, EffectorMapFindsEffectorsAtAnyDepthAndTheLaterOneWins)
{
    boost::shared_ptr<TestEffector> first = Add<TestEffector>("TestEffector", "first");
    Add<rizivu::BaseNode>("rizivu/BaseNode", "joint");
    boost::shared_ptr<TestEffector> nested = Add<TestEffector>("TestEffector", "joint/nested");
    boost::shared_ptr<TestEffector> second = Add<TestEffector>("TestEffector", "second");
    // first and second answer the same predicate; second was added later, and the map keeps second
    // for 'he1'.
    first->answer = "he1";
    second->answer = "he1";

    mAspect->UpdateEffectorMap();
    EXPECT_EQ(mAspect->GetEffector("he1"), second);
    EXPECT_EQ(mAspect->GetEffector("nested"), nested);
    // Lookups match exactly: a different case misses, and 'first' misses because that effector
    // answers to 'he1', not to its node name.
    EXPECT_FALSE(mAspect->GetEffector("HE1"));
    EXPECT_FALSE(mAspect->GetEffector("first"));
}

TEST_F(AgentAspectTest, RealizeActionsHandsEachActionToItsEffector)
{
    boost::shared_ptr<TestEffector> a = Add<TestEffector>("TestEffector", "a");
    boost::shared_ptr<TestEffector> c = Add<TestEffector>("TestEffector", "c");
    c->refuse = true;
    // The list mixes a refused action (c), one with no effector (b) and an accepted one (a);
    // RealizeActions still returns true, and the two failures show only as warnings, in list
    // order.
    boost::shared_ptr<rizivu::ActionObject::TList> actions(new rizivu::ActionObject::TList());
    actions->push_back(MakeAction("c"));
    actions->push_back(MakeAction("b"));
    actions->push_back(MakeAction("a"));

    EXPECT_TRUE(mAspect->RealizeActions(actions));
    EXPECT_EQ(a->realized, std::vector<std::string>{"a"});
    // The base Realize keeps the very object it was given, so pointer equality with the list's
    // last entry holds.
    EXPECT_EQ(a->LastAction(), actions->back());
    EXPECT_EQ(c->realized, std::vector<std::string>{"c"});
    EXPECT_EQ(TakeWarnings(), "(AgentAspect) Failed to realize predicate c\n"
                              "(AgentAspect) No effector found for predicate b\n");
}

TEST_F(AgentAspectTest, RealizeActionsOfNothing)
{
    // An empty list still rebuilds the map; a missing one was already reported by the parser.
    Add<TestEffector>("TestEffector", "late");
    EXPECT_TRUE(mAspect->RealizeActions(
        boost::shared_ptr<rizivu::ActionObject::TList>(new rizivu::ActionObject::TList())));
    EXPECT_TRUE(mAspect->GetEffector("late"));
    // A null list returns false; ForgetLog then drops whatever was logged, and the check after it
    // expects nothing left.
    EXPECT_FALSE(mAspect->RealizeActions(boost::shared_ptr<rizivu::ActionObject::TList>()));
    ForgetLog();
    EXPECT_EQ(TakeWarnings() + TakeErrors(), "");
}

TEST_F(AgentAspectTest, BaseEffectorKeepsOnlyARealAction)
{
    boost::shared_ptr<TestEffector> effector = Add<TestEffector>("TestEffector", "e");
    boost::shared_ptr<rizivu::ActionObject> action = MakeAction("e");
    // Qualifying the call runs the base Realize and bypasses the test override; a null action
    // returns false and leaves the stored action in place.
    EXPECT_TRUE(effector->rizivu::Effector::Realize(action));
    EXPECT_FALSE(effector->rizivu::Effector::Realize(boost::shared_ptr<rizivu::ActionObject>()));
    EXPECT_EQ(effector->LastAction(), action);
}

TEST_F(AgentAspectTest, EffectorFindsItsAgentAspectByClassName)
{
    Add<rizivu::BaseNode>("rizivu/BaseNode", "body");
    boost::shared_ptr<TestEffector> effector = Add<TestEffector>("TestEffector", "body/e");
    // The effector sits under the plain BaseNode 'body', so the search climbs past it to the
    // AgentAspect.
    EXPECT_EQ(effector->GetAgentAspect(), mAspect);
    boost::shared_ptr<TestEffector> loose = New<TestEffector>("TestEffector");
    // A node made by New and never linked into the tree has no parent, so no aspect is found.
    EXPECT_FALSE(loose->GetAgentAspect());
}

TEST_F(AgentAspectTest, PerceptorsSenseAtTheirInterval)
{
    boost::shared_ptr<TestPerceptor> every = Add<TestPerceptor>("TestPerceptor", "every");
    Add<rizivu::BaseNode>("rizivu/BaseNode", "joint");
    boost::shared_ptr<TestPerceptor> second = Add<TestPerceptor>("TestPerceptor", "joint/second");
    boost::shared_ptr<TestPerceptor> never = Add<TestPerceptor>("TestPerceptor", "never");
    Add<TestEffector>("TestEffector", "notaperceptor");
    ASSERT_TRUE(IsTrue(Call(*second, "setInterval", {2})));
    ASSERT_TRUE(IsTrue(Call(*never, "setInterval", {0})));
    // Two arguments are rejected and leave the interval at its default of 1, which is why 'every'
    // reports at each query.
    EXPECT_FALSE(IsTrue(Call(*every, "setInterval", {3, 4})));
    EXPECT_EQ(every->GetInterval(), 1u);

    // With interval 2, 'second' reports on queries 2 and 4; 'never' has interval 0 and never
    // reports; the effector adds nothing because it is not a perceptor.
    const std::vector<std::vector<std::string>> expected = {
        {"every"}, {"every", "second"}, {"every"}, {"every", "second"}};
    for (std::size_t query = 0; query < expected.size(); ++query)
    {
        SCOPED_TRACE("query " + std::to_string(query + 1));
        // Each call counts as one query, so the four calls in sequence must match the four rows in
        // order.
        boost::shared_ptr<rizivu::PredicateList> percepts = mAspect->QueryPerceptors();
        ASSERT_TRUE(percepts);
        EXPECT_EQ(Names(*percepts), expected[query]);
    }
}

TEST_F(AgentAspectTest, PerceptorScriptFunctionsTakeExactlyOneArgument)
{
    boost::shared_ptr<TestPerceptor> perceptor = Add<TestPerceptor>("TestPerceptor", "p");
    struct Case
    {
        std::string function;
        std::vector<boost::any> arguments;
        bool result;
    };
    // The string '7' is accepted by setInterval while the float 1.5 is not, and a bool is refused
    // as a predicate name.
    const std::vector<Case> cases = {
        {"setPredicateName", {std::string("See")}, true},
        {"setPredicateName", {}, false},
        {"setPredicateName", {std::string("a"), std::string("b")}, false},
        {"setPredicateName", {true}, false},
        {"setInterval", {5}, true},
        {"setInterval", {std::string("7")}, true},
        {"setInterval", {}, false},
        {"setInterval", {1.5f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function + " with " + std::to_string(c.arguments.size()) + " arguments");
        EXPECT_EQ(IsTrue(Call(*perceptor, c.function, c.arguments)), c.result);
    }
    // 7 comes from the string case, the last accepted setInterval, which shows the string was
    // converted rather than ignored.
    EXPECT_EQ(perceptor->GetInterval(), 7u);
}

} // namespace
