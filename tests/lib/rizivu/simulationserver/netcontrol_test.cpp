// The network node on the loopback address: set-up and its failures, TCP and UDP clients from
// accept to removal, the bounds on what one peer may cost (frame size, unread bytes, send time,
// reads per cycle), and descriptors above the old select limit.
#include "networkfixture.h"
#include "testpeer.h"
#include "watchdog.h"

#include <rizivu/simulationserver/simulationserver.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::string_literals;

// Each test builds the servers and adds probe network nodes; the helpers build the exact log lines
// the node writes on accept, close and drop.
class NetControlTest : public NetworkFixture
{
protected:
    NetControlTest() { MakeServers(); }

    boost::shared_ptr<ProbeNetControl> AddProbe(const std::string& name = "net")
    {
        boost::shared_ptr<ProbeNetControl> node =
            AddNode<ProbeNetControl>("ProbeNetControl", name);
        ForgetLog();
        return node;
    }

    // Accepts the connections pending now; the node's accepted lines are forgotten.
    void Accept(ProbeNetControl& node, std::size_t clients)
    {
        // Waits until the listening socket is readable, then one cycle accepts everything pending;
        // the count check catches a connection not yet seen.
        ASSERT_TRUE(node.WaitForServerSocket(kWaitMs));
        node.StartCycle();
        ASSERT_EQ(node.mClients.size(), clients);
        ForgetLog();
    }

    // Reads until a message from the peer at port arrives; false after cycles cycles.
    std::vector<std::string> ReadUntilMessage(ProbeNetControl& node, std::uint16_t port,
                                              int cycles)
    {
        std::vector<std::string> messages;
        // The loop stops at the first cycle that yields any message, or after cycles cycles.
        for (int cycle = 0; cycle < cycles && messages.empty(); ++cycle)
        {
            // Waits on whichever client comes first in the map, for up to 100 ms, so a quiet cycle
            // still ends.
            node.WaitForClient(node.mClients.begin()->second->id, 100);
            node.StartCycle();
            messages = node.ExtractFrom(port);
        }
        return messages;
    }

    std::string Accepted(const std::string& kind, std::uint16_t port, int id) const
    {
        return "(NetControl) 'net' accepted a " + kind + " connection from '" + Peer(port) +
               "' id " + std::to_string(id) + "\n";
    }
    std::string Closing(const std::string& kind, std::uint16_t port, int id) const
    {
        return "(NetControl) 'net' closing a " + kind + " connection from '" + Peer(port) +
               "' id " + std::to_string(id) + "\n";
    }
    std::string Dropping(std::uint16_t port, int id, const std::string& reason) const
    {
        return "(NetControl) ERROR: 'net' dropping a TCP connection from '" + Peer(port) +
               "' id " + std::to_string(id) + ": " + reason + "\n";
    }
};

TEST_F(NetControlTest, ScriptFunctionsSetTypeAndPort)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    struct Case
    {
        std::vector<boost::any> arguments;
        bool result;
        int port;
    };
    // 70000 keeps only its low 16 bits, 70000 - 65536 = 4464, and the rejected calls after it
    // leave that port in place; a text argument is read as a number.
    const std::vector<Case> cases = {
        {{70000}, true, 4464}, // the low 16 bits
        {{}, false, 4464},
        {{3100, 3200}, false, 4464},
        {{std::string("3300")}, true, 3300},
        {{65535}, true, 65535},
    };
    for (const Case& c : cases)
    {
        // The cases share one node and each depends on the ones before, so the trace names the
        // failing case.
        SCOPED_TRACE(testing::Message() << c.arguments.size() << " arguments, port " << c.port);
        EXPECT_EQ(IsTrue(Call(*node, "setServerPort", c.arguments)), c.result);
        int port = 0;
        ASSERT_TRUE(Call(*node, "getServerPort", {}).GetInt(port));
        EXPECT_EQ(port, c.port);
    }

    // setServerTypeUDP takes an extra argument and still answers true.
    EXPECT_TRUE(IsTrue(Call(*node, "setServerTypeUDP", {1})));
    EXPECT_EQ(node->GetServerType(), rizivu::NetControl::ST_UDP);
    EXPECT_TRUE(IsTrue(Call(*node, "setServerTypeTCP", {})));
    EXPECT_EQ(node->GetServerType(), rizivu::NetControl::ST_TCP);

    int port = -1;
    // The agent and monitor node classes come with their default ports, 3100 and 3200.
    ASSERT_TRUE(Call(*AddNode<rizivu::AgentControl>("rizivu/AgentControl", "agents"),
                     "getServerPort", {})
                    .GetInt(port));
    EXPECT_EQ(port, 3100);
    ASSERT_TRUE(Call(*AddNode<rizivu::MonitorControl>("rizivu/MonitorControl", "monitors"),
                     "getServerPort", {})
                    .GetInt(port));
    EXPECT_EQ(port, 3200);
}

