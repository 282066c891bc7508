/*
 * Simulates a server whose accept queue is full. The constructor binds a loopback listener with
 * backlog 0 on a port the system picks, then connects a filler socket that takes the one queue
 * slot, so a client's connect stays pending. ClientConnecting scans /proc/net/tcp for a socket in
 * the matched state whose remote port is the listener's, and WaitForConnectingClient polls it
 * every 10 ms. MakeRoom drops the filler, or Close stops listening. AcceptClient and Receive then
 * take the client and read from it, with poll-bounded waits. All three descriptors start at -1,
 * and CloseFD resets each one, so the destructor closes only those still open.
 */
#include <support/busylistener.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tesmar3d_test
{

namespace
{

// Compared as text with the fourth whitespace-separated field of each line of the table.
const char kSynSent[] = "02"; // the state column of the system's table of TCP sockets

// Taking the descriptor by reference and resetting it to -1 makes a second call a no-op, which the
// destructor relies on after MakeRoom or Close.
void CloseFD(int& fd)
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Clamped to 0 once the deadline has passed, since poll with a negative timeout waits without
    // limit.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// false at the deadline.
bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline)
{
    pollfd wait = {fd, POLLIN, 0};
    int ready;
    do
    {
        // Retried on EINTR with the time left recomputed, so a signal neither ends the wait early
        // nor stretches it past the deadline.
        ready = poll(&wait, 1, MillisecondsLeft(deadline));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

} // namespace

BusyListener::BusyListener()
{
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(addr);
    mListener = socket(AF_INET, SOCK_STREAM, 0);
    // Backlog 0 leaves room for one connection in the queue: the filler takes it.
    if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(mListener, 0) != 0 ||
        getsockname(mListener, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    {
        throw std::runtime_error(std::string("BusyListener: cannot listen: ") +
                                 std::strerror(errno));
    }
    // Read back through getsockname, because binding to port 0 lets the system choose it.
    mPort = ntohs(addr.sin_port);
    mFiller = socket(AF_INET, SOCK_STREAM, 0);
    // addr now holds the port getsockname filled in, so the filler connects to this very listener
    // and occupies its queue slot.
    if (mFiller < 0 || connect(mFiller, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        throw std::runtime_error(std::string("BusyListener: cannot fill the queue: ") +
                                 std::strerror(errno));
    }
}

BusyListener::~BusyListener()
{
    CloseFD(mClient);
    CloseFD(mFiller);
    CloseFD(mListener);
}

bool BusyListener::WaitForConnectingClient(std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ClientConnecting())
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool BusyListener::ClientConnecting() const
{
    // Lines: number, local address, remote address ("0100007F:0C1C", port in hex), state.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string number, local, remote, state;
        fields >> number >> local >> remote >> state;
        const std::size_t colon = remote.find(':');
        if (state == kSynSent && colon != std::string::npos &&
            std::stoul(remote.substr(colon + 1), nullptr, 16) == mPort)
        {
            return true;
        }
    }
    return false;
}

void BusyListener::MakeRoom()
{
    // Accepting the queued filler and closing both of its ends frees the slot; the waiting client
    // gets in only at its next connect retry.
    int queued = accept(mListener, nullptr, nullptr);
    CloseFD(queued);
    CloseFD(mFiller);
}

void BusyListener::Close()
{
    CloseFD(mListener);
}

bool BusyListener::AcceptClient(std::chrono::milliseconds limit)
{
    if (!WaitReadable(mListener, std::chrono::steady_clock::now() + limit))
    {
        return false;
    }
    mClient = accept(mListener, nullptr, nullptr);
    return mClient >= 0;
}

std::string BusyListener::Receive(std::size_t bytes, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string received;
    char buffer[256];
    // Ends at the requested count, at the deadline, or when recv reports end of stream or an
    // error; each recv asks only for what is still missing, so no bytes past the count are
    // consumed.
    while (received.size() < bytes && WaitReadable(mClient, deadline))
    {
        const ssize_t n =
            recv(mClient, buffer, std::min(sizeof(buffer), bytes - received.size()), 0);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

} // namespace tesmar3d_test
