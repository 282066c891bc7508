// The agent node: network clients become bodies in the local simulation, their framed commands
// are realized on those bodies in order, and once a cycle their perception goes back to them.
#include "networkfixture.h"
#include "testagents.h"
#include "testpeer.h"

#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/simulationserver/traincontrol.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Each test starts a probe agent node listening on a port, with the test effector, perceptor and
// behavior classes registered and their static records emptied.
class AgentControlTest : public NetworkFixture
{
protected:
    AgentControlTest()
    {
        RegisterTestClass(new Class_TestEffector());
        RegisterTestClass(new Class_TestPerceptor());
        RegisterTestClass(new Class_TestBehavior());
        TestEffector::realized.clear();
        TestPerceptor::sensation.clear();
        MakeServers();
        // Commands from agents are realized through TestEffector, whose static list the tests
        // read.
        mGameControl->InitEffector("TestEffector");
        mNode = AddNode<ProbeAgentControl>("ProbeAgentControl", "agents");
        ForgetLog();
        mPort = Start(*mNode);
    }

    // Accepts the pending connection and gives the new body a perceptor.
    void AcceptAgent(int id)
    {
        ASSERT_TRUE(mNode->WaitForServerSocket(kWaitMs));
        // The accepting cycle is what creates the body, so the aspect for the id exists only after
        // StartCycle.
        mNode->StartCycle();
        ASSERT_TRUE(mGameControl->GetAgentAspect(id)) << "agent " << id;
        Install<TestPerceptor>("TestPerceptor",
                               "/usr/scene/AgentAspect" + std::to_string(id) + "/eye");
        ForgetLog();
    }

    boost::shared_ptr<ProbeAgentControl> mNode;
    std::uint16_t mPort;
};

TEST_F(AgentControlTest, CommandsOfACycleAreRealizedInOrderBeforeThePerceptionIsSent)
{
    TestPeer agent(TestPeer::eTCP, mPort);
    AcceptAgent(1);
    // Nothing sensed, nothing sent.
    mNode->EndCycle();
    EXPECT_TRUE(agent.Silent(50));

    // Two whole frames and the first 3 of 8 bytes of a third: "(mo" here and "ve 3)" later make up
    // the 8-byte "(move 3)".
    ASSERT_TRUE(agent.Send(Frame("(move 1)") + Frame("(move 2)") + Header(8) + "(mo"));
    ASSERT_TRUE(mNode->WaitForClient(1, kWaitMs));
    mNode->StartCycle();
    // Both whole frames are realized in arrival order, as "1:1" and "1:2"; the partial one is not.
    EXPECT_EQ(TestEffector::realized, (std::vector<std::string>{"1:1", "1:2"}));
    // Realizing commands sends nothing back to the agent.
    EXPECT_TRUE(agent.Silent(50));

    TestPerceptor::sensation = "ball";
    mNode->EndCycle();
    std::string payload;
    ASSERT_TRUE(agent.ReceiveFrame(payload, kWaitMs));
    EXPECT_EQ(payload, "(sense ball)");
    EXPECT_TRUE(agent.Silent(50));

    // The partial command waits for its end.
    ASSERT_TRUE(agent.Send("ve 3)"));
    ASSERT_TRUE(mNode->WaitForClient(1, kWaitMs));
    mNode->StartCycle();
    EXPECT_EQ(TestEffector::realized, (std::vector<std::string>{"1:1", "1:2", "1:3"}));
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");

    // A departing agent's body goes at the game control server's next update.
    agent.Close();
    ASSERT_TRUE(mNode->WaitForClient(1, kWaitMs));
    mNode->StartCycle();
    mNode->EndCycle();
    // After the close and a full cycle the body still exists; it goes only when the game control
    // server updates.
    EXPECT_TRUE(mGameControl->GetAgentAspect(1));
    mGameControl->Update(0.02f);
    EXPECT_FALSE(mGameControl->GetAgentAspect(1));
}

TEST_F(AgentControlTest, CommandsOfAnAgentWithoutBodyStayBuffered)
{
    TestPeer agent(TestPeer::eTCP, mPort);
    AcceptAgent(1);
    // The body is removed while the connection stays open.
    ASSERT_TRUE(mGameControl->AgentDisappear(1));
    ForgetLog();

    ASSERT_TRUE(agent.Send(Frame("(move 1)")));
    ASSERT_TRUE(mNode->WaitForClient(1, kWaitMs));
    mNode->StartCycle();
    mNode->EndCycle();
    EXPECT_TRUE(TestEffector::realized.empty());
    // The whole frame stays unread in the node's buffer rather than being thrown away.
    EXPECT_EQ(mNode->Unread(agent.GetLocalPort()), Frame("(move 1)").size());
    EXPECT_TRUE(agent.Silent(50));
}

TEST_F(AgentControlTest, WithoutParserEveryEndStepWithClientsComplains)
{
    mGameControl->InitParser("NoSuchParser");
    ForgetLog();
    mNode->StartCycle();
    mNode->EndCycle();
    // With no clients the missing parser is not reported.
    EXPECT_EQ(TakeErrors(), "");

    TestPeer agent(TestPeer::eTCP, mPort);
    AcceptAgent(1);
    TestPerceptor::sensation = "ball";
    // The error repeats on each end step, and the agent gets nothing.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        mNode->EndCycle();
        EXPECT_EQ(TakeErrors(),
                  "(AgentControl) ERROR:  got no parser from  the GameControlServer\n");
    }
    EXPECT_TRUE(agent.Silent(50));
}

// The agent program's own cycle node takes id 1 before any network or in-process agent; neither
// may take over its body.
TEST_F(AgentControlTest, IdsWithABodyAreNotGivenAgain)
{
    mGameControl->AgentConnect(1);
    boost::shared_ptr<rizivu::AgentAspect> own = mGameControl->GetAgentAspect(1);
    AddNode<rizivu::TrainControl>("rizivu/TrainControl", "TrainControl");
    ForgetLog();

    TestPeer agent(TestPeer::eTCP, mPort);
    ASSERT_TRUE(mNode->WaitForServerSocket(kWaitMs));
    mNode->StartCycle();
    // The network client gets id 2 because id 1 already has a body, and its accepted line must
    // come first in the log.
    EXPECT_EQ(TakeNormal().find("(NetControl) 'agents' accepted a TCP connection from '" +
                                Peer(agent.GetLocalPort()) + "' id 2\n"),
              0u);
    boost::shared_ptr<TestBehavior> behavior = Install<TestBehavior>("TestBehavior", "/usr/in");

    // Three bodies exist, and id 1 still holds the original aspect rather than a new one.
    EXPECT_EQ(mGameControl->GetAgentCount(), 3);
    EXPECT_EQ(mGameControl->GetAgentAspect(1), own);
    EXPECT_TRUE(mGameControl->GetAgentAspect(2));
    EXPECT_TRUE(mGameControl->GetAgentAspect(3));
    behavior->Unlink();
}

} // namespace
