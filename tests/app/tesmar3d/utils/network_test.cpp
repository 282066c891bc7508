#include "../../../support/childprocess.h"

#include <tesmar3d/utils/network.h>

#include <net/socket.h>
#include <net/tcpsocket.h>
#include <support/busylistener.h>
#include <support/fakeserver.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tesmar3d_test::BusyListener;
using tesmar3d_test::FakeServer;
using namespace std::string_literals;

const char* const kUnchanged = "unchanged";

std::string GetMessageLine(const char* error)
{
    return "(GetMessage) ERROR:  read returned error '"s + error + "' \n";
}

const char kClosedLine[] = "(GetMessage) ERROR: the server closed the connection\n";
const char kClosedInFrameLine[] =
    "(GetMessage) ERROR: the server closed the connection in the middle of a frame\n";

std::string PutMessageLine(const char* error)
{
    return "(PutMessage) ERROR:  send returned error '"s + error + "' \n";
}

// A link connected to a fresh fake server whose script the test has set.
struct Link
{
    FakeServer server;
    Network network;

    bool Connect()
    {
        network.SetHost("127.0.0.1");
        network.SetPort(server.GetPort());
        server.Start();
        return network.Init();
    }

    // Closes the link and returns what the server received.
    std::string Finish()
    {
        network.Done();
        std::string received = server.Wait();
        EXPECT_TRUE(server.Accepted());
        EXPECT_FALSE(server.TimedOut());
        return received;
    }
};

struct Received
{
    bool ok;
    std::string msg; // when not ok, msg must still hold kUnchanged
    std::string err; // stderr, exactly
};

struct ReceiveCase
{
    const char* what;
    std::function<void(FakeServer&)> script;
    std::vector<Received> calls;
    bool announce = false; // the link sends a frame first, which the server may leave unread
};

TEST(NetworkTest, ReceivesFrames)
{
    const std::string longest(Network::kMaxPayload, 'x');
    const ReceiveCase cases[] = {
        {"largest payload fills the area exactly",
         [&](FakeServer& s) { s.WriteFrame(longest); },
         {{true, longest, ""}}},
        {"one byte over",
         [](FakeServer& s) { s.Write("\x00\x00\x3F\xFD"s + std::string(16381, 'x')); },
         {{false, kUnchanged, "too long message; aborting\n"}}},
        // The length is judged before any payload byte is read: what follows the header stays
        // on the stream and the next call reads it as a frame of its own.
        {"largest length field",
         [](FakeServer& s) { s.Write("\xFF\xFF\xFF\xFF"s + FakeServer::Frame("(a)")); },
         {{false, kUnchanged, "too long message; aborting\n"}, {true, "(a)", ""}}},
        {"empty payload, nothing after it",
         [](FakeServer& s) { s.WriteFrame(""); },
         {{true, "", ""}}},
        {"header in two pieces",
         [](FakeServer& s) { s.Write("\x00"s).Pause(30).Write("\x00\x00\x03(a)"s); },
         {{true, "(a)", ""}}},
        {"text ends at the first NUL",
         [](FakeServer& s) { s.WriteFrame("(a)\0(b)"s); },
         {{true, "(a)", ""}}},
        {"two frames in one write",
         [](FakeServer& s) { s.Write(FakeServer::Frame("(a)") + FakeServer::Frame("(bc)")); },
         {{true, "(a)", ""}, {true, "(bc)", ""}}},
        {"payload in pieces",
         [](FakeServer& s)
         { s.Write("\x00\x00\x00\x07(ab"s).Pause(20).Write("c").Pause(20).Write("de)"); },
         {{true, "(abcde)", ""}}},
        {"server closes while a header is awaited",
         [](FakeServer& s) { s.WriteFrame("(a)").Close(); },
         {{true, "(a)", ""}, {false, kUnchanged, kClosedLine}}},
        {"server closes mid-header",
         [](FakeServer& s) { s.Write("\x00\x00"s).Close(); },
         {{false, kUnchanged, kClosedInFrameLine}}},
        {"server closes mid-payload",
         [](FakeServer& s) { s.Write("\x00\x00\x00\x0A(abc"s).Close(); },
         {{false, kUnchanged, kClosedInFrameLine}}},
        // Closing with the link's announcement unread resets the connection.
        {"server resets the connection",
         [](FakeServer& s) { s.Pause(500).Close(); },
         {{false, kUnchanged, GetMessageLine("Connection reset by peer")}},
         true},
    };
    for (const ReceiveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Link link;
        c.script(link.server);
        ASSERT_TRUE(link.Connect());
        ASSERT_TRUE(!c.announce || link.network.PutMessage("(scene)"));
        for (const Received& expected : c.calls)
        {
            std::string msg = kUnchanged;
            testing::internal::CaptureStderr();
            errno = ERANGE; // an earlier failure, which no line may name as the cause
            const bool ok = link.network.GetMessage(msg);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(ok, expected.ok);
            EXPECT_TRUE(msg == expected.msg) << "size " << msg.size();
            EXPECT_EQ(err, expected.err);
        }
        link.Finish();
    }
}

