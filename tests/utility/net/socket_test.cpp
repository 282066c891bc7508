/*
 * Tests the socket wrappers against the kernel, using real loopback sockets on ports the kernel
 * picks. A closed socket must fail every call without a system call: setters report EPERM and I/O
 * calls report EBADF. Copies of a socket share one descriptor, and only the last copy to close
 * releases it. Option setters are checked by reading the flags back with fcntl or getsockopt.
 * Accept and receive write peer addresses into Addr objects, and stream and datagram transfers
 * cover timed, checked and unchecked calls.
 */
#include <net/addr.h>
#include <net/socket.h>
#include <net/tcpsocket.h>
#include <net/udpsocket.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using dado::net::Addr;
using dado::net::Socket;
using dado::net::TCPSocket;
using dado::net::UDPSocket;

// Port 0 makes the kernel choose a free port at bind, so tests never clash over a fixed port. The
// host is given in host byte order, as Addr expects.
Addr loopback()
{
    return Addr(0, INADDR_LOOPBACK);
}

// F_GETFD fails on a number that is not allocated in this process. This checks the kernel's view
// of the descriptor, whatever the wrapper believes.
bool isOpenFD(int fd)
{
    return fcntl(fd, F_GETFD) != -1;
}

// A listening socket, a client connected to it and the accepted server end.
struct Connection
{
    // Members are built in declaration order, so the listener is bound before the constructor body
    // runs.
    TCPSocket listener{loopback()};
    TCPSocket client;
    std::unique_ptr<TCPSocket> server;

    // Failures here are only recorded and do not stop the constructor, so each test checks server
    // before it uses it. A backlog of 1 holds the single pending client, and the loopback connect
    // completes before accept is called.
    Connection()
    {
        EXPECT_TRUE(listener.listen(1));
        EXPECT_TRUE(client.connect(listener.getName()));
        // A fresh Addr is used because accept writes into the implementation it shares with its
        // copies.
        Addr peer(0, Addr::ANY);
        server = listener.accept(peer);
        EXPECT_TRUE(server);
    }
};

TEST(SocketTest, NotOpenSocketFailsWithoutTouchingADescriptor)
{
    TCPSocket sock;
    sock.close();
    EXPECT_FALSE(sock.isOpen());
    EXPECT_EQ(sock.getFD(), Socket::INVALIDSOCKET);

    // No system call: errno stays as it was.
    errno = 0;
    EXPECT_FALSE(sock.bind(loopback()));
    EXPECT_FALSE(sock.connect(loopback()));
    EXPECT_EQ(errno, 0);

    // The setters answer EPERM rather than EBADF, which shows the wrapper refused the call itself
    // instead of passing a bad descriptor to the kernel.
    const std::vector<std::pair<const char*, std::function<int()>>> setters = {
        {"setCloseOnExec", [&] { return sock.setCloseOnExec(true); }},
        {"setNonBlocking", [&] { return sock.setNonBlocking(true); }},
        {"setAsync", [&] { return sock.setAsync(true); }},
        {"setBroadcast", [&] { return sock.setBroadcast(true); }},
    };
    for (const auto& setter : setters)
    {
        errno = 0;
        EXPECT_EQ(setter.second(), -1) << setter.first;
        EXPECT_EQ(errno, EPERM) << setter.first;
    }

    EXPECT_EQ(sock.getName(), Addr(0, Addr::ANY));
    EXPECT_EQ(sock.getPeer(), Addr(0, Addr::ANY));
    EXPECT_FALSE(sock.isConnected());

    char buffer[4] = {'a', 'b', 'c', 'd'};
    Addr from(1, Addr::ANY);
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"send", [&] { return sock.send(buffer, 4) == -1; }},
        {"send unchecked", [&] { return sock.send(buffer, 4, 0, Socket::DONT_CHECK) == -1; }},
        {"sendto", [&] { return sock.send(buffer, 4, loopback()) == -1; }},
        {"recv", [&] { return sock.recv(buffer, 4) == -1; }},
        {"recvfrom", [&] { return sock.recv(buffer, 4, from) == -1; }},
        // A negative timeout must not wait on the missing descriptor.
        {"timed recv", [&] { return sock.recv(-1, buffer, 4) == -1; }},
        {"timed recvfrom", [&] { return sock.recv(-1, buffer, 4, from) == -1; }},
        {"listen", [&] { return !sock.listen(1); }},
        {"accept",
         [&]
         {
             Addr peer(0, Addr::ANY);
             return sock.accept(peer) == nullptr;
         }},
    };
    for (const auto& call : calls)
    {
        errno = 0;
        EXPECT_TRUE(call.second()) << call.first;
        EXPECT_EQ(errno, EBADF) << call.first;
    }
    // A receive that fails must not write the sender address.
    EXPECT_EQ(from.getPort(), 1);
}

