// The monitor server: registering monitor systems and items, the header and the per-cycle update
// made by the first system from the items' predicates, and the server's place beside the
// simulation server.
#include "../support/simulationfixture.h"
#include "testmonitor.h"

#include <dazozoziz/node.h>
#include <rizivu/monitorserver/custommonitor.h>
#include <rizivu/monitorserver/monitorcmdparser.h>
#include <rizivu/monitorserver/monitorserver.h>
#include <rizivu/monitorserver/monitorsystem.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Installs a MonitorServer at /sys/server/monitor before any simulation server exists, so its
// setup logs one error. The constructor consumes that error, so each test starts with an empty
// error log.
class MonitorServerTest : public SimulationFixture
{
protected:
    MonitorServerTest()
    {
        const std::string rizivu = "rizivu/";
        mCore->RegisterClassObject(new rizivu::Class_MonitorServer(), rizivu);
        mCore->RegisterClassObject(new rizivu::Class_MonitorSystem(), rizivu);
        mCore->RegisterClassObject(new Class_CustomMonitor(), rizivu);
        mCore->RegisterClassObject(new Class_MonitorCmdParser(), rizivu);
        RegisterTestClass(new Class_TestMonitorSystem());
        RegisterTestClass(new Class_TestMonitorItem());
        mMonitor = Install<rizivu::MonitorServer>("rizivu/MonitorServer", "/sys/server/monitor");
        EXPECT_EQ(TakeErrors(), "(MonitorServer) ERROR: SimulationServer not found.\n");
    }

    void AddSimulationServer()
    {
        // AddSimulationServer clears the log it has built up, so the tests see only their own
        // messages.
        mServer = MakeSimulationServer();
        // Scripts end with a refresh of every cached path; the monitor server's finds the
        // simulation server only then.
        mCore->GetRoot()->UpdateCached();
        ForgetLog();
    }

    void NextCycle()
    {
        // Runs one simulation cycle with a null control node. The server makes a new update only
        // after a cycle has passed.
        boost::shared_ptr<rizivu::SimControlNode> noInput;
        mServer->Cycle(noInput);
    }

    boost::shared_ptr<TestMonitorSystem> System(const std::string& name = "TestMonitorSystem")
    {
        // Returns null when no child has that name or the child is no TestMonitorSystem.
        return boost::dynamic_pointer_cast<TestMonitorSystem>(mMonitor->GetChild(name));
    }

    boost::shared_ptr<rizivu::MonitorServer> mMonitor;
    boost::shared_ptr<rizivu::SimulationServer> mServer;
};

TEST_F(MonitorServerTest, RegisteringChecksArgumentsAndClasses)
{
    AddSimulationServer();
    struct Case
    {
        std::string function;
        std::vector<boost::any> arguments;
        bool result;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"registerMonitorSystem", {std::string("Foo")}, false,
         "(Core::New) unkown class 'Foo'\n"
         "ERROR: (MonitorServer) Cannot create monitor system 'Foo'\n"},
        {"registerMonitorSystem", {std::string("TestMonitorSystem"), std::string("x")}, false, ""},
        {"registerMonitorSystem", {}, false, ""},
        {"registerMonitorSystem", {7}, false, ""},
        // A class of the other kind is no monitor system.
        {"registerMonitorSystem", {std::string("TestMonitorItem")}, false,
         "ERROR: (MonitorServer) Cannot create monitor system 'TestMonitorItem'\n"},
        {"registerMonitorItem", {std::string("TestMonitorSystem")}, false,
         "ERROR: (MonitorServer) Cannot create monitor item 'TestMonitorSystem'\n"},
        // The class objects without a class behind them create nothing.
        {"registerMonitorSystem", {std::string("rizivu/MonitorSystem")}, false,
         "ERROR: (MonitorServer) Cannot create monitor system 'rizivu/MonitorSystem'\n"},
        {"registerMonitorItem", {std::string("rizivu/CustomMonitor")}, false,
         "ERROR: (MonitorServer) Cannot create monitor item 'rizivu/CustomMonitor'\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function + " with " + std::to_string(c.arguments.size()) + " arguments");
        EXPECT_EQ(IsTrue(Call(*mMonitor, c.function, c.arguments)), c.result);
        EXPECT_EQ(TakeErrors(), c.error);
    }
    // No failed call leaves a child behind.
    EXPECT_EQ(mMonitor->GetNumberOfChildren(), 0);
    // The MonitorCmdParser class object was registered in the fixture, yet New still yields null.
    EXPECT_FALSE(mCore->New("rizivu/MonitorCmdParser"));
}

