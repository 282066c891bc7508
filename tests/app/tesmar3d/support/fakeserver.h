#pragma once

// A stand-in for the soccer server in tests: it listens on a loopback address at a port the system picks,
// accepts one client and plays a script of writes, pauses, reads and a close from its own thread,
// recording every byte it receives. Every wait is bounded, so a client that misbehaves makes a
// test fail instead of hang.

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tesmar3d_test
{

class FakeServer
{
public:
    // How long any single wait of the server may last before it gives up (milliseconds).
    static constexpr int kTimeoutMs = 10000;

    // Listens on the given IPv4 loopback address (any of 127.0.0.0/8).
    explicit FakeServer(const std::string& address = "127.0.0.1");
    // Stops a script that is still running and closes everything.
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    std::uint16_t GetPort() const { return mPort; }

    // Script steps, run in order once the client has been accepted.
    FakeServer& Write(const std::string& bytes);
    // One message frame: the 4-byte big-endian length of payload, then payload.
    FakeServer& WriteFrame(const std::string& payload);
    FakeServer& Pause(int milliseconds);
    // Waits until this many more bytes have arrived.
    FakeServer& Read(std::size_t bytes);
    // Waits until the next whole frame from the client has arrived (frames are counted from the
    // first byte received).
    FakeServer& ReadFrame();
    // Closes the connection; later steps do nothing.
    FakeServer& Close();

    // Accepts one client and plays the script. After the last step the server keeps reading
    // until the client closes or a wait runs out (unless the script closed first), then closes
    // its end.
    void Start();
    // Waits for the script and the reading to end; returns every byte received.
    std::string Wait();

    // After Wait: whether a client was accepted and no wait of the server ran out of time.
    bool Accepted() const { return mAccepted; }
    bool TimedOut() const { return mTimedOut; }

    static std::string Frame(const std::string& payload);

private:
    enum class StepKind
    {
        Write,
        Pause,
        Read,
        ReadFrame,
        Close
    };
    struct Step
    {
        StepKind kind;
        std::string bytes;
        std::size_t count;
    };

    void Run();
    bool Accept();
    void RunStep(const Step& step);
    void SendAll(const std::string& bytes);
    // Reads once into mReceived; false at the end of the stream, on an error or a timeout.
    bool ReadSome();
    // Reads until mReceived holds at least size bytes; false when the stream ends first.
    bool ReadUpTo(std::size_t size);
    // Waits for the connection to be readable or for Stop; false on stop or timeout.
    bool WaitReadable(int fd, int timeoutMs);
    void CloseConnection();

    int mListener = -1;
    int mConnection = -1;
    int mWake[2] = {-1, -1}; // written to stop the thread early
    std::uint16_t mPort = 0;
    std::vector<Step> mScript;
    std::thread mThread;
    std::string mReceived;
    std::size_t mFrameEnd = 0; // end of the last frame a ReadFrame step took
    bool mAccepted = false;
    bool mTimedOut = false;
    bool mStopped = false;
};

} // namespace tesmar3d_test