TEST_F(NetControlTest, PlainNodeWithoutPortServesNothing)
{
    boost::shared_ptr<rizivu::NetControl> node =
        AddNode<rizivu::NetControl>("rizivu/NetControl", "net");
    ForgetLog();
    // With no port set the set-up fails with one error, and every later call stays silent.
    node->InitSimulation();
    EXPECT_EQ(TakeErrors(), "(NetControl) ERROR: local port has no been set in 'NetControl'\n");
    node->StartCycle();
    node->EndCycle();
    node->DoneSimulation();
    EXPECT_EQ(TakeNormal() + TakeErrors() + TakeWarnings(), "");
}

TEST_F(NetControlTest, UnknownSocketTypeServesNothing)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    // Seven is none of the socket types, so no server socket is made.
    node->SetServerType(static_cast<rizivu::NetControl::ESocketType>(7));
    const std::uint16_t port = FreePort();
    node->SetServerPort(port);
    // The unknown-type error goes to standard error, not to the log, so it is captured there.
    testing::internal::CaptureStderr();
    node->InitSimulation();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "(NetControl) ERROR: unknown socket type 7\n");
    // The set-up line is still logged first, naming the type as unknown.
    EXPECT_EQ(TakeNormal(), "(NetControl) 'net' setting up a server on (unknown socket type):" +
                                std::to_string(port) + "\n");
    EXPECT_FALSE(node->mSocket);
    node->StartCycle();
    node->EndCycle();
    node->DoneSimulation();
    EXPECT_EQ(TakeNormal() + TakeErrors(), "");
}

TEST_F(NetControlTest, PortInUseFailsTheSetUp)
{
    // A socket bound to port 0 gets a free port from the system, read back with getsockname, and
    // holds it while the node tries to bind it.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof(addr);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &size), 0);

    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    node->SetServerPort(ntohs(addr.sin_port));
    node->InitSimulation();
    // The bind failure leaves the node without a socket; the cycle and shut-down after it must
    // still work.
    EXPECT_EQ(TakeErrors(), "(NetControl) failed to bind socket with 'Address already in use'\n");
    EXPECT_FALSE(node->mSocket);
    node->StartCycle();
    node->DoneSimulation();
    close(holder);
}