TEST_F(MonitorServerTest, RegisteringTheSameClassTwiceMakesOneChild)
{
    AddSimulationServer();
    // Without a monitor system an item still registers, and both texts stay empty.
    EXPECT_TRUE(IsTrue(Call(*mMonitor, "registerMonitorItem", {std::string("TestMonitorItem")})));
    EXPECT_TRUE(IsTrue(Call(*mMonitor, "registerMonitorItem", {std::string("TestMonitorItem")})));
    // The second registration of the same class still returns true, but the debug line appears
    // only once.
    EXPECT_EQ(TakeDebug(), "(MonitorServer) Registered monitor item 'TestMonitorItem'\n");
    EXPECT_EQ(mMonitor->GetNumberOfChildren(), 1);
    // The child is named after its class, under the server's path.
    EXPECT_TRUE(mCore->Get("/sys/server/monitor/TestMonitorItem"));
    EXPECT_EQ(mMonitor->GetMonitorData(), "");
    EXPECT_EQ(mMonitor->GetMonitorHeaderInfo(), "");
    // Only one warning line is logged for the two requests above.
    EXPECT_EQ(TakeWarnings(), "WARNING: (MonitorServer) Monitor System missing.\n");
    // A message sent while no system exists is not kept; the messages check after registration
    // stays empty.
    mMonitor->ParseMonitorMessage("(dropped)");

    EXPECT_TRUE(
        IsTrue(Call(*mMonitor, "registerMonitorSystem", {std::string("TestMonitorSystem")})));
    EXPECT_TRUE(
        IsTrue(Call(*mMonitor, "registerMonitorSystem", {std::string("TestMonitorSystem")})));
    EXPECT_EQ(TakeDebug(), "(MonitorServer) Registered monitor system 'TestMonitorSystem'\n");
    EXPECT_EQ(mMonitor->GetNumberOfChildren(), 2);
    // GetMonitorSystem returns the registered child, the same object System() finds by name.
    EXPECT_EQ(mMonitor->GetMonitorSystem(), System());
    EXPECT_TRUE(System()->messages.empty());
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");
}

TEST_F(MonitorServerTest, TextsComeFromTheFirstSystemAndTheItemsInOrder)
{
    AddSimulationServer();
    ASSERT_TRUE(mMonitor->RegisterMonitorItem("TestMonitorItem"));
    ASSERT_TRUE(mMonitor->RegisterMonitorSystem("TestMonitorSystem"));
    boost::shared_ptr<TestMonitorItem> silent = Install<TestMonitorItem>(
        "TestMonitorItem", "/sys/server/monitor/silent");
    silent->silent = true;
    Install<TestMonitorItem>("TestMonitorItem", "/sys/server/monitor/last");
    boost::shared_ptr<TestMonitorSystem> second = Install<TestMonitorSystem>(
        "TestMonitorSystem", "/sys/server/monitor/second");
    second->header = "second";
    second->update = "second";

    // Items contribute in child order (TestMonitorItem, then silent, then last), and the silent
    // item adds nothing. Only the first system is asked, so "second" never appears.
    EXPECT_EQ(mMonitor->GetMonitorHeaderInfo(), "H TestMonitorItem-initial last-initial");
    EXPECT_EQ(mMonitor->GetMonitorHeaderInfo(), "H TestMonitorItem-initial last-initial");
    // The header is not cached: each request calls the system again.
    EXPECT_EQ(System()->headerCalls, 2);

    // The update is made once per cycle, whoever asks; the first request of any cycle makes it.
    NextCycle();
    EXPECT_EQ(mMonitor->GetMonitorData(), "U TestMonitorItem-now last-now");
    EXPECT_EQ(mMonitor->GetMonitorData(), "U TestMonitorItem-now last-now");
    EXPECT_EQ(System()->updateCalls, 1);
    NextCycle();
    // The text changes only after the second cycle, so the result shows the update was made again
    // for the new cycle.
    System()->update = "V";
    EXPECT_EQ(mMonitor->GetMonitorData(), "V TestMonitorItem-now last-now");
    EXPECT_EQ(System()->updateCalls, 2);

    // Built from a C string, std::string stops at the first NUL, so both the sent message and the
    // expected element are "(play)".
    mMonitor->ParseMonitorMessage("(play)\0");
    EXPECT_EQ(System()->messages, std::vector<std::string>{"(play)\0"});
    EXPECT_EQ(second->headerCalls + second->updateCalls, 0);
    EXPECT_TRUE(second->messages.empty());
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");
}

TEST_F(MonitorServerTest, WithoutSimulationServerTheUpdateIsEmptyAndNotKept)
{
    ASSERT_TRUE(mMonitor->RegisterMonitorSystem("TestMonitorSystem"));
    // Without a simulation server the update is empty and the system is not asked.
    EXPECT_EQ(mMonitor->GetMonitorData(), "");
    EXPECT_EQ(System()->updateCalls, 0);

    // Once there is one, the first request renders.
    AddSimulationServer();
    EXPECT_EQ(mMonitor->GetMonitorData(), "U");
    EXPECT_EQ(System()->updateCalls, 1);
}

TEST_F(MonitorServerTest, SimulationServerFindsOnlyAMonitorServer)
{
    AddSimulationServer();
    EXPECT_EQ(mServer->GetMonitorServer(), mMonitor);

    // The server is unlinked and released so the path is free for a plain node.
    mMonitor->Unlink();
    mMonitor.reset();
    Install<dazozoziz::Node>("dazozoziz/Node", "/sys/server/monitor");
    mServer = MakeSimulationServer();
    // The three lookups fail in this order, and the plain Node at the monitor path is not taken
    // for a monitor server.
    EXPECT_EQ(TakeErrors(), "(SimulationServer) ERROR: MonitorServer not found.\n"
                            "(SimulationServer) ERROR: GameControlServer not found.\n"
                            "(SimulationServer) ERROR: SceneServer not found.\n");
    EXPECT_FALSE(mServer->GetMonitorServer());
}

} // namespace
