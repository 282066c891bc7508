// The monitor node and the monitor logger: a new monitor gets the full state at once, every
// monitor an update per cycle and the full state again after the scene changed; messages from
// monitors reach the monitor server; the logger writes the same stream to "monitor.log".
#include "../../../support/tempdir.h"
#include "../monitorserver/testmonitor.h"
#include "networkfixture.h"
#include "testpeer.h"

#include <rizivu/monitorserver/monitorserver.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/simulationserver/monitorlogger.h>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace std::string_literals;

// The monitor server is installed before the simulation server is made, and cached lookups are
// refreshed so that monitor nodes created later can find it.
class MonitorTest : public NetworkFixture
{
protected:
    MonitorTest()
    {
        RegisterTestClass(new Class_TestMonitorSystem());
        RegisterTestClass(new Class_TestMonitorItem());
        mMonitor = Install<rizivu::MonitorServer>("rizivu/MonitorServer", "/sys/server/monitor");
        MakeServers();
        mCore->GetRoot()->UpdateCached();
        ForgetLog();
    }

    boost::shared_ptr<TestMonitorSystem> AddSystem()
    {
        // The registered system becomes a child named after its class, which is where it is
        // fetched from.
        EXPECT_TRUE(mMonitor->RegisterMonitorSystem("TestMonitorSystem"));
        ForgetLog();
        return boost::dynamic_pointer_cast<TestMonitorSystem>(
            mMonitor->GetChild("TestMonitorSystem"));
    }

    // A new simulation cycle, so that the monitor server renders its update afresh.
    void NextCycle()
    {
        boost::shared_ptr<rizivu::SimControlNode> noInput;
        mServer->Cycle(noInput);
    }

    boost::shared_ptr<rizivu::MonitorServer> mMonitor;
};

class MonitorControlTest : public MonitorTest
{
protected:
    MonitorControlTest()
    {
        mNode = AddNode<ProbeMonitorControl>("ProbeMonitorControl", "monitors");
        // Driven hook by hook here, never by the loop.
        mNode->SetTime(1e9f);
        ForgetLog();
        mPort = Start(*mNode);
    }

    boost::shared_ptr<ProbeMonitorControl> mNode;
    std::uint16_t mPort;
};

TEST_F(MonitorControlTest, WithoutMonitorSystemMonitorsGetEmptyFrames)
{
    TestPeer monitor(TestPeer::eTCP, mPort);
    ASSERT_TRUE(mNode->WaitForServerSocket(kWaitMs));
    mNode->StartCycle();
    // Without a monitor system the accept still sends a frame, four zero bytes with no payload,
    // and warns once.
    EXPECT_EQ(monitor.Receive(4, kWaitMs), "\0\0\0\0"s);
    EXPECT_EQ(TakeWarnings(), "WARNING: (MonitorServer) Monitor System missing.\n");
    // Later cycles send the same empty frame without further warnings, as the final check shows.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        NextCycle();
        mNode->EndCycle();
        EXPECT_EQ(monitor.Receive(4, kWaitMs), "\0\0\0\0"s);
    }
    EXPECT_TRUE(monitor.Silent(50));
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");
}

TEST_F(MonitorControlTest, HeaderAtAcceptUpdatesPerCycleHeaderAgainAfterTheSceneChanged)
{
    boost::shared_ptr<TestMonitorSystem> system = AddSystem();
    TestPeer monitor(TestPeer::eTCP, mPort);
    ASSERT_TRUE(mNode->WaitForServerSocket(kWaitMs));
    mNode->StartCycle();
    std::string payload;
    ASSERT_TRUE(monitor.ReceiveFrame(payload, kWaitMs));
    // The full state goes out at accept, before any cycle ends.
    EXPECT_EQ(payload, "H");

    for (int cycle = 0; cycle < 2; ++cycle)
    {
        NextCycle();
        mNode->EndCycle();
        ASSERT_TRUE(monitor.ReceiveFrame(payload, kWaitMs));
        EXPECT_EQ(payload, "U");
    }

    // Marking the scene modified makes the next update a full state again; the one after is an
    // ordinary update.
    ActiveScene()->SetModified(true);
    NextCycle();
    mNode->EndCycle();
    ASSERT_TRUE(monitor.ReceiveFrame(payload, kWaitMs));
    EXPECT_EQ(payload, "H");
    NextCycle();
    mNode->EndCycle();
    ASSERT_TRUE(monitor.ReceiveFrame(payload, kWaitMs));
    EXPECT_EQ(payload, "U");
    EXPECT_TRUE(monitor.Silent(50));
    // Two header renders: one at accept and one after the change.
    EXPECT_EQ(system->headerCalls, 2);
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");
}