TEST_F(NetControlTest, TcpClientsComeAndGo)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    const std::uint16_t port = Start(*node);

    TestPeer first(TestPeer::eTCP, port);
    TestPeer second(TestPeer::eTCP, port);
    // Data sent before the accept is not lost.
    ASSERT_TRUE(first.Send(Frame("early")));
    ASSERT_TRUE(node->WaitForServerSocket(kWaitMs));
    node->StartCycle();
    // Clients get ids in accept order, starting at 1.
    EXPECT_EQ(TakeNormal(), Accepted("TCP", first.GetLocalPort(), 1) +
                                Accepted("TCP", second.GetLocalPort(), 2));
    EXPECT_EQ(node->events, (std::vector<std::string>{"connect 1", "connect 2"}));
    // Accepted after the read: the bytes wait for the next cycle.
    EXPECT_EQ(node->Unread(first.GetLocalPort()), 0u);
    node->EndCycle();

    // Waits for readable data on client 1 before the cycle that reads it.
    ASSERT_TRUE(node->WaitForClient(1, kWaitMs));
    node->StartCycle();
    // Extracted messages carry a trailing NUL after the payload.
    EXPECT_EQ(node->ExtractFrom(first.GetLocalPort()), std::vector<std::string>{"early\0"s});
    node->EndCycle();

    // A peer that leaves is reported when read and removed at the end of the same cycle.
    const std::uint16_t secondPort = second.GetLocalPort();
    second.Close();
    ASSERT_TRUE(node->WaitForClient(2, kWaitMs));
    node->events.clear();
    node->StartCycle();
    const std::string errors = TakeErrors();
    // The error is reported at read time, while the node's events stay empty until the end of the
    // cycle.
    EXPECT_EQ(errors.rfind("(NetControl) ERROR: 'net' recv returned error on a client socket '", 0),
              0u)
        << errors;
    // The message ends with a quote, a space and a newline.
    EXPECT_EQ(errors.substr(errors.size() - 3), "' \n");
    EXPECT_TRUE(node->events.empty());
    node->EndCycle();
    EXPECT_EQ(node->events, std::vector<std::string>{"disconnect 2"});
    EXPECT_EQ(TakeNormal(), Closing("TCP", secondPort, 2));
    EXPECT_EQ(node->mClients.size(), 1u);

    // Ids are never given twice.
    TestPeer third(TestPeer::eTCP, port);
    ASSERT_TRUE(node->WaitForServerSocket(kWaitMs));
    node->StartCycle();
    EXPECT_EQ(TakeNormal(), Accepted("TCP", third.GetLocalPort(), 3));

    // Answers go out unchanged.
    node->SendClientMessage(node->FindClient(3), Frame("hello"));
    std::string payload;
    EXPECT_TRUE(third.ReceiveFrame(payload, kWaitMs));
    EXPECT_EQ(payload, "hello");

    node->events.clear();
    node->DoneSimulation();
    // The expected close lines are built from the lower port first; ids 1 and 3 add up to 4, which
    // gives the other id.
    const std::uint16_t low = std::min(first.GetLocalPort(), third.GetLocalPort());
    const std::uint16_t high = std::max(first.GetLocalPort(), third.GetLocalPort());
    const int lowId = low == first.GetLocalPort() ? 1 : 3;
    EXPECT_EQ(TakeNormal(), Closing("TCP", low, lowId) + Closing("TCP", high, 4 - lowId) +
                                "(NetControl) 'net' closed server socket TCP:" +
                                std::to_string(port) + "\n");
    EXPECT_EQ(node->events.size(), 2u);
    // Shut-down leaves no per-client buffers behind.
    EXPECT_TRUE(node->mBuffers.empty());
    EXPECT_TRUE(first.WaitClosed(kWaitMs));
    EXPECT_TRUE(third.WaitClosed(kWaitMs));
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");
}

TEST_F(NetControlTest, UdpDatagramsFromOneAddressFormOneStream)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    ASSERT_TRUE(IsTrue(Call(*node, "setServerTypeUDP", {})));
    const std::uint16_t port = Start(*node, "UDP");
    TestPeer peer(TestPeer::eUDP, port);
    const std::uint16_t peerPort = peer.GetLocalPort();

    // A header for 5 bytes with only 2 behind it, so nothing can be extracted yet.
    ASSERT_TRUE(peer.Send(Header(5) + "ab"));
    ASSERT_TRUE(node->WaitForServerSocket(kWaitMs));
    node->StartCycle();
    EXPECT_EQ(TakeNormal(), Accepted("UDP", peerPort, 1));
    EXPECT_TRUE(node->ExtractFrom(peerPort).empty());

    ASSERT_TRUE(peer.Send("cde"));
    ASSERT_TRUE(node->WaitForServerSocket(kWaitMs));
    node->StartCycle();
    // The next datagram from the same address completes the frame: "ab" and "cde" give "abcde".
    EXPECT_EQ(node->ExtractFrom(peerPort), std::vector<std::string>{"abcde\0"s});
    node->SendClientMessage(node->FindClient(1), Frame("reply"));
    // A 5-byte payload plus its 4-byte header makes the 9 bytes read.
    EXPECT_EQ(peer.Receive(9, kWaitMs), Frame("reply"));

    // A peer that goes silent is removed, with what it left unfinished.
    ASSERT_TRUE(peer.Send(Header(9) + "par"));
    ASSERT_TRUE(node->WaitForServerSocket(kWaitMs));
    node->StartCycle();
    // With a 1 ms timeout and a 5 ms pause, the end of the cycle finds the peer idle and removes
    // it.
    node->SetClientIdleTimeout(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    node->EndCycle();
    EXPECT_EQ(TakeNormal(), Closing("UDP", peerPort, 1));
    EXPECT_TRUE(node->mBuffers.empty());

    // When it speaks again it is a new client that starts afresh.
    node->SetClientIdleTimeout(std::chrono::seconds(30));
    // A header for 2 bytes followed by "xy"; the old partial "par" is gone, so this frame is whole
    // on its own.
    ASSERT_TRUE(peer.Send("\x00\x00\x00\x02xy"s));
    ASSERT_TRUE(node->WaitForServerSocket(kWaitMs));
    node->StartCycle();
    EXPECT_EQ(TakeNormal(), Accepted("UDP", peerPort, 2));
    EXPECT_EQ(node->ExtractFrom(peerPort), std::vector<std::string>{"xy\0"s});
    node->EndCycle();
    EXPECT_EQ(node->mClients.size(), 1u);
    EXPECT_EQ(TakeErrors() + TakeWarnings(), "");
}