TEST(NetworkTest, SendsFrames)
{
    const std::string over(Network::kMaxPayload + 1, 'y');
    const struct
    {
        std::string text;
        std::string wire;
    } cases[] = {
        {"(syn)", "\x00\x00\x00\x05(syn)"s},
        {"", ""},
        // No limit on the sending side.
        {over, "\x00\x00\x3F\xFD"s + over},
    };
    for (const auto& c : cases)
    {
        Link link;
        ASSERT_TRUE(link.Connect());
        testing::internal::CaptureStderr();
        EXPECT_TRUE(link.network.PutMessage(c.text));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(link.Finish() == c.wire) << "text size " << c.text.size();
    }
}

TEST(NetworkTest, PortUsesTheLowSixteenBitsAndTheLinkIsNotRestarted)
{
    Link link;
    link.server.Read(7);
    link.network.SetHost("127.0.0.1");
    link.network.SetPort(65536 + link.server.GetPort());
    link.server.Start();
    ASSERT_TRUE(link.network.Init());
    EXPECT_TRUE(link.network.WasConnected());
    EXPECT_TRUE(link.network.PutMessage("(x)"));
    EXPECT_EQ(link.Finish(), "\x00\x00\x00\x03(x)"s);

    EXPECT_FALSE(link.network.SelectInput());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(link.network.Init());
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("failed to bind socket with '", 0), 0u);
    EXPECT_TRUE(link.network.WasConnected());
}

TEST(NetworkTest, RefusedConnectionClosesTheLink)
{
    // Bound but not listening: a loopback port that refuses for certain.
    dado::net::TCPSocket unused(dado::net::Addr(0, INADDR_LOOPBACK));
    const int port = unused.getName().getPort();
    ASSERT_NE(port, 0);

    Network network;
    network.SetPort(port);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(network.Init());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "connection failed with: 'Connection refused'\n");
    EXPECT_FALSE(network.WasConnected());
    EXPECT_FALSE(network.SelectInput());

    std::string msg = kUnchanged;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(network.PutMessage("x"));
    EXPECT_FALSE(network.GetMessage(msg));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              PutMessageLine("Bad file descriptor") + GetMessageLine("Bad file descriptor"));
    EXPECT_EQ(msg, kUnchanged);
    EXPECT_FALSE(network.WasConnected());
}

TEST(NetworkTest, UnresolvableHost)
{
    Network network;
    network.SetHost("no such host");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(network.Init());
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "connection failed with: 'host name \"no such host\" did not resolve (Unknown host)'\n");
    EXPECT_FALSE(network.WasConnected());
    EXPECT_FALSE(network.SelectInput());
}

TEST(NetworkTest, SendingToAServerThatHasGoneFailsWithoutKillingTheProcess)
{
    // SIGPIPE keeps its default action: a send that raised it would end this binary.
    Link link;
    link.server.Close();
    ASSERT_TRUE(link.Connect());
    link.server.Wait();

    // The first send only provokes the peer's reset, which a loaded machine delivers late: retry
    // for a bounded time rather than a fixed number of times.
    testing::internal::CaptureStderr();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool sent = link.network.PutMessage("(syn)");
    while (sent && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sent = link.network.PutMessage("(syn)");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sent);
    EXPECT_TRUE(err == PutMessageLine("Broken pipe") ||
                err == PutMessageLine("Connection reset by peer"))
        << err;
}

