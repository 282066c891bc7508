#pragma once
// The far side of the network node in tests: a plain POSIX client on the loopback address whose
// every wait is bounded, so that a node that misbehaves fails the test instead of hanging it.
#include <cstddef>
#include <cstdint>
#include <string>

// The frame of the network nodes around payload.
std::string Frame(const std::string& payload);
// Only a header, declaring length payload bytes.
std::string Header(std::uint32_t length);

// A port that was free a moment ago on every local address.
std::uint16_t FreePort();

class TestPeer
{
public:
    enum EKind
    {
        eTCP,
        eUDP
    };

    // Connects (TCP) or addresses its datagrams (UDP) to 127.0.0.1:port. receiveBuffer > 0 sets
    // the socket's receive buffer before connecting, for a peer that is meant to fill up.
    TestPeer(EKind kind, std::uint16_t port, int receiveBuffer = 0);
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    bool IsOpen() const { return mFD >= 0; }
    int GetFD() const { return mFD; }
    std::uint16_t GetLocalPort() const;

    // TCP: every byte, in one send where the kernel allows. UDP: one datagram.
    bool Send(const std::string& bytes);
    // Exactly length bytes, or what arrived before timeoutMs passed.
    std::string Receive(std::size_t length, int timeoutMs);
    // One frame's payload; false when none arrived whole within timeoutMs.
    bool ReceiveFrame(std::string& payload, int timeoutMs);
    // True when nothing at all arrives within waitMs.
    bool Silent(int waitMs);
    // True when the node closed the connection within timeoutMs.
    bool WaitClosed(int timeoutMs);
    void Close();

private:
    int mFD;
    EKind mKind;
};