TEST_F(NetControlTest, OversizedFrameDropsThePeerAndABoundedOneArrivesWhole)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    const std::uint16_t port = Start(*node);
    TestPeer bad(TestPeer::eTCP, port);
    TestPeer good(TestPeer::eTCP, port);
    Accept(*node, 2);

    // One byte over the 1048576-byte bound is enough to drop the peer, before any payload is read.
    ASSERT_TRUE(bad.Send(Header(1048577) + "x"));
    ASSERT_TRUE(node->WaitForClient(1, kWaitMs));
    node->StartCycle();
    EXPECT_EQ(TakeErrors(),
              Dropping(bad.GetLocalPort(), 1, "frame of 1048577 bytes exceeds 1048576"));
    // The dropped peer's buffer is emptied at once; the close and its log line follow at the end
    // of the cycle.
    EXPECT_EQ(node->Unread(bad.GetLocalPort()), 0u);
    node->EndCycle();
    EXPECT_EQ(TakeNormal(), Closing("TCP", bad.GetLocalPort(), 1));
    EXPECT_TRUE(bad.WaitClosed(kWaitMs));

    // At 64 KiB per cycle the largest frame takes a few cycles, and the writer must wait.
    const std::string largest(1048576, 'z');
    // The 1048576 payload bytes plus the 4-byte header need 17 reads of 65536 bytes, well within
    // the 200-cycle cap.
    std::thread writer([&good, &largest]() { good.Send(Frame(largest)); });
    const std::vector<std::string> messages = ReadUntilMessage(*node, good.GetLocalPort(), 200);
    writer.join();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], largest + "\0"s);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(NetControlTest, PeerWithTooMuchUnreadIsDropped)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    const std::uint16_t port = Start(*node);
    TestPeer flood(TestPeer::eTCP, port);
    Accept(*node, 1);

    // Valid frames that nobody takes: the bytes pile up until the bound.
    std::thread writer(
        [&flood]()
        {
            const std::string frame = Frame(std::string(1000000, 'f'));
            // Three frames of 1000004 bytes, 3000012 in all, exceed the 2097152-byte bound; the
            // loop stops early once a send fails after the drop.
            for (int i = 0; i < 3 && flood.Send(frame); ++i)
            {
            }
        });
    // Runs until the peer is dropped, at most 400 cycles, checking the unread bytes against the
    // bound on every cycle.
    for (int cycle = 0; cycle < 400 && node->mClients.size() == 1; ++cycle)
    {
        node->WaitForClient(1, 100);
        node->StartCycle();
        EXPECT_LE(node->Unread(flood.GetLocalPort()), rizivu::NetControl::kMaxUnreadBytes);
        node->EndCycle();
    }
    EXPECT_EQ(TakeErrors(), Dropping(flood.GetLocalPort(), 1, "more than 2097152 bytes unread"));
    EXPECT_TRUE(node->mClients.empty());
    // Closing the peer frees the writer's blocked send before the join.
    flood.Close();
    writer.join();
}