// No signal breaks the wait here: so it goes when SIGINT is handled between two waits.
TEST(NetworkTest, QuitRequestEndsAWaitQuietly)
{
    const struct
    {
        const char* what;
        std::string sent; // all the server writes before it falls silent
    } cases[] = {
        {"waiting for a header", ""},
        {"waiting for the rest of the header", "\x00\x00"s},
        {"waiting for the rest of the payload", "\x00\x00\x00\x05(a"s},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Link link;
        link.server.Write(c.sent);
        std::atomic<bool> quit(false);
        link.network.SetQuitQuery([&quit] { return quit.load(); });
        ASSERT_TRUE(link.Connect());
        if (!c.sent.empty())
        {
            // The bytes leave in one segment: once any is readable, the wait that the request
            // ends is the one for the rest of the frame.
            ASSERT_TRUE(link.network.SelectInput());
        }

        std::thread requester(
            [&quit]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                quit = true;
            });
        std::string msg = kUnchanged;
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = link.network.GetMessage(msg);
        const auto waited = std::chrono::steady_clock::now() - start;
        requester.join();
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, kUnchanged);
        EXPECT_EQ(err, "");
        EXPECT_LT(waited, std::chrono::seconds(1));
        link.Finish();
    }
}

extern "C" void CatchSignal(int) {}

// Catches the signal, without SA_RESTART, as the running program catches the interpreter's
// signals, for as long as the object lives.
class CaughtSignal
{
public:
    explicit CaughtSignal(int signal) : mSignal(signal)
    {
        struct sigaction handler = {};
        handler.sa_handler = CatchSignal;
        sigemptyset(&handler.sa_mask);
        mInstalled = sigaction(mSignal, &handler, &mPrevious) == 0;
    }
    ~CaughtSignal()
    {
        if (mInstalled)
        {
            sigaction(mSignal, &mPrevious, nullptr);
        }
    }
    CaughtSignal(const CaughtSignal&) = delete;
    CaughtSignal& operator=(const CaughtSignal&) = delete;
    bool Installed() const { return mInstalled; }

private:
    int mSignal;
    struct sigaction mPrevious = {};
    bool mInstalled = false;
};