TEST_F(MonitorControlTest, DepartingMonitorsMessagesStillCount)
{
    boost::shared_ptr<TestMonitorSystem> system = AddSystem();
    TestPeer monitor(TestPeer::eTCP, mPort);
    TestPeer staying(TestPeer::eTCP, mPort);
    ASSERT_TRUE(mNode->WaitForServerSocket(kWaitMs));
    mNode->StartCycle();
    ForgetLog();

    // Both commands and the close go out together, so the node reads them in the same cycles in
    // which it sees the peer leave.
    ASSERT_TRUE(monitor.Send(Frame("(kickOff)") + Frame("(pause)")));
    monitor.Close();
    // Cycles go on until the departing monitor is removed, at most 10, each waiting up to 100 ms
    // for data.
    for (int cycle = 0; cycle < 10 && mNode->mClients.size() == 2; ++cycle)
    {
        mNode->WaitForClient(1, 100);
        mNode->StartCycle();
        NextCycle();
        mNode->EndCycle();
    }
    // Both messages reach the monitor system even though their sender left, each with a trailing
    // NUL.
    EXPECT_EQ(system->messages, (std::vector<std::string>{"(kickOff)\0"s, "(pause)\0"s}));
    EXPECT_EQ(mNode->mClients.size(), 1u);
    // The one left still gets its header and updates.
    std::string payload;
    // The first frame the staying monitor reads is the header it got at accept.
    EXPECT_TRUE(staying.ReceiveFrame(payload, kWaitMs));
    EXPECT_EQ(payload, "H");
}

class MonitorLoggerTest : public MonitorTest
{
protected:
    MonitorLoggerTest()
    {
        // The working directory is switched to a temporary one because the log file is named by a
        // relative path; the destructor switches back so that later tests are unaffected.
        char previous[PATH_MAX];
        EXPECT_NE(getcwd(previous, sizeof(previous)), nullptr);
        mPrevious = previous;
        EXPECT_EQ(chdir(mDir.Root().c_str()), 0);
    }
    ~MonitorLoggerTest() override { EXPECT_EQ(chdir(mPrevious.c_str()), 0); }

    boost::shared_ptr<rizivu::MonitorLogger> AddLogger()
    {
        boost::shared_ptr<rizivu::MonitorLogger> logger =
            AddNode<rizivu::MonitorLogger>("rizivu/MonitorLogger", "logger");
        // Driven hook by hook here, never by the loop.
        logger->SetTime(1e9f);
        ForgetLog();
        return logger;
    }

    std::string LogText() const
    {
        std::ifstream file(mDir.Path("monitor.log"));
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempDir mDir;
    std::string mPrevious;
};

TEST_F(MonitorLoggerTest, WritesOneLinePerCycleIntoAFreshFile)
{
    // An old file is left in place to show that the logger starts it empty.
    mDir.Write("monitor.log", "an earlier run\n");
    boost::shared_ptr<rizivu::MonitorLogger> logger = AddLogger();
    EXPECT_EQ(LogText(), "");

    logger->EndCycle();
    NextCycle();
    logger->EndCycle();
    // Without a monitor system each end step writes an empty line.
    EXPECT_EQ(LogText(), "\n\n");

    // Once the system is added the next cycle logs an update, and the one after the scene change
    // logs the header.
    AddSystem();
    NextCycle();
    logger->EndCycle();
    ActiveScene()->SetModified(true);
    NextCycle();
    logger->EndCycle();
    EXPECT_EQ(LogText(), "\n\nU\nH\n");
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");
}

TEST_F(MonitorLoggerTest, UnwritableFileIsReportedOnce)
{
    // A directory under the log file's name makes opening it fail.
    ASSERT_EQ(mkdir(mDir.Path("monitor.log").c_str(), 0700), 0);
    boost::shared_ptr<rizivu::MonitorLogger> logger =
        AddNode<rizivu::MonitorLogger>("rizivu/MonitorLogger", "logger");
    EXPECT_EQ(TakeErrors(), "(MonitorControl) ERROR: cannot open log file 'monitor.log'\n");
    // The failed open is neither retried nor reported again on later cycles.
    logger->EndCycle();
    logger->EndCycle();
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(MonitorLoggerTest, WithoutMonitorServerNothingIsWritten)
{
    // The monitor server is removed and the simulation server rebuilt, so that the logger finds no
    // monitor server when it is created.
    mMonitor->Unlink();
    mMonitor.reset();
    mServer = MakeSimulationServer();
    ForgetLog();
    boost::shared_ptr<rizivu::MonitorLogger> logger =
        AddNode<rizivu::MonitorLogger>("rizivu/MonitorLogger", "logger");
    EXPECT_EQ(TakeErrors(), "(MonitorControl) ERROR: MonitorServer not found\n");
    logger->EndCycle();
    // No log file is created at all.
    EXPECT_FALSE(std::ifstream(mDir.Path("monitor.log")).is_open());
}

} // namespace
