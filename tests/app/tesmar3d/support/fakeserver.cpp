/*
 * Scripted loopback server for tests. The builder methods append Steps to mScript, Start runs Run
 * on its own thread, and Wait joins the thread and returns mReceived. Run accepts one client and
 * plays each step through RunStep. It then drains the connection until the client closes or a wait
 * times out, and closes its end. Every blocking wait also watches the read end of the mWake pipe,
 * so the destructor can stop a running thread by writing to it. The script must be complete before
 * Start, because the thread iterates over mScript.
 */
#include <support/fakeserver.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tesmar3d_test
{

FakeServer::FakeServer(const std::string& address)
{
    if (pipe(mWake) != 0)
    {
        throw std::runtime_error("FakeServer: pipe failed");
    }
    mListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1)
    {
        throw std::runtime_error("FakeServer: not an IPv4 address: " + address);
    }
    // Port 0 asks the system for a free port, which getsockname reads back below.
    addr.sin_port = 0;
    socklen_t size = sizeof(addr);
    if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(mListener, 1) != 0 ||
        getsockname(mListener, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    {
        throw std::runtime_error(std::string("FakeServer: cannot listen: ") + std::strerror(errno));
    }
    mPort = ntohs(addr.sin_port);
}

FakeServer::~FakeServer()
{
    if (mThread.joinable())
    {
        // Any byte on the wake pipe ends the thread's current poll and marks it stopped, so the
        // join does not sit out the script's timeouts.
        const char stop = 's';
        (void)write(mWake[1], &stop, 1);
        mThread.join();
    }
    CloseConnection();
    for (int fd : {mListener, mWake[0], mWake[1]})
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
}

std::string FakeServer::Frame(const std::string& payload)
{
    const std::uint32_t length = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    // The length is written high byte first; e.g. a 300-byte payload gets the prefix 00 00 01 2C.
    frame += static_cast<char>((length >> 24) & 0xFF);
    frame += static_cast<char>((length >> 16) & 0xFF);
    frame += static_cast<char>((length >> 8) & 0xFF);
    frame += static_cast<char>(length & 0xFF);
    return frame + payload;
}

FakeServer& FakeServer::Write(const std::string& bytes)
{
    mScript.push_back({StepKind::Write, bytes, 0});
    return *this;
}

FakeServer& FakeServer::WriteFrame(const std::string& payload)
{
    return Write(Frame(payload));
}

FakeServer& FakeServer::Pause(int milliseconds)
{
    // The pause length goes into count, the step's only numeric field.
    mScript.push_back({StepKind::Pause, std::string(), static_cast<std::size_t>(milliseconds)});
    return *this;
}

FakeServer& FakeServer::Read(std::size_t bytes)
{
    mScript.push_back({StepKind::Read, std::string(), bytes});
    return *this;
}

FakeServer& FakeServer::ReadFrame()
{
    mScript.push_back({StepKind::ReadFrame, std::string(), 0});
    return *this;
}

FakeServer& FakeServer::Close()
{
    mScript.push_back({StepKind::Close, std::string(), 0});
    return *this;
}

void FakeServer::Start()
{
    mThread = std::thread(&FakeServer::Run, this);
}

std::string FakeServer::Wait()
{
    if (mThread.joinable())
    {
        mThread.join();
    }
    return mReceived;
}

void FakeServer::Run()
{
    if (!Accept())
    {
        return;
    }
    for (const Step& step : mScript)
    {
        // Checked between steps, so a stop raised during a Pause or a wait skips the rest of the
        // script.
        if (mStopped)
        {
            return;
        }
        RunStep(step);
    }
    while (mConnection >= 0 && ReadSome())
    {
    }
    // A client still waiting for bytes the script never sends gets the end of the stream
    // instead of blocking the test for good.
    CloseConnection();
}

bool FakeServer::Accept()
{
    // A client that never connects within kTimeoutMs leaves mAccepted false and mTimedOut true.
    if (!WaitReadable(mListener, kTimeoutMs))
    {
        return false;
    }
    mConnection = accept(mListener, nullptr, nullptr);
    mAccepted = mConnection >= 0;
    return mAccepted;
}

void FakeServer::RunStep(const Step& step)
{
    // After a Close step, every remaining step does nothing.
    if (mConnection < 0)
    {
        return;
    }
    switch (step.kind)
    {
    case StepKind::Write:
        SendAll(step.bytes);
        break;
    case StepKind::Pause:
    {
        // The pause polls the wake pipe instead of sleeping, so the destructor can cut it short; a
        // wake counts as a stop.
        pollfd wake = {mWake[0], POLLIN, 0};
        if (poll(&wake, 1, static_cast<int>(step.count)) > 0)
        {
            mStopped = true;
        }
        break;
    }
    case StepKind::Read:
        // Read counts from what has already arrived, e.g. with 10 bytes received, Read(4) waits
        // until there are 14.
        ReadUpTo(mReceived.size() + step.count);
        break;
    case StepKind::ReadFrame:
    {
        // mFrameEnd is where the next frame's 4-byte length starts; e.g. after one frame with a
        // 5-byte payload it moves from 0 to 9. It stays put if the stream ends first.
        if (!ReadUpTo(mFrameEnd + 4))
        {
            break;
        }
        const unsigned char* b = reinterpret_cast<const unsigned char*>(mReceived.data()) + mFrameEnd;
        const std::size_t length = (std::size_t(b[0]) << 24) | (std::size_t(b[1]) << 16) |
                                   (std::size_t(b[2]) << 8) | std::size_t(b[3]);
        if (ReadUpTo(mFrameEnd + 4 + length))
        {
            mFrameEnd += 4 + length;
        }
        break;
    }
    case StepKind::Close:
        CloseConnection();
        break;
    }
}

void FakeServer::SendAll(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE in the test process; send may
        // take only part of the buffer, so the loop resumes at sent.
        const ssize_t n = send(mConnection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return; // the client has gone; the test sees it on its side
        }
        sent += static_cast<std::size_t>(n);
    }
}

bool FakeServer::ReadSome()
{
    if (!WaitReadable(mConnection, kTimeoutMs))
    {
        return false;
    }
    char buffer[4096];
    // Takes whatever is available, up to 4096 bytes, so mReceived can run past what a step asked
    // for; later steps measure from its size or from mFrameEnd.
    const ssize_t n = recv(mConnection, buffer, sizeof(buffer), 0);
    if (n <= 0)
    {
        return false;
    }
    mReceived.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool FakeServer::ReadUpTo(std::size_t size)
{
    while (mReceived.size() < size)
    {
        if (!ReadSome())
        {
            return false;
        }
    }
    return true;
}

bool FakeServer::WaitReadable(int fd, int timeoutMs)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {mWake[0], POLLIN, 0}};
    int ready;
    do
    {
        // The timeout applies to each call, so a ReadUpTo that needs many reads can take longer
        // than kTimeoutMs in all.
        ready = poll(fds, 2, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
    {
        mTimedOut = true;
        return false;
    }
    // The pipe is checked even when fd is also ready, so a wake always wins and reports a stop.
    if (ready < 0 || fds[1].revents != 0)
    {
        mStopped = true;
        return false;
    }
    return true;
}

void FakeServer::CloseConnection()
{
    if (mConnection >= 0)
    {
        ::close(mConnection);
        mConnection = -1;
    }
}

} // namespace tesmar3d_test
