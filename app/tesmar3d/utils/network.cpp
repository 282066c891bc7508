#include <tesmar3d/utils/network.h>

#include <net/addr.h>
#include <net/exceptions.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

namespace
{

// One receive area for the whole run, shared by every GetMessage call: the length bytes
// followed by the largest payload accepted.
char gReceiveArea[Network::kHeaderSize + Network::kMaxPayload];

std::uint32_t ReadBigEndian32(const char* bytes)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
           std::uint32_t(b[3]);
}

void WriteBigEndian32(std::uint32_t value, char* bytes)
{
    bytes[0] = static_cast<char>((value >> 24) & 0xFF);
    bytes[1] = static_cast<char>((value >> 16) & 0xFF);
    bytes[2] = static_cast<char>((value >> 8) & 0xFF);
    bytes[3] = static_cast<char>(value & 0xFF);
}

} // namespace

Network::Network() : mHost("127.0.0.1"), mPort(3100), mConnected(false) {}

void Network::OnLink() {}

bool Network::Init()
{
    using dado::net::Addr;

    if (!mSocket.bind(Addr(0, Addr::ANY)))
    {
        const int err = errno;
        std::cerr << "failed to bind socket with '" << std::strerror(err) << "'" << std::endl;
        mSocket.close();
        return false;
    }

    try
    {
        const int err = Connect(Addr(static_cast<Addr::PortType>(mPort & 0xFFFF), mHost));
        if (err != 0)
        {
            // An exit request is no failure: the run ends without a word from the link.
            if (err != EINTR)
            {
                std::cerr << "connection failed with: '" << std::strerror(err) << "'" << std::endl;
            }
            mSocket.close();
            return false;
        }
    }
    catch (const dado::net::HostNotFound& e)
    {
        // The resolver's code is no errno value: its own text gives the reason.
        std::cerr << "connection failed with: 'host name \"" << mHost << "\" did not resolve ("
                  << hstrerror(e.err()) << ")'" << std::endl;
        mSocket.close();
        return false;
    }

    mConnected = true;
    return true;
}

int Network::Connect(const dado::net::Addr& server)
{
    // A SIGINT handled before this point has left nothing to break off the attempt.
    if (QuitRequested())
    {
        return EINTR;
    }
    // Not blocking, so that the wait that follows looks at the quit request: a request made
    // between the look above and the call would otherwise wait out the system's retries.
    if (mSocket.setNonBlocking(true) != 0)
    {
        return errno;
    }
    int err = mSocket.connect(server) ? 0 : errno;
    // The process catches signals that do not end the run (the interpreter's among them).
    if (err == EINPROGRESS || err == EINTR)
    {
        err = AwaitConnection();
    }
    // Sends and receives rely on a blocking socket.
    if (mSocket.setNonBlocking(false) != 0 && err == 0)
    {
        err = errno;
    }
    return err;
}

int Network::AwaitConnection()
{
    short events = 0;
    const int ready = WaitFor(POLLOUT, events);
    if (ready == 0)
    {
        return EINTR;
    }
    if (ready < 0)
    {
        return errno;
    }
    // Writable means the attempt has ended; its outcome is the socket's pending error.
    int err = 0;
    socklen_t size = sizeof(err);
    if (getsockopt(mSocket.getFD(), SOL_SOCKET, SO_ERROR, &err, &size) != 0)
    {
        return errno;
    }
    return err;
}

int Network::WaitFor(short events, short& seen) const
{
    // poll, not select: a descriptor numbered FD_SETSIZE or above would write past an fd_set.
    pollfd wait = {mSocket.getFD(), events, 0};
    // In slices: an exit request made by a signal handled just before poll starts, or while the
    // server keeps us waiting, would otherwise wait for the server.
    while (!QuitRequested())
    {
        const int ready = poll(&wait, 1, kWaitSliceMs);
        if (ready > 0)
        {
            seen = wait.revents;
            return ready;
        }
        // The process catches signals that do not end the run (the interpreter's among them).
        if (ready < 0 && errno != EINTR)
        {
            return -1;
        }
    }
    return 0;
}

void Network::Done()
{
    mSocket.close();
}

bool Network::SelectInput()
{
    if (!mSocket.isOpen())
    {
        return false;
    }
    short seen = 0;
    // A hang-up or a pending error is readable too: the read that follows reports it.
    return WaitFor(POLLIN, seen) > 0 && (seen & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool Network::PutMessage(const std::string& msg)
{
    if (msg.empty())
    {
        return true;
    }

    // Prefix and payload in one buffer so the frame leaves with one send. The length field
    // carries the low 32 bits; the sender sets no limit of its own.
    std::string frame(kHeaderSize, '\0');
    WriteBigEndian32(static_cast<std::uint32_t>(msg.size()), &frame[0]);
    frame += msg;

    if (mSocket.send(frame.data(), frame.size(), 0, dado::net::Socket::CHECK) < 0)
    {
        const int err = errno;
        std::cerr << "(PutMessage) ERROR: "
                  << " send returned error '" << std::strerror(err) << "' " << std::endl;
        return false;
    }
    return true;
}

bool Network::GetMessage(std::string& msg)
{
    if (!ReadHeader(gReceiveArea))
    {
        return false;
    }

    const std::uint32_t length = ReadBigEndian32(gReceiveArea);
    if (length > kMaxPayload)
    {
        // The rest of the frame stays unread: the link is out of step and the caller ends the run.
        std::cerr << "too long message; aborting" << std::endl;
        return false;
    }

    char* payload = gReceiveArea + kHeaderSize;
    if (!ReadPayload(payload, length))
    {
        return false;
    }

    // The text ends at the first NUL within the received bytes; a full area has no room for a
    // terminator, so the scan is bounded by the count.
    const void* nul = std::memchr(payload, '\0', length);
    const std::size_t textLength =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - payload) : length;
    msg.assign(payload, textLength);
    return true;
}

bool Network::ReadHeader(char* area)
{
    std::size_t got = 0;
    while (got < kHeaderSize)
    {
        // On an open socket a failed wait mostly means that the run is to end: give up quietly.
        // A closed socket goes on to the read, which reports the bad descriptor.
        if (!SelectInput() && mSocket.isOpen())
        {
            return false;
        }
        // Never ask for more than this frame's header: the next frame's bytes would be read into
        // the wrong place.
        const ssize_t result =
            mSocket.recv(area + got, kHeaderSize - got, 0, dado::net::Socket::CHECK);
        const int err = errno;
        if (result <= 0)
        {
            return ReadFailed(result, err, got > 0);
        }
        got += static_cast<std::size_t>(result);
    }
    return true;
}

bool Network::ReadPayload(char* payload, std::size_t length)
{
    std::size_t received = 0;
    while (received < length)
    {
        if (!SelectInput())
        {
            return false;
        }
        const ssize_t result =
            mSocket.recv(payload + received, length - received, 0, dado::net::Socket::CHECK);
        const int err = errno;
        if (result <= 0)
        {
            return ReadFailed(result, err, true);
        }
        received += static_cast<std::size_t>(result);
    }
    return true;
}

bool Network::ReadFailed(ssize_t result, int err, bool inFrame)
{
    std::cerr << "(GetMessage) ERROR: ";
    // A close sets no error number: any errno text would name an older, unrelated failure.
    if (result == 0)
    {
        std::cerr << "the server closed the connection"
                  << (inFrame ? " in the middle of a frame" : "") << std::endl;
        return false;
    }
    std::cerr << " read returned error '" << std::strerror(err) << "' " << std::endl;
    return false;
}
