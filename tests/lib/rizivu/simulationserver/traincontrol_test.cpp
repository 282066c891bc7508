// In-process agents: behaviours linked into the tree become agents with bodies, think on the
// percepts of the previous cycle, and have their commands realized one cycle later.
#include "networkfixture.h"
#include "testagents.h"

#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/simulationserver/traincontrol.h>

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <string>
#include <vector>

namespace
{

// Each test gets a fresh fixture with the test effector, perceptor and behaviour classes
// registered. The static records those classes share are cleared here, so realized commands and
// sensations from one test never reach the next.
class TrainControlTest : public NetworkFixture
{
protected:
    TrainControlTest()
    {
        RegisterTestClass(new Class_TestEffector());
        RegisterTestClass(new Class_TestPerceptor());
        RegisterTestClass(new Class_TestBehavior());
        // realized and sensation are reached through the class, not an instance, so they persist
        // across tests unless they are emptied here.
        TestEffector::realized.clear();
        TestPerceptor::sensation.clear();
    }

    // Sets up the servers, names TestEffector to the game-control server, then adds the
    // TrainControl node. The set-up log is dropped so each test sees only what its own steps
    // write.
    void MakeTrainControl()
    {
        MakeServers();
        mGameControl->InitEffector("TestEffector");
        mNode = AddNode<rizivu::TrainControl>("rizivu/TrainControl", "TrainControl");
        ForgetLog();
    }

    // Installs the behaviour at "/usr/<name>". The first test shows that linking it creates an
    // agent whose aspect appears as "/usr/scene/AgentAspectN", numbered in order of linking. The
    // linking log is dropped.
    boost::shared_ptr<TestBehavior> AddBehavior(const std::string& name)
    {
        boost::shared_ptr<TestBehavior> behavior =
            Install<TestBehavior>("TestBehavior", "/usr/" + name);
        ForgetLog();
        return behavior;
    }

    // One whole cycle in the order the tests expect. A command chosen during one cycle's ActAgent
    // appears in TestEffector::realized at the next StartCycle. Percepts sensed in one cycle are
    // what ActAgent sees in the next. Tests that check state between phases call the steps one by
    // one instead.
    void RunCycle()
    {
        mNode->StartCycle();
        mNode->SenseAgent();
        mNode->ActAgent();
        mNode->EndCycle();
    }

