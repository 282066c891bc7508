#pragma once

// The socket layer over the BSD socket interface, IPv4 only.
//
//   Handler     one per process (Handler::instance()); every address and socket refers to it.
//   Addr        an endpoint; copies share one AddrImpl, so setters act on every copy.
//   Socket      abstract; owns its descriptor through a shared holder: copies share it and the
//               last holder released closes it. A socket without a holder is "not open".
//   TCPSocket   stream kind; accept() hands the caller a new one that it owns alone.
//   UDPSocket   datagram kind.
//   NetError    shared body of the exception classes; only HostNotFound is ever thrown (by the
//               Addr constructor that resolves a name). Everything else reports by its result:
//               false, -1 or an empty pointer, with errno left as the system set it.
//
// Every send adds MSG_NOSIGNAL: a peer that has gone away gives EPIPE instead of SIGPIPE, which
// would otherwise end the process at the normal close of a match.

#include <net/addr.h>
#include <net/handler.h>

#include <sys/types.h>

#include <cstddef>
#include <memory>

namespace dado
{
namespace net
{

class TCPSocket;

class Socket
{
public:
    typedef int SocketDesc;
    static constexpr SocketDesc INVALIDSOCKET = -1;

    enum CheckingType
    {
        CHECK = 0,     // repeat the call by the rule of each operation
        DONT_CHECK = 1 // exactly one system call, its result returned as it is
    };

    Socket();
    // Takes ownership of s; the socket counts as open whatever s is.
    explicit Socket(SocketDesc s);
    virtual ~Socket();

    // Replaces any descriptor held by this socket with a new close-on-exec one.
    bool open();
    bool bind(const Addr& addr);
    bool connect(const Addr& addr);
    bool listen(int backlog);
    // Writes the peer into addr's socket address in place (addr's cached texts stay, so pass a
    // fresh address); empty on failure.
    std::unique_ptr<TCPSocket> accept(Addr& addr);
    // sock takes the accepted descriptor, releasing its own; untouched on failure.
    bool accept(Socket& sock);

    // Addr(0, Addr::ANY) when not open or when the system call fails.
    Addr getName() const;
    Addr getPeer() const;
    Addr getDest() const;
    bool isConnected() const;

    void close();
    SocketDesc getFD() const;
    bool isOpen() const;

    // fcntl/setsockopt results; -1 with errno EPERM when not open.
    int setCloseOnExec(bool on = true);
    int setNonBlocking(bool on = true);
    int setAsync(bool on = true);
    int setBroadcast(bool on = true);

    // CHECK: continues partial sends and retries EAGAIN, EINTR and 0 until all of len is sent
    // or a hard error; returns len (0 without a call for len 0) or -1.
    ssize_t send(const char* msg, std::size_t len, int flags = 0, CheckingType check = CHECK);
    // CHECK: retries EAGAIN and EINTR only; returns the last call's result.
    ssize_t send(const char* msg, std::size_t len, const Addr& dest, int flags = 0,
                 CheckingType check = CHECK);
    // CHECK: retries EINTR only. 0 means the peer closed the stream.
    ssize_t recv(char* msg, std::size_t len, int flags = 0, CheckingType check = CHECK);
    // from is replaced by a new address of the sender after each call that does not fail; copies
    // of the old from keep the old endpoint.
    ssize_t recv(char* msg, std::size_t len, Addr& from, int flags = 0, CheckingType check = CHECK);
    // Waits at most timeout ms (negative: no limit) for readable or urgent data, then the CHECK
    // recv; -1 with errno EAGAIN when nothing arrived in time.
    ssize_t recv(int timeout, char* msg, std::size_t len, int flags = 0);
    ssize_t recv(int timeout, char* msg, std::size_t len, Addr& from, int flags = 0);

protected:
    // Releases the current holder as close() does and creates a descriptor of the concrete kind.
    virtual bool doOpen(SocketDesc& fd) = 0;

    static void closeFD(SocketDesc* fd);

private:
    void hold(SocketDesc fd);
    // Positive when ready, 0 on timeout (errno EAGAIN), -1 when the wait failed.
    int waitReadable(int timeout) const;

    Handler* m_handler;
    std::shared_ptr<SocketDesc> m_handle;
};

} // namespace net
} // namespace dado
