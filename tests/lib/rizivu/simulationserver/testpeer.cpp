/*
 * Implements a loopback test client over POSIX sockets, with failures reported through gtest
 * rather than thrown. Frame and Header write a 4-byte big-endian length prefix that ReceiveFrame
 * reads back. Every wait goes through WaitReadable against one deadline fixed at the start of the
 * call, so repeated reads inside a call share a single timeout. TestPeer owns one socket that it
 * connects in its constructor and closes on failure or destruction.
 */
#include "testpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace
{

typedef std::chrono::steady_clock Clock;

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Positive when fd is readable before the deadline.
int WaitReadable(int fd, Clock::time_point deadline)
{
    // Retries poll on EINTR and recomputes the remaining time, so the deadline stays fixed. It
    // returns 0 on timeout and a negative value on any other poll error.
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A remaining time under 1 ms truncates to 0, so poll only checks once without blocking.
        if (left.count() < 0)
        {
            return 0;
        }
        pollfd entry;
        entry.fd = fd;
        entry.events = POLLIN;
        entry.revents = 0;
        const int result = poll(&entry, 1, static_cast<int>(left.count()));
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        return result;
    }
}

} // namespace

std::string Header(std::uint32_t length)
{
    // Big-endian: a length of 258 gives bytes 00 00 01 02.
    std::string header(4, '\0');
    header[0] = static_cast<char>((length >> 24) & 0xFF);
    header[1] = static_cast<char>((length >> 16) & 0xFF);
    header[2] = static_cast<char>((length >> 8) & 0xFF);
    header[3] = static_cast<char>(length & 0xFF);
    return header;
}

std::string Frame(const std::string& payload)
{
    return Header(static_cast<std::uint32_t>(payload.size())) + payload;
}

std::uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof(addr);
    // Binding port 0 lets the kernel pick a free port, and getsockname reads it back. The socket
    // is closed before returning, so another socket may take the port in between.
    const bool found = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0;
    EXPECT_TRUE(found) << std::strerror(errno);
    if (fd >= 0)
    {
        close(fd);
    }
    return found ? ntohs(addr.sin_port) : 0;
}

TestPeer::TestPeer(EKind kind, std::uint16_t port, int receiveBuffer) : mFD(-1), mKind(kind)
{
    mFD = socket(AF_INET, kind == eTCP ? SOCK_STREAM : SOCK_DGRAM, 0);
    EXPECT_GE(mFD, 0) << std::strerror(errno);
    if (mFD < 0)
    {
        return;
    }
    if (receiveBuffer > 0)
    {
        setsockopt(mFD, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    }
    const sockaddr_in addr = Loopback(port);
    // For UDP, connect sends nothing; it fixes the default destination and limits received
    // datagrams to that address.
    if (connect(mFD, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        ADD_FAILURE() << "connect to port " << port << ": " << std::strerror(errno);
        // Leaves IsOpen false, so later calls see a closed peer.
        Close();
    }
}

TestPeer::~TestPeer()
{
    Close();
}

void TestPeer::Close()
{
    if (mFD >= 0)
    {
        close(mFD);
        mFD = -1;
    }
}

std::uint16_t TestPeer::GetLocalPort() const
{
    sockaddr_in addr;
    socklen_t size = sizeof(addr);
    if (getsockname(mFD, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    {
        return 0;
    }
    return ntohs(addr.sin_port);
}

bool TestPeer::Send(const std::string& bytes)
{
    std::size_t sent = 0;
    do
    {
        // MSG_NOSIGNAL makes a send to a closed connection fail with EPIPE instead of raising
        // SIGPIPE, which would end the test process.
        const ssize_t result = send(mFD, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        if (result < 0)
        {
            return false;
        }
        sent += static_cast<std::size_t>(result);
    } while (mKind == eTCP && sent < bytes.size());
    return true;
}

std::string TestPeer::Receive(std::size_t length, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string received;
    while (received.size() < length && WaitReadable(mFD, deadline) > 0)
    {
        char buffer[65536];
        // The read never exceeds what is still wanted, so bytes of the next frame stay in the
        // socket. For UDP, a datagram longer than want is cut off.
        const std::size_t want = std::min(sizeof(buffer), length - received.size());
        const ssize_t result = recv(mFD, buffer, want, 0);
        // 0 means the node shut the connection down; whatever already arrived is returned.
        if (result <= 0)
        {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(result));
    }
    return received;
}

bool TestPeer::ReceiveFrame(std::string& payload, int timeoutMs)
{
    // The header and the payload each get the full timeout, so a frame may take up to twice
    // timeoutMs.
    const std::string header = Receive(4, timeoutMs);
    if (header.size() != 4)
    {
        return false;
    }
    std::uint32_t length = 0;
    for (char byte : header)
    {
        // Bytes 00 00 01 02 give 258.
        length = (length << 8) | static_cast<unsigned char>(byte);
    }
    payload = Receive(length, timeoutMs);
    // A zero length returns true with an empty payload.
    return payload.size() == length;
}

bool TestPeer::Silent(int waitMs)
{
    return WaitReadable(mFD, Clock::now() + std::chrono::milliseconds(waitMs)) == 0;
}

bool TestPeer::WaitClosed(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Discards pending data until recv reports end of stream or an error. It returns false if data
    // is still arriving when the deadline passes.
    while (WaitReadable(mFD, deadline) > 0)
    {
        char buffer[65536];
        const ssize_t result = recv(mFD, buffer, sizeof(buffer), 0);
        if (result <= 0)
        {
            return true;
        }
    }
    return false;
}