TEST(SocketTest, WrappedDescriptorCountsAsOpenEvenWhenInvalid)
{
    // Wrapping a descriptor marks the socket open whether or not the descriptor is valid: isOpen
    // reports the wrapper's state only.
    Socket::SocketDesc invalid = Socket::INVALIDSOCKET;
    TCPSocket sock(invalid);
    EXPECT_TRUE(sock.isOpen());
    EXPECT_EQ(sock.getFD(), Socket::INVALIDSOCKET);
}

TEST(SocketTest, OpenReplacesTheDescriptorAndMarksItCloseOnExec)
{
    TCPSocket sock;
    ASSERT_TRUE(sock.isOpen());
    const int first = sock.getFD();
    // Descriptors made by the wrapper carry FD_CLOEXEC, so a child process does not inherit them
    // across exec.
    EXPECT_EQ(fcntl(first, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    // As sole holder the old descriptor is released before the new one is made, so its number,
    // the lowest free one, comes back.
    ASSERT_TRUE(sock.open());
    EXPECT_EQ(sock.getFD(), first);
    EXPECT_EQ(fcntl(sock.getFD(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    {
        // The copy shares the descriptor. Reopening sock then gives sock a new descriptor, because
        // first is still taken by the copy.
        TCPSocket copy = sock;
        ASSERT_TRUE(sock.open());
        EXPECT_NE(sock.getFD(), first);
        EXPECT_TRUE(isOpenFD(first)) << "the copy still holds it";
    }
    // The copy's destructor drops the last hold on first, which closes it.
    EXPECT_FALSE(isOpenFD(first));

    int type = 0;
    socklen_t size = sizeof(type);
    // size still equals sizeof(int) on the second call. Reopening keeps the socket's kind: stream
    // for TCP, datagram for UDP.
    ASSERT_EQ(getsockopt(sock.getFD(), SOL_SOCKET, SO_TYPE, &type, &size), 0);
    EXPECT_EQ(type, SOCK_STREAM);
    ASSERT_EQ(getsockopt(UDPSocket().getFD(), SOL_SOCKET, SO_TYPE, &type, &size), 0);
    EXPECT_EQ(type, SOCK_DGRAM);
}

TEST(SocketTest, DescriptorLivesUntilTheLastCopyCloses)
{
    TCPSocket original;
    const int fd = original.getFD();
    {
        TCPSocket copy = original;
        EXPECT_EQ(copy.getFD(), fd);
        // Closing a copy only drops that copy's hold on the shared descriptor.
        copy.close();
        EXPECT_FALSE(copy.isOpen());
        EXPECT_TRUE(isOpenFD(fd));
        copy.close(); // closing a closed socket does nothing
    }
    EXPECT_TRUE(isOpenFD(fd));
    original.close();
    EXPECT_FALSE(isOpenFD(fd));
}

TEST(SocketTest, OptionSettersAsReadBack)
{
    struct Case
    {
        const char* what;
        // A pointer to the member setter, so one loop can test each option.
        int (Socket::*set)(bool);
        int cmd;  // F_GETFL or F_GETFD
        int flag; // the bit the setter controls
    };
    const Case cases[] = {
        {"close-on-exec", &Socket::setCloseOnExec, F_GETFD, FD_CLOEXEC},
        {"non-blocking", &Socket::setNonBlocking, F_GETFL, O_NONBLOCK},
        {"async", &Socket::setAsync, F_GETFL, O_ASYNC},
    };
    for (const Case& c : cases)
    {
        TCPSocket sock;
        // Setting, clearing and setting again shows the setter writes the requested value rather
        // than toggling it.
        for (bool on : {true, false, true})
        {
            // The setters return -1 on failure; any other value counts as success.
            EXPECT_NE((sock.*c.set)(on), -1) << c.what;
            EXPECT_EQ((fcntl(sock.getFD(), c.cmd) & c.flag) != 0, on) << c.what << " " << on;
        }
    }

    UDPSocket udp;
    for (bool on : {true, false})
    {
        // Broadcast is a socket option rather than a descriptor flag, so it is read back through
        // getsockopt.
        EXPECT_EQ(udp.setBroadcast(on), 0);
        int value = -1;
        socklen_t size = sizeof(value);
        ASSERT_EQ(getsockopt(udp.getFD(), SOL_SOCKET, SO_BROADCAST, &value, &size), 0);
        EXPECT_EQ(value != 0, on);
    }
}

TEST(SocketTest, AcceptGivesThePeerTheClientReportsForItself)
{
    TCPSocket listener(loopback());
    ASSERT_TRUE(listener.listen(1));
    // getName returns the bound address, including the port the kernel assigned in place of 0.
    const Addr server = listener.getName();
    EXPECT_EQ(server.getHost(), INADDR_LOOPBACK);
    EXPECT_NE(server.getPort(), 0);
    // A listening socket has no peer, so it is not connected.
    EXPECT_FALSE(listener.isConnected());

    TCPSocket client;
    ASSERT_TRUE(client.connect(server));
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.getDest(), server);

    Addr peer(0, Addr::ANY);
    // sharing copies peer and so shares its implementation.
    const Addr sharing = peer;
    std::unique_ptr<TCPSocket> accepted = listener.accept(peer);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(peer, client.getName());
    // accept writes the peer into the shared implementation, so every copy sees the new address.
    EXPECT_EQ(sharing, client.getName()) << "written in place, seen by every copy";
    EXPECT_EQ(accepted->getPeer(), client.getName());
    // The accepted socket's local address is the listener's own.
    EXPECT_EQ(accepted->getName(), server);
}

TEST(SocketTest, AcceptKeepsTheCachedTextOfTheTarget)
{
    TCPSocket listener(loopback());
    ASSERT_TRUE(listener.listen(1));
    // The two-address constructor binds to the first address and then connects to the second.
    TCPSocket client(loopback(), listener.getName());
    ASSERT_TRUE(client.isConnected());

    Addr peer(0, Addr::ANY);
    // This call fills the cached host text. accept writes the new host number without clearing
    // that text, so it keeps showing the old host.
    EXPECT_EQ(peer.getHostStr(), "0.0.0.0");
    ASSERT_TRUE(listener.accept(peer));
    EXPECT_EQ(peer.getHost(), INADDR_LOOPBACK);
    EXPECT_EQ(peer.getHostStr(), "0.0.0.0");
}

TEST(SocketTest, AcceptIntoASocket)
{
    TCPSocket listener(loopback());
    TCPSocket target;
    const int before = target.getFD();

    // A failed accept leaves the target socket and its descriptor as they were.
    EXPECT_FALSE(listener.accept(target)) << "not listening";
    EXPECT_EQ(target.getFD(), before);
    EXPECT_TRUE(isOpenFD(before));

    ASSERT_TRUE(listener.listen(1));
    TCPSocket client(loopback(), listener.getName());
    ASSERT_TRUE(listener.accept(target));
    // On success the target holds the newly accepted descriptor.
    EXPECT_NE(target.getFD(), before);
    EXPECT_EQ(target.getPeer(), client.getName());
}

TEST(SocketTest, StreamTransfer)
{
    Connection c;
    ASSERT_TRUE(c.server);
    char buffer[16] = {};

    errno = 0;
    // A zero-length send returns 0 without any system call.
    EXPECT_EQ(c.client.send(buffer, 0), 0);
    EXPECT_EQ(errno, 0) << "a send of nothing makes no call";

    // A timeout of 0 only polls; with nothing queued it returns -1 and sets EAGAIN.
    EXPECT_EQ(c.server->recv(0, buffer, sizeof(buffer)), -1);
    EXPECT_EQ(errno, EAGAIN);

    EXPECT_EQ(c.client.send("hello", 5), 5);
    // A timeout of -1 waits until data arrives.
    EXPECT_EQ(c.server->recv(-1, buffer, sizeof(buffer)), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    EXPECT_EQ(c.client.send("bye", 3, 0, Socket::DONT_CHECK), 3);
    // An unchecked call makes a single system call. Three bytes are small enough to arrive in one
    // read.
    EXPECT_EQ(c.server->recv(buffer, sizeof(buffer), 0, Socket::DONT_CHECK), 3);

    c.client.close();
    // Once the peer has closed, a receive returns 0, meaning end of stream.
    EXPECT_EQ(c.server->recv(buffer, sizeof(buffer)), 0);
}

TEST(SocketTest, CheckedSendCompletesOverPartialSends)
{
    Connection c;
    ASSERT_TRUE(c.server);
    // A non-blocking sender with buffers well below the data gets partial sends and EAGAIN
    // while the reader drains. (Much smaller buffers make some network stacks crawl.)
    const int small = 65536;
    ASSERT_EQ(setsockopt(c.client.getFD(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small)), 0);
    ASSERT_EQ(setsockopt(c.server->getFD(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small)), 0);
    ASSERT_NE(c.client.setNonBlocking(true), -1);

    // 1 MiB, far above the 64 KiB buffers. The varying byte pattern makes any lost or reordered
    // chunk show up in the comparison.
    std::string data(1 << 20, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<char>(i * 7 + i / 251);
    }

    std::string received;
    // The reader uses the blocking server end and stops early on an error or end of stream, so the
    // join cannot hang.
    std::thread reader(
        [&]
        {
            char buffer[8192];
            while (received.size() < data.size())
            {
                const ssize_t n = c.server->recv(buffer, sizeof(buffer));
                if (n <= 0)
                {
                    return;
                }
                received.append(buffer, static_cast<std::size_t>(n));
            }
        });
    // A checked send keeps retrying over partial writes and EAGAIN until every byte is written.
    const ssize_t sent = c.client.send(data.data(), data.size());
    reader.join();
    EXPECT_EQ(sent, static_cast<ssize_t>(data.size()));
    EXPECT_TRUE(received == data);

    // Unchecked, the same send stops at the first partial result.
    const ssize_t once = c.client.send(data.data(), data.size(), 0, Socket::DONT_CHECK);
    EXPECT_GT(once, 0);
    EXPECT_LT(once, static_cast<ssize_t>(data.size()));
}

TEST(SocketTest, SendToAPeerThatHasGoneReturnsAnErrorInsteadOfSignalling)
{
    // SIGPIPE keeps its default action here: a send that raised it would end the test binary.
    for (Socket::CheckingType check : {Socket::CHECK, Socket::DONT_CHECK})
    {
        Connection c;
        ASSERT_TRUE(c.server);
        // Destroying the server end closes it, and the next send provokes a reset from the closed
        // peer.
        c.server.reset();
        // The first send only provokes the peer's reset, which a loaded machine delivers late:
        // retry for a bounded time rather than a fixed number of times.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        ssize_t result = c.client.send("x", 1, 0, check);
        while (result >= 0 && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            result = c.client.send("x", 1, 0, check);
        }
        // Reaching this line at all shows that the wrapper's send reported the gone peer as -1
        // without raising SIGPIPE.
        EXPECT_EQ(result, -1);
        // EPIPE or ECONNRESET, depending on how far the kernel has processed the reset.
        EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << std::strerror(errno);
    }
}

TEST(SocketTest, DatagramRoundTripReplacesTheSender)
{
    UDPSocket a(loopback());
    UDPSocket b(loopback());
    ASSERT_NE(a.getName().getPort(), 0);
    ASSERT_NE(b.getName().getPort(), 0);
    EXPECT_FALSE(a.isConnected());

    // Port 1 marks from as untouched, for the checks that follow.
    Addr from(1, Addr::ANY);
    const Addr before = from;
    char buffer[16] = {};

    // A timed receive on a datagram socket with a timeout of 0 fails with EAGAIN when no datagram
    // is queued.
    EXPECT_EQ(b.recv(0, buffer, sizeof(buffer), from), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(from.getPort(), 1) << "a failed receive leaves from as it was";

    ASSERT_EQ(a.send("ping", 4, b.getName()), 4);
    ASSERT_EQ(b.recv(-1, buffer, sizeof(buffer), from), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(from, a.getName());
    // Unlike accept, a receive gives from a new address instead of writing into the shared one, so
    // the copy in before still holds port 1.
    EXPECT_EQ(before.getPort(), 1) << "a copy of the old sender keeps its endpoint";

    // The destination comes before the flags and the checking mode, in both send and recv.
    ASSERT_EQ(b.send("pong", 4, from, 0, Socket::DONT_CHECK), 4);
    Addr reply(0, Addr::ANY);
    ASSERT_EQ(a.recv(buffer, sizeof(buffer), reply, 0, Socket::DONT_CHECK), 4);
    EXPECT_EQ(reply, b.getName());

    // An empty datagram still names its sender.
    UDPSocket c(loopback());
    // A zero-length datagram is sent and received as 0 bytes, and the sender is still filled in.
    ASSERT_EQ(c.send("", 0, b.getName()), 0);
    ASSERT_EQ(b.recv(buffer, sizeof(buffer), from), 0);
    EXPECT_EQ(from, c.getName());
}

TEST(SocketTest, ConnectedDatagramSocket)
{
    UDPSocket b(loopback());
    // A datagram socket connected to b can send and receive without naming an address.
    UDPSocket a(loopback(), b.getName());
    EXPECT_TRUE(a.isConnected());
    EXPECT_EQ(a.getPeer(), b.getName());
    ASSERT_EQ(a.send("x", 1), 1);
    char buffer[4];
    EXPECT_EQ(b.recv(buffer, sizeof(buffer)), 1);
}

} // namespace
