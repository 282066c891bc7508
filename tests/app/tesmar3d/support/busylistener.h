#pragma once

// A stand-in for a soccer server too busy to take a connection: it listens on a loopback port
// whose accept queue has no room, which one connection it leaves unaccepted fills. The system
// drops a client's connection requests there, so the client's connect waits; once room is made
// the attempt completes at the client's next retry (about 1 s after its first request, then 3 s
// after that).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tesmar3d_test
{

class BusyListener
{
public:
    BusyListener();
    ~BusyListener();
    BusyListener(const BusyListener&) = delete;
    BusyListener& operator=(const BusyListener&) = delete;

    std::uint16_t GetPort() const { return mPort; }

    // Waits until a client's connect to the port is under way, as the system's table of TCP
    // sockets shows it; false at the limit.
    bool WaitForConnectingClient(std::chrono::milliseconds limit) const;
    // Accepts and closes the connection that fills the queue: the waiting client gets in at its
    // next retry.
    void MakeRoom();
    // Stops listening: the waiting client's next retry is refused.
    void Close();
    // Accepts the client that got in; false at the limit.
    bool AcceptClient(std::chrono::milliseconds limit);
    // The next bytes from the accepted client, this many or fewer when it closes or the limit
    // passes first.
    std::string Receive(std::size_t bytes, std::chrono::milliseconds limit);

private:
    bool ClientConnecting() const;

    int mListener = -1;
    int mFiller = -1; // the client end of the connection that fills the queue
    int mClient = -1;
    std::uint16_t mPort = 0;
};

} // namespace tesmar3d_test