TEST_F(NetControlTest, PeerThatDoesNotReadCannotHoldUpTheLoop)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    const std::uint16_t port = Start(*node);
    TestPeer stalled(TestPeer::eTCP, port, 4096);
    TestPeer reader(TestPeer::eTCP, port);
    Accept(*node, 2);

    {
        Watchdog watchdog("a send to a peer that does not read", std::chrono::seconds(20));
        // A peer that never reads cannot take 8 MiB, so the send gives up after 100 ms and drops
        // the peer.
        node->SendClientMessage(node->FindClient(1), Frame(std::string(8 * 1024 * 1024, 's')));
        // Dropped: nothing more is sent to it, and nothing waits.
        node->SendClientMessage(node->FindClient(1), Frame("more"));
    }
    EXPECT_EQ(TakeErrors(),
              Dropping(stalled.GetLocalPort(), 1, "send not finished in 100 ms"));

    // The other client keeps being served after the drop.
    node->SendClientMessage(node->FindClient(2), Frame("still served"));
    std::string payload;
    EXPECT_TRUE(reader.ReceiveFrame(payload, kWaitMs));
    EXPECT_EQ(payload, "still served");

    node->EndCycle();
    EXPECT_EQ(TakeNormal(), Closing("TCP", stalled.GetLocalPort(), 1));
    // The disconnect event for the dropped peer comes only at the end of the cycle.
    EXPECT_EQ(node->events, (std::vector<std::string>{"connect 1", "connect 2", "disconnect 1"}));
}

TEST_F(NetControlTest, BusyPeerIsReadOncePerCycleAndOthersKeepTheirTurn)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    const std::uint16_t port = Start(*node);
    TestPeer busy(TestPeer::eTCP, port);
    TestPeer quiet(TestPeer::eTCP, port);
    Accept(*node, 2);

    std::atomic<bool> stop(false);
    // The writer keeps the busy peer's socket full with 1004-byte frames; a failed non-blocking
    // send waits 1 ms and tries again.
    std::thread writer(
        [&busy, &stop]()
        {
            const std::string frame = Frame(std::string(1000, 'b'));
            while (!stop)
            {
                if (send(busy.GetFD(), frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL) <
                    0)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        });

    const std::uint16_t busyPort = busy.GetLocalPort();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        node->WaitForClient(1, kWaitMs);
        const std::size_t before = node->Unread(busyPort);
        node->StartCycle();
        // Each cycle takes at most 65536 bytes from the busy peer, however much is waiting.
        EXPECT_LE(node->Unread(busyPort) - before, 65536u) << "cycle " << cycle;
        // Extracting keeps the busy peer's buffer from growing towards the unread bound.
        node->ExtractFrom(busyPort);
    }

    ASSERT_TRUE(quiet.Send(Frame("my turn")));
    std::vector<std::string> messages;
    // The quiet peer's frame must arrive within two cycles while the busy peer is still writing.
    for (int cycle = 0; cycle < 2 && messages.empty(); ++cycle)
    {
        node->WaitForClient(2, kWaitMs);
        node->StartCycle();
        messages = node->ExtractFrom(quiet.GetLocalPort());
        node->ExtractFrom(busyPort);
    }
    stop = true;
    writer.join();
    EXPECT_EQ(messages, std::vector<std::string>{"my turn\0"s});
    EXPECT_EQ(TakeErrors(), "");
}