    // The TrainControl under test. MakeTrainControl sets it, or a test adds it directly.
    boost::shared_ptr<rizivu::TrainControl> mNode;
};

// Two behaviours give two agents, with aspects numbered 1 and 2 in the order they were linked.
TEST_F(TrainControlTest, LinkedBehavioursBecomeAgentsWithBodies)
{
    MakeTrainControl();
    boost::shared_ptr<TestBehavior> first = AddBehavior("first");
    boost::shared_ptr<TestBehavior> second = AddBehavior("second");
    EXPECT_EQ(mGameControl->GetAgentCount(), 2);
    EXPECT_TRUE(mCore->Get("/usr/scene/AgentAspect1"));
    EXPECT_TRUE(mCore->Get("/usr/scene/AgentAspect2"));
    first->Unlink();
    second->Unlink();
}

// perceptCounts records, for each time the behaviour thinks, how many percepts it had, with -1
// meaning none. realized holds entries of agent id and the move's number, e.g. "1:5" for agent 1
// and "(move 5)".
TEST_F(TrainControlTest, CommandTakesEffectOneCycleAfterItWasChosen)
{
    MakeTrainControl();
    boost::shared_ptr<TestBehavior> behavior = AddBehavior("agent");
    Install<TestPerceptor>("TestPerceptor", "/usr/scene/AgentAspect1/eye");
    TestPerceptor::sensation = "ball";
    behavior->plan = "(move 5)";

    // The first cycle parses the empty command and thinks on no percepts.
    RunCycle();
    EXPECT_TRUE(TestEffector::realized.empty());
    EXPECT_EQ(behavior->perceptCounts, std::vector<int>{-1});

    // Cycle two is split up. StartCycle realizes the move chosen in cycle one before anything else
    // runs. ActAgent then thinks on the single "eye" percept sensed in cycle one, although
    // SenseAgent has not run yet this cycle.
    mNode->StartCycle();
    EXPECT_EQ(TestEffector::realized, std::vector<std::string>{"1:5"});
    mNode->ActAgent();
    EXPECT_EQ(behavior->perceptCounts, (std::vector<int>{-1, 1}));
    mNode->EndCycle();

    // Not replaced, the command is realized again.
    behavior->plan.clear();
    RunCycle();
    EXPECT_EQ(TestEffector::realized, (std::vector<std::string>{"1:5", "1:5"}));
    // Three cycles with an unchanged command produce no error or warning.
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");
    behavior->Unlink();
}

// Unlinking removes the body before any further cycle runs. The next cycle calls nothing on the
// behaviour, and TrainControl keeps no reference to it, so the weak pointer expires once the
// test's own pointer is dropped. Ids are not reused: the next agent gets 2.
TEST_F(TrainControlTest, UnlinkingRemovesTheBodyAtOnceAndReleasesTheBehaviour)
{
    MakeTrainControl();
    boost::shared_ptr<TestBehavior> behavior = AddBehavior("agent");
    const boost::weak_ptr<TestBehavior> watched = behavior;
    ASSERT_TRUE(mGameControl->GetAgentAspect(1));

    behavior->Unlink();
    EXPECT_FALSE(mGameControl->GetAgentAspect(1));
    RunCycle();
    EXPECT_TRUE(behavior->perceptCounts.empty());
    EXPECT_EQ(TakeErrors(), "");
    // Held by the test alone now.
    behavior.reset();
    EXPECT_TRUE(watched.expired());

    // A new agent takes a new id.
    boost::shared_ptr<TestBehavior> next = AddBehavior("next");
    EXPECT_TRUE(mGameControl->GetAgentAspect(2));
    next->Unlink();
}

// Only a single string is accepted. Every rejected call, including one with two strings, leaves
// the command already set, "(move 7)". SCOPED_TRACE shows the argument count of a failing case.
TEST_F(TrainControlTest, SetCommandTakesExactlyOneString)
{
    MakeTrainControl();
    boost::shared_ptr<TestBehavior> behavior = AddBehavior("agent");
    struct Case
    {
        std::vector<boost::any> arguments;
        bool result;
    };
    const std::vector<Case> cases = {
        {{std::string("(move 7)")}, true},
        {{}, false},
        {{7}, false},
        {{std::string("(move 8)"), std::string("(move 9)")}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.size());
        EXPECT_EQ(IsTrue(Call(*behavior, "setCommand", c.arguments)), c.result);
        EXPECT_EQ(behavior->GetCommand(), "(move 7)");
    }
    // A command set from a script before cycle one is realized at the start of cycle two, so
    // realized holds exactly one entry.
    RunCycle();
    mNode->StartCycle();
    EXPECT_EQ(TestEffector::realized, std::vector<std::string>{"1:7"});
    behavior->Unlink();
}

// With agent 1's body gone, every cycle logs one error from StartCycle and one from a later step.
// The behaviour still thinks in each cycle, with no percepts (-1). An unknown parser name then
// makes EndCycle report that it got no parser.
TEST_F(TrainControlTest, MissingBodyOrParserIsReportedEachCycle)
{
    MakeTrainControl();
    boost::shared_ptr<TestBehavior> behavior = AddBehavior("agent");
    ASSERT_TRUE(mGameControl->AgentDisappear(1));
    ForgetLog();
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        RunCycle();
        EXPECT_EQ(TakeErrors(), "(TrainControl) ERROR: StartCycle agent 1 not found\n"
                                "(TrainControl) ERROR: agent 1 not found\n");
    }
    // It still thinks, on the last percepts it had.
    EXPECT_EQ(behavior->perceptCounts, (std::vector<int>{-1, -1}));

    mGameControl->InitParser("NoSuchParser");
    ForgetLog();
    mNode->EndCycle();
    EXPECT_EQ(TakeErrors(), "(TrainControl) ERROR: got no parser from  the GameControlServer\n");
    behavior->Unlink();
}

// Without a game-control server, TrainControl logs once on link. A behaviour linked afterwards
// never thinks, and unlinking it logs nothing.
TEST_F(TrainControlTest, WithoutGameControlServerNoAgentConnects)
{
    mServer = MakeSimulationServer();
    ForgetLog();
    mNode = AddNode<rizivu::TrainControl>("rizivu/TrainControl", "TrainControl");
    EXPECT_EQ(TakeErrors(), "(TrainControl) ERROR: (OnLink) GameControlServer get failed\n");
    boost::shared_ptr<TestBehavior> behavior = AddBehavior("agent");
    RunCycle();
    EXPECT_TRUE(behavior->perceptCounts.empty());
    behavior->Unlink();
    EXPECT_EQ(TakeErrors(), "");
}

// Without a TrainControl, the behaviour logs an error on link and on unlink, and no agent is
// counted.
TEST_F(TrainControlTest, BehaviourWithoutTrainControlNeverBecomesAnAgent)
{
    MakeServers();
    boost::shared_ptr<TestBehavior> behavior =
        Install<TestBehavior>("TestBehavior", "/usr/agent");
    EXPECT_EQ(TakeErrors(), "(Behavior) ERROR: (OnLink) TrainControl not found\n");
    EXPECT_EQ(mGameControl->GetAgentCount(), 0);
    behavior->Unlink();
    EXPECT_EQ(TakeErrors(), "(Behavior) ERROR: (OnUnlink) TrainControl not found\n");
}

} // namespace
