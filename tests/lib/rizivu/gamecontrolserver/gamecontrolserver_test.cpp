// The game control server: connecting and removing agents, command text into actions, parser
// and control-aspect set-up, and the per-step update.
#include "../support/simulationfixture.h"

#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Tests the game control server. AgentConnect builds an aspect named AgentAspect<id> in the active
// scene and registers it by id, and Parse turns command text into actions through that agent's
// effectors. InitParser, InitEffector and InitControlAspect set up the server's parts by class
// name, and Update runs the control aspects and removes agents queued as disappeared. The test
// effector turns a predicate's first value into a TestAction, so Describe can print each action as
// predicate=value. ConnectWithEffectors gives most tests a ready agent 1 with a scene, a
// create-effector class and effectors under its aspect.
class TestAction : public rizivu::ActionObject
{
public:
    TestAction(const std::string& predicate, const std::string& value)
        : rizivu::ActionObject(predicate), value(value)
    {
    }
    // Holds the predicate's first value as text, for Describe to print.
    std::string value;
};

// Answers to its node name; makes an action of the first value, refuses a predicate without one.
class TestEffector : public rizivu::Effector
{
public:
    std::string GetPredicate() override { return GetName(); }
    boost::shared_ptr<rizivu::ActionObject>
    GetActionObject(const rizivu::Predicate& predicate) override
    {
        std::string value;
        // Reads the value at the first position; when the predicate has none, the null action
        // leaves it out of the result, as the '(a)(c 4)' case shows.
        if (!predicate.GetValue(predicate.begin(), value))
        {
            return boost::shared_ptr<rizivu::ActionObject>();
        }
        return boost::shared_ptr<rizivu::ActionObject>(new TestAction(predicate.name, value));
    }
};

class TestControlAspect : public rizivu::ControlAspect
{
public:
    // Keeps each delta time it is given, so a test sees how often and with what step it ran.
    void Update(float deltaTime) override { updates.push_back(deltaTime); }
    std::vector<float> updates;
};

} // namespace

DECLARE_CLASS(TestEffector);
void Class_TestEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}
DECLARE_CLASS(TestControlAspect);
void Class_TestControlAspect::DefineClass()
{
    DefineBaseClass("rizivu/ControlAspect");
}

namespace
{

class GameControlServerTest : public SimulationFixture
{
protected:
    GameControlServerTest()
    {
        RegisterTestClass(new Class_TestEffector());
        RegisterTestClass(new Class_TestControlAspect());
        mServer = MakeGameControlServer();
    }

    // A connected agent 1 whose body has effectors for each of names.
    boost::shared_ptr<rizivu::AgentAspect>
    ConnectWithEffectors(const std::vector<std::string>& names)
    {
        MakeSceneServer();
        // The create-effector class must be set before connecting, or AgentConnect fails.
        mServer->InitEffector("TestEffector");
        EXPECT_TRUE(mServer->AgentConnect(1));
        for (const std::string& name : names)
        {
            // Effectors go straight below AgentAspect1, the node that AgentConnect made in
            // /usr/scene.
            Install<TestEffector>("TestEffector", "/usr/scene/AgentAspect1/" + name);
        }
        // Drops the connect messages, so a test's log checks start empty.
        ForgetLog();
        return mServer->GetAgentAspect(1);
    }

    static std::vector<std::string> Describe(const rizivu::ActionObject::TList& actions)
    {
        std::vector<std::string> described;
        for (const boost::shared_ptr<rizivu::ActionObject>& action : actions)
        {
            // The cast expects every action to come from TestEffector; each action is shown as
            // predicate=value.
            described.push_back(action->GetPredicate() + "=" +
                                boost::dynamic_pointer_cast<TestAction>(action)->value);
        }
        return described;
    }