// The running program catches signals that do not end it (the interpreter's SIGCHLD and
// SIGVTALRM): the frame still arrives whole.
TEST(NetworkTest, SignalWithoutQuitRequestResumesTheWait)
{
    const CaughtSignal caught(SIGCHLD);
    ASSERT_TRUE(caught.Installed());

    const ReceiveCase cases[] = {
        {"waiting for a header",
         [](FakeServer& s) { s.Pause(200).WriteFrame("(ab)"); },
         {{true, "(ab)", ""}}},
        {"waiting for the rest of the payload",
         [](FakeServer& s) { s.Write("\x00\x00\x00\x04(a"s).Pause(200).Write("b)"); },
         {{true, "(ab)", ""}}},
    };
    for (const ReceiveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Link link;
        c.script(link.server);
        link.network.SetQuitQuery([] { return false; });
        ASSERT_TRUE(link.Connect());

        // Signal this thread until the receive returns, so that signals land inside the waits.
        const pthread_t receiver = pthread_self();
        std::atomic<bool> returned(false);
        std::thread interrupter(
            [&]
            {
                for (int i = 0; i < 1000 && !returned; ++i)
                {
                    pthread_kill(receiver, SIGCHLD);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        std::string msg = kUnchanged;
        testing::internal::CaptureStderr();
        const bool ok = link.network.GetMessage(msg);
        returned = true;
        interrupter.join();
        const std::string err = testing::internal::GetCapturedStderr();

        const Received& expected = c.calls.front();
        EXPECT_EQ(ok, expected.ok);
        EXPECT_EQ(msg, expected.msg);
        EXPECT_EQ(err, expected.err);
        link.Finish();
    }
}

// A busy server keeps the connect waiting. The caught signal breaks off the call, not the
// attempt, whose own outcome counts; only the quit request ends the wait early.
TEST(NetworkTest, SignalDuringTheConnectLeavesTheAttemptGoing)
{
    const CaughtSignal caught(SIGCHLD);
    ASSERT_TRUE(caught.Installed());

    const std::chrono::seconds limit(10);
    const struct
    {
        const char* what;
        std::function<void(BusyListener&, std::atomic<bool>& quit)> afterSignal;
        bool connected;
        std::string err;
    } cases[] = {
        {"the server makes room", [](BusyListener& s, std::atomic<bool>&) { s.MakeRoom(); }, true,
         ""},
        {"the server stops listening", [](BusyListener& s, std::atomic<bool>&) { s.Close(); },
         false, "connection failed with: 'Connection refused'\n"},
        {"the run is to end", [](BusyListener&, std::atomic<bool>& quit) { quit = true; }, false,
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BusyListener server;
        Network network;
        network.SetPort(server.GetPort());
        std::atomic<bool> quit(false);
        network.SetQuitQuery([&quit] { return quit.load(); });

        const pthread_t connecting = pthread_self();
        bool seen = false;
        std::thread interrupter(
            [&]
            {
                seen = server.WaitForConnectingClient(limit);
                if (!seen)
                {
                    server.Close(); // lets the connect end, so the test fails instead of hanging
                    return;
                }
                pthread_kill(connecting, SIGCHLD);
                c.afterSignal(server, quit);
            });
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = network.Init();
        const auto waited = std::chrono::steady_clock::now() - start;
        interrupter.join();
        const std::string err = testing::internal::GetCapturedStderr();

        ASSERT_TRUE(seen);
        EXPECT_EQ(ok, c.connected);
        EXPECT_EQ(network.WasConnected(), c.connected);
        EXPECT_EQ(err, c.err);
        if (quit)
        {
            // The server never makes room: only the request can have ended the wait.
            EXPECT_LT(waited, std::chrono::seconds(1));
        }
        if (ok)
        {
            ASSERT_TRUE(server.AcceptClient(limit));
            EXPECT_TRUE(network.PutMessage("(a)"));
            EXPECT_EQ(server.Receive(7, limit), "\x00\x00\x00\x03(a)"s);
        }
        else
        {
            EXPECT_FALSE(network.SelectInput()); // closed
        }
    }
}

// The program's SIGINT handler may run just before the connect, when no signal is left to break
// it off: the request alone must end the attempt, or the busy server keeps the run for minutes.
TEST(NetworkTest, QuitRequestEndsTheConnectQuietly)
{
    const struct
    {
        const char* what;
        int unsetLooks; // looks at the quit request that find it unset
    } cases[] = {
        {"the run is to end already", 0},
        {"the request comes just after the link looked", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BusyListener server;
        Network network;
        network.SetPort(server.GetPort());
        int looks = 0;
        network.SetQuitQuery([&looks, &c] { return looks++ >= c.unsetLooks; });

        // A connect that ignores the request would wait out the system's retries: refusing the
        // next one bounds the test, which then fails on the message and the time taken.
        std::atomic<bool> returned(false);
        std::thread guard(
            [&]
            {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                while (!returned && std::chrono::steady_clock::now() < deadline)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                if (!returned)
                {
                    server.Close();
                }
            });
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = network.Init();
        const auto waited = std::chrono::steady_clock::now() - start;
        returned = true;
        guard.join();
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_FALSE(ok);
        EXPECT_FALSE(network.WasConnected());
        EXPECT_EQ(err, "");
        EXPECT_LT(waited, std::chrono::seconds(1));
        EXPECT_FALSE(network.SelectInput()); // closed
    }
}

} // namespace

TEST(NetworkTest, WaitsOnADescriptorBeyondTheSelectRange)
{
    const int kNoRoom = 2;
    const ChildOutcome outcome = RunInChild(
        []
        {
            rlimit limit = {};
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < FD_SETSIZE + 64)
            {
                return kNoRoom;
            }
            // Taken descriptors push the link's socket, which exists from the link's creation on,
            // above the range. They are opened, not duplicated from a standard stream, which a
            // test runner may have closed.
            for (int fd = 0; fd < FD_SETSIZE + 16;)
            {
                fd = open("/dev/null", O_RDONLY);
                if (fd < 0)
                {
                    return kNoRoom;
                }
            }
            Link link;
            link.server.WriteFrame("(a)");
            std::string msg;
            const bool ok = link.Connect() && link.network.SelectInput() &&
                            link.network.GetMessage(msg) && msg == "(a)";
            link.Finish();
            return ok ? 0 : 1;
        });
    if (outcome.ExitedWith(kNoRoom))
    {
        GTEST_SKIP() << "the descriptor limit cannot be raised beyond FD_SETSIZE";
    }
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
}