// Descriptors of 1024 and above are beyond what select could watch.
TEST_F(NetControlTest, HighDescriptorsAreServedLikeAnyOther)
{
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const rlim_t wanted = 2048;
    // A hard limit below 2048 cannot be raised that far, so the test is skipped; an unlimited one
    // can.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < wanted)
    {
        GTEST_SKIP() << "the hard descriptor limit is " << saved.rlim_max;
    }
    rlimit raised = saved;
    raised.rlim_cur = std::max<rlim_t>(saved.rlim_cur, wanted);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
    std::vector<int> held;
    // Holds descriptors on /dev/null until one reaches 1030, so the sockets made next get numbers
    // of 1024 or more.
    while (held.empty() || held.back() < 1030)
    {
        const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        held.push_back(fd);
    }

    {
        boost::shared_ptr<ProbeNetControl> node = AddProbe();
        const std::uint16_t port = Start(*node);
        ASSERT_TRUE(node->mSocket);
        EXPECT_GE(node->mSocket->getFD(), 1024);
        TestPeer first(TestPeer::eTCP, port);
        TestPeer second(TestPeer::eTCP, port);
        Accept(*node, 2);
        for (const auto& entry : node->mClients)
        {
            EXPECT_GE(entry.second->socket->getFD(), 1024);
        }

        ASSERT_TRUE(first.Send(Frame("one")));
        ASSERT_TRUE(second.Send(Frame("two")));
        std::vector<std::string> messages;
        // Reads both peers until both messages are in, at most 50 cycles.
        for (int cycle = 0; cycle < 50 && messages.size() < 2; ++cycle)
        {
            node->WaitForClient(1, 100);
            node->WaitForClient(2, 100);
            node->StartCycle();
            for (const std::vector<std::string>& got :
                 {node->ExtractFrom(first.GetLocalPort()), node->ExtractFrom(second.GetLocalPort())})
            {
                messages.insert(messages.end(), got.begin(), got.end());
            }
        }
        // Sorted because the two peers' messages may arrive in either order.
        std::sort(messages.begin(), messages.end());
        EXPECT_EQ(messages, (std::vector<std::string>{"one\0"s, "two\0"s}));

        node->SendClientMessage(node->FindClient(1), Frame("back"));
        std::string payload;
        EXPECT_TRUE(first.ReceiveFrame(payload, kWaitMs));
        EXPECT_EQ(payload, "back");
        node->DoneSimulation();
    }

    // The held descriptors and the old limit are restored for later tests.
    for (int fd : held)
    {
        close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(NetControlTest, UnknownAddressesAreReported)
{
    boost::shared_ptr<ProbeNetControl> node = AddProbe();
    const dado::net::Addr nobody(4242, 0x7F000001u);
    // Sending to an address with no client logs one error.
    node->SendClientMessage(nobody, Frame("x"));
    EXPECT_EQ(TakeErrors(),
              "(NetControl::SendMessage) ERROR: unknown client address '127.0.0.1:4242'\n");
    // Removing such an address logs a warning rather than an error.
    node->RemoveClient(nobody);
    EXPECT_EQ(TakeWarnings(),
              "(NetControl) 'net' RemoveClient called with an unknown client address\n");
    // A client pointer that is empty is no client.
    node->SendClientMessage(boost::shared_ptr<rizivu::NetControl::Client>(), Frame("x"));
    EXPECT_EQ(TakeErrors(), "");
}

// The one test on the nodes' default ports; skipped where another program holds them.
TEST_F(NetControlTest, AgentAndMonitorNodesListenOnTheirDefaultPorts)
{
    struct Case
    {
        std::string className;
        std::uint16_t port;
    };
    for (const Case& c : {Case{"ProbeAgentControl", 3100}, Case{"ProbeMonitorControl", 3200}})
    {
        SCOPED_TRACE(c.className);
        boost::shared_ptr<rizivu::NetControl> node =
            AddNode<rizivu::NetControl>(c.className, "node");
        ForgetLog();
        node->InitSimulation();
        const std::string errors = TakeErrors();
        // A case whose default port is held by another program is skipped.
        if (errors.find("Address already in use") != std::string::npos)
        {
            node->DoneSimulation();
            ForgetLog();
            continue;
        }
        EXPECT_EQ(errors, "");
        EXPECT_EQ(TakeNormal(), "(NetControl) 'node' setting up a server on TCP:" +
                                    std::to_string(c.port) + "\n");
        // A connection to the default port must open.
        TestPeer peer(TestPeer::eTCP, c.port);
        EXPECT_TRUE(peer.IsOpen());
        node->DoneSimulation();
        ForgetLog();
    }
}

} // namespace