    boost::shared_ptr<rizivu::GameControlServer> mServer;
};

TEST_F(GameControlServerTest, ConnectCreatesTheAgentsAspectInTheActiveScene)
{
    MakeSceneServer();
    // Records the scene's modification count, to check later that adding the aspect raises it by
    // one.
    const int modified = ActiveScene()->GetModifiedNum();

    // Without a create-effector the aspect is made and kept, but the connect fails.
    EXPECT_FALSE(mServer->AgentConnect(1));
    EXPECT_EQ(TakeNormal(), "(GameControlServer) a new agent connected (id: 1)\n");
    EXPECT_EQ(TakeErrors(), "(Core::New) unkown class ''\n"
                            "ERROR: (AgentAspect) Could not construct a createEffector ''\n");
    boost::shared_ptr<rizivu::AgentAspect> aspect = mServer->GetAgentAspect(1);
    ASSERT_TRUE(aspect);
    // The aspect sits at AgentAspect<id> in the active scene and keeps its id even though the
    // connect failed.
    EXPECT_EQ(mCore->Get("/usr/scene/AgentAspect1"), aspect);
    EXPECT_EQ(aspect->ID(), 1);
    EXPECT_EQ(ActiveScene()->GetModifiedNum(), modified + 1);

    // A known id is refused silently.
    EXPECT_FALSE(mServer->AgentConnect(1));
    EXPECT_EQ(TakeNormal() + TakeErrors(), "");
    EXPECT_EQ(mServer->GetAgentAspect(1), aspect);

    mServer->InitEffector("TestEffector");
    // Id 0 is accepted like any other once an effector class is set; the count of 2 includes agent
    // 1, whose aspect was kept despite its failed connect.
    EXPECT_TRUE(mServer->AgentConnect(0));
    EXPECT_TRUE(mCore->Get("/usr/scene/AgentAspect0/_CreateEffector"));
    EXPECT_EQ(mServer->GetAgentCount(), 2);
}

TEST_F(GameControlServerTest, ConnectWithoutASceneFails)
{
    EXPECT_FALSE(mServer->AgentConnect(1));
    // The connect message comes before the scene lookup, so it is logged even when the connect
    // fails.
    EXPECT_EQ(TakeNormal(), "(GameControlServer) a new agent connected (id: 1)\n");
    EXPECT_EQ(TakeErrors(), "ERROR: (GameControlServer) SceneServer not found.\n"
                            "(GameControlServer) ERROR: Got no active scene from the SceneServer "
                            "to create the AgentAspect in.\n");
    EXPECT_EQ(mServer->GetAgentCount(), 0);

    Install<rizivu::SceneServer>("rizivu/SceneServer", "/sys/server/scene");
    // With a SceneServer but no scene, the first error changes and the second stays the same.
    EXPECT_FALSE(mServer->AgentConnect(1));
    EXPECT_EQ(TakeErrors(), "ERROR: (GameControlServer) SceneServer reports no active scene\n"
                            "(GameControlServer) ERROR: Got no active scene from the SceneServer "
                            "to create the AgentAspect in.\n");
}

TEST_F(GameControlServerTest, AspectsAreListedByAscendingId)
{
    MakeSceneServer();
    mServer->InitEffector("TestEffector");
    // Ids connect out of order, yet GetAgentAspectList returns them as 1, 3, 5.
    for (int id : {5, 1, 3})
    {
        EXPECT_TRUE(mServer->AgentConnect(id));
    }
    rizivu::GameControlServer::TAgentAspectList aspects;
    mServer->GetAgentAspectList(aspects);
    std::vector<int> ids;
    for (const boost::shared_ptr<rizivu::AgentAspect>& aspect : aspects)
    {
        ids.push_back(aspect->ID());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 5}));
}

