#pragma once

#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <net/addr.h>
#include <net/tcpsocket.h>

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

// The agent's TCP link to the soccer server. Every message, in both directions, is one frame:
// a 4-byte unsigned big-endian payload length, then the payload (s-expression text, no
// terminator); frames follow each other directly. Received payloads are limited to kMaxPayload.
//
// Errors go straight to std::cerr: the link also runs apart from the log server.
class Network : public dazozoziz::Leaf
{
public:
    static constexpr std::size_t kHeaderSize = 4;     // bytes
    static constexpr std::size_t kMaxPayload = 16380; // bytes accepted per received frame
    // Longest stretch of a wait between two looks at the quit request.
    static constexpr int kWaitSliceMs = 100;

    // The socket is created and opened here, unconnected.
    Network();

    // Binds to any local address, then connects to the host and port set now. A signal does not
    // end the connect: the attempt goes on until it completes, or until the quit request, looked
    // at before it starts and then as SelectInput does, ends it quietly with false.
    bool Init();
    void Done();
    // Blocks until the socket is readable. false once the quit request is set (looked at before
    // the wait and at least every kWaitSliceMs during it), when the wait fails other than by an
    // interruption, and at once when the socket is closed. A signal that leaves the quit request
    // unset resumes the wait.
    bool SelectInput();
    // An empty text sends nothing and succeeds.
    bool PutMessage(const std::string& msg);
    // Blocks until one whole frame has arrived, or fails quietly once the quit request is set;
    // msg is changed only on success.
    bool GetMessage(std::string& msg);

    // Take effect at the next Init.
    void SetHost(const std::string& host) { mHost = host; }
    const std::string& GetHost() const { return mHost; }
    void SetPort(int port) { mPort = port; }
    int GetPort() const { return mPort; }

    // Whether an Init ever connected; a server never reached makes the run a failure.
    bool WasConnected() const { return mConnected; }

    // Tells the link whether the run is to end, so that no wait outlasts an exit request (that of
    // the simulation server, given by the cycle node). Without one, no wait ends for a quit.
    void SetQuitQuery(std::function<bool()> wantsToQuit) { mWantsToQuit = std::move(wantsToQuit); }

    void OnLink() override;

private:
    // Connects the socket, leaving it blocking. Returns the error number of the attempt: 0 once
    // connected, EINTR when the quit request came first.
    int Connect(const dado::net::Addr& server);
    // Waits for a connect under way, one that does not block or one that a signal interrupted,
    // which the system carries on. Returns as Connect does.
    int AwaitConnection();
    // Waits for the socket to show one of events, looking at the quit request at least every
    // kWaitSliceMs; signals that leave it unset resume the wait. Returns > 0 with seen set, 0 once
    // the quit request is set, -1 with errno when the wait fails.
    int WaitFor(short events, short& seen) const;
    // false when the header could not be read; the failure has been reported where needed.
    bool ReadHeader(char* area);
    bool ReadPayload(char* payload, std::size_t length);
    // result: that of the recv that ended the read; err: errno taken right after it. inFrame: some
    // bytes of the frame had arrived.
    static bool ReadFailed(ssize_t result, int err, bool inFrame);
    bool QuitRequested() const { return mWantsToQuit && mWantsToQuit(); }

    dado::net::TCPSocket mSocket;
    std::string mHost; // name or dotted IPv4 text
    int mPort;         // only the low 16 bits are used
    bool mConnected;
    std::function<bool()> mWantsToQuit;
};

// Script functions "setServer" and "setPort", one argument each; false and nothing stored for
// another count or a value of another type.
DECLARE_CLASS(Network);