TEST_F(GameControlServerTest, ParseTurnsPredicatesIntoActionsOfTheirEffectors)
{
    ConnectWithEffectors({"a", "c"});
    // Sets the parser through the script call, with the class name as a string argument.
    ASSERT_TRUE(IsTrue(Call(*mServer, "initParser", {std::string("SexpParser")})));
    struct Case
    {
        std::string text;
        std::vector<std::string> actions;
        std::string warnings;
    };
    // In '(a 1)(b 2)(c 3)', a and c become actions and b warns because it has no effector; lookups
    // are case sensitive, so 'A' also warns; empty text gives an empty list rather than none.
    const std::vector<Case> cases = {
        {"", {}, ""},
        {"(a 1)(b 2)(c 3)",
         {"a=1", "c=3"},
         "(GameControlServer::Parse) No effector registered for predicate b\n"},
        {"(A 1)", {}, "(GameControlServer::Parse) No effector registered for predicate A\n"},
        // The effector refuses a predicate without a value; it reports that itself.
        {"(a)(c 4)", {"c=4"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        boost::shared_ptr<rizivu::ActionObject::TList> actions = mServer->Parse(1, c.text);
        ASSERT_TRUE(actions);
        EXPECT_EQ(Describe(*actions), c.actions);
        EXPECT_EQ(TakeWarnings(), c.warnings);
        EXPECT_EQ(TakeErrors(), "");
    }
}

TEST_F(GameControlServerTest, ParseSeesEffectorsAddedSinceTheLastCall)
{
    ConnectWithEffectors({});
    ASSERT_TRUE(mServer->InitParser("SexpParser"));
    // The first parse finds no 'late' effector and returns an empty list; the second sees the
    // effector installed in between, even under the extra 'body' level.
    EXPECT_TRUE(mServer->Parse(1, "(late 1)")->empty());
    Install<TestEffector>("TestEffector", "/usr/scene/AgentAspect1/body/late");
    ForgetLog();
    EXPECT_EQ(Describe(*mServer->Parse(1, "(late 1)")), std::vector<std::string>{"late=1"});
    EXPECT_EQ(TakeWarnings(), "");
}

TEST_F(GameControlServerTest, ParseWithoutAgentOrParserGivesNoList)
{
    ConnectWithEffectors({"a"});
    // Without a parser Parse returns no list at all, unlike text with no known predicate, which
    // gives an empty one.
    EXPECT_FALSE(mServer->Parse(1, "(a 1)"));
    EXPECT_EQ(TakeErrors(), "ERROR: (GameControlServer::Parse) No parser registered.\n");
    ASSERT_TRUE(mServer->InitParser("SexpParser"));
    // An unknown agent id also gives no list.
    EXPECT_FALSE(mServer->Parse(2, "(a 1)"));
    EXPECT_EQ(TakeErrors(),
              "ERROR: (GameControlServer::Parse) Parse called with unknown agent id 2\n");
}

TEST_F(GameControlServerTest, FailedInitParserDropsThePreviousParser)
{
    ASSERT_TRUE(mServer->InitParser("SexpParser"));
    EXPECT_TRUE(mServer->GetParser());
    // rizivu/Transform cannot serve as a parser, and the failed call also drops the SexpParser set
    // before it.
    EXPECT_FALSE(IsTrue(Call(*mServer, "initParser", {std::string("rizivu/Transform")})));
    EXPECT_EQ(TakeErrors(),
              "ERROR: (GameControlServer::InitParser) Unable to create rizivu/Transform\n");
    EXPECT_FALSE(mServer->GetParser());
}

TEST_F(GameControlServerTest, ScriptFunctionsTakeExactlyOneClassName)
{
    struct Case
    {
        std::string function;
        std::vector<boost::any> arguments;
        bool result;
    };
    // Only the initEffector call with one string succeeds; afterwards no parser or child exists
    // and nothing was logged as an error.
    const std::vector<Case> cases = {
        {"initParser", {}, false},
        {"initParser", {std::string("SexpParser"), std::string("SexpParser")}, false},
        {"initEffector", {std::string("TestEffector")}, true},
        {"initEffector", {}, false},
        {"initEffector", {true}, false},
        {"initControlAspect", {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function + " with " + std::to_string(c.arguments.size()) + " arguments");
        EXPECT_EQ(IsTrue(Call(*mServer, c.function, c.arguments)), c.result);
    }
    EXPECT_FALSE(mServer->GetParser());
    EXPECT_EQ(mServer->GetNumberOfChildren(), 0);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(GameControlServerTest, ControlAspectsAreNamedByClassAndUpdatedEachStep)
{
    // An effector class is not a control aspect, so the call fails and no child is added.
    EXPECT_FALSE(IsTrue(Call(*mServer, "initControlAspect", {std::string("TestEffector")})));
    EXPECT_EQ(TakeErrors(),
              "ERROR: (GameControlServer::InitControlAspect) Unable to create TestEffector\n");
    EXPECT_EQ(mServer->GetNumberOfChildren(), 0);

    EXPECT_TRUE(IsTrue(Call(*mServer, "initControlAspect", {std::string("TestControlAspect")})));
    boost::shared_ptr<TestControlAspect> aspect =
        boost::dynamic_pointer_cast<TestControlAspect>(mServer->GetChild("TestControlAspect"));
    ASSERT_TRUE(aspect);
    // Only direct children are game rules; an aspect further down is its parent's business.
    boost::shared_ptr<TestControlAspect> nested = Install<TestControlAspect>(
        "TestControlAspect", "/sys/server/gamecontrol/TestControlAspect/nested");
    // One update of 0.04 reaches the direct child once and leaves the nested aspect untouched.
    mServer->Update(0.04f);
    EXPECT_EQ(aspect->updates, std::vector<float>{0.04f});
    EXPECT_TRUE(nested->updates.empty());
}

TEST_F(GameControlServerTest, DisappearedAgentsAreRemovedAtTheNextUpdate)
{
    boost::shared_ptr<rizivu::AgentAspect> aspect = ConnectWithEffectors({"a"});
    boost::shared_ptr<dazozoziz::Leaf> effector = aspect->GetChild("a");
    const int modified = ActiveScene()->GetModifiedNum();
    // The same id is queued twice; removal waits for Update, so the aspect is still registered.
    mServer->pushDisappearedAgent(1);
    mServer->pushDisappearedAgent(1);
    EXPECT_TRUE(mServer->GetAgentAspect(1));

    // Update unlinks the aspect together with its children and raises the scene's modification
    // count once; the duplicate id then meets the unknown-agent error.
    mServer->Update(0.02f);
    EXPECT_FALSE(mServer->GetAgentAspect(1));
    EXPECT_FALSE(mCore->Test("/usr/scene/AgentAspect1"));
    EXPECT_TRUE(aspect->GetParent().expired());
    EXPECT_TRUE(effector->GetParent().expired());
    EXPECT_EQ(ActiveScene()->GetModifiedNum(), modified + 1);
    EXPECT_EQ(TakeDebug(), "(GameControlServer) An agent disconnected (id: 1)\n");
    EXPECT_EQ(TakeErrors(),
              "ERROR: (GameControlServer) AgentDisappear called for unknown agent id 1\n");

    // Once taken, the ids are gone.
    mServer->Update(0.02f);
    // The last Update emptied the queue, so this one logs nothing.
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(GameControlServerTest, AgentDisappearsFromTheRegistryEvenWithoutAScene)
{
    boost::shared_ptr<rizivu::AgentAspect> aspect = ConnectWithEffectors({});
    // Without the SceneServer, the agent still leaves the registry, but its aspect stays linked in
    // the scene.
    mCore->Get("/sys/server/scene")->Unlink();
    EXPECT_TRUE(mServer->AgentDisappear(1));
    EXPECT_EQ(mServer->GetAgentCount(), 0);
    EXPECT_FALSE(aspect->GetParent().expired());
    EXPECT_EQ(TakeErrors(),
              "ERROR: (GameControlServer) SceneServer not found.\n"
              "ERROR: (GameControlServer) failed to remove AgentAspect for agent id 1\n");
}

TEST_F(GameControlServerTest, FixedTimingAndQuit)
{
    // Agent 3 was never connected, yet each timing query returns a value.
    EXPECT_FLOAT_EQ(mServer->GetSenseInterval(3), 0.2f);
    EXPECT_FLOAT_EQ(mServer->GetSenseLatency(3), 0.1f);
    EXPECT_FLOAT_EQ(mServer->GetActionLatency(3), 0.1f);
    EXPECT_FALSE(mServer->IsFinished());
    mServer->Quit();
    EXPECT_TRUE(mServer->IsFinished());
}

} // namespace
