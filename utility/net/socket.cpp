/*
 * Implements Socket over POSIX calls. Each descriptor lives in a shared holder whose deleter
 * closes it, so copies of a Socket share one descriptor. open takes the subclass's doOpen
 * descriptor into a new holder and marks it close-on-exec. Every other operation reads the
 * descriptor through getFD, which gives -1 without a holder.
 */
#include <net/addrimpl.h>
#include <net/socket.h>
#include <net/tcpsocket.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dado
{
namespace net
{

namespace
{

const sockaddr* asSockaddr(const Addr::AddrType& addr)
{
    return reinterpret_cast<const sockaddr*>(&addr);
}

sockaddr* asSockaddr(Addr::AddrType& addr)
{
    return reinterpret_cast<sockaddr*>(&addr);
}

// Zeroed so that any bytes the system call does not write are zero rather than indeterminate.
Addr::AddrType emptyAddr()
{
    Addr::AddrType addr;
    std::memset(&addr, 0, sizeof(addr));
    return addr;
}

// Reads the file status flags and writes them back, so that flags other than flag are kept; gives
// -1 with fcntl's errno when either call fails.
int setStatusFlag(int fd, int flag, bool on)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1)
    {
        return -1;
    }
    return fcntl(fd, F_SETFL, on ? (flags | flag) : (flags & ~flag));
}

} // namespace

Socket::Socket() : m_handler(&Handler::instance()) {}

Socket::Socket(SocketDesc s) : m_handler(&Handler::instance())
{
    hold(s);
}

Socket::~Socket()
{
    close();
}

// Deleter of the shared holder, run when the last copy lets go: closes a non-negative descriptor
// and always frees the holder.
void Socket::closeFD(SocketDesc* fd)
{
    if (*fd >= 0)
    {
        ::close(*fd);
    }
    delete fd;
}

void Socket::hold(SocketDesc fd)
{
    // Replaces only this socket's holder; the old descriptor closes only if no other copy still
    // shares it.
    m_handle.reset(new SocketDesc(fd), &Socket::closeFD);
}

bool Socket::open()
{
    SocketDesc fd = INVALIDSOCKET;
    if (!doOpen(fd))
    {
        return false;
    }
    // The holder must exist first, since setCloseOnExec refuses a socket that is not open.
    hold(fd);
    if (setCloseOnExec(true) == -1)
    {
        close();
        return false;
    }
    return true;
}

bool Socket::bind(const Addr& addr)
{
    // Not open: fails without a system call and leaves errno as it was.
    if (!isOpen())
    {
        return false;
    }
    return ::bind(getFD(), asSockaddr(addr.getAddr()), sizeof(Addr::AddrType)) == 0;
}

bool Socket::connect(const Addr& addr)
{
    if (!isOpen())
    {
        return false;
    }
    return ::connect(getFD(), asSockaddr(addr.getAddr()), sizeof(Addr::AddrType)) == 0;
}

bool Socket::listen(int backlog)
{
    // No open check here: without a holder getFD gives -1, and the system call fails with EBADF.
    return ::listen(getFD(), backlog) == 0;
}

std::unique_ptr<TCPSocket> Socket::accept(Addr& addr)
{
    Addr::AddrType peer = emptyAddr();
    socklen_t size = sizeof(peer);
    SocketDesc fd = ::accept(getFD(), asSockaddr(peer), &size);
    if (fd < 0)
    {
        return nullptr;
    }
    addr.m_impl->setAddr(peer);
    return std::make_unique<TCPSocket>(fd);
}

bool Socket::accept(Socket& sock)
{
    const SocketDesc fd = ::accept(getFD(), nullptr, nullptr);
    if (fd < 0)
    {
        return false;
    }
    // The accepted socket shares this one's handler; hold then releases whatever sock held before.
    sock.m_handler = m_handler;
    sock.hold(fd);
    return true;
}

Addr Socket::getName() const
{
    Addr::AddrType addr = emptyAddr();
    socklen_t size = sizeof(addr);
    if (!isOpen() || getsockname(getFD(), asSockaddr(addr), &size) != 0)
    {
        return Addr(0, Addr::ANY);
    }
    return Addr(addr);
}

Addr Socket::getPeer() const
{
    Addr::AddrType addr = emptyAddr();
    socklen_t size = sizeof(addr);
    if (!isOpen() || getpeername(getFD(), asSockaddr(addr), &size) != 0)
    {
        return Addr(0, Addr::ANY);
    }
    return Addr(addr);
}

Addr Socket::getDest() const
{
    return getPeer();
}

bool Socket::isConnected() const
{
    // Not connected is read from getPeer's fallback, so any failure of getpeername counts as not
    // connected, not only ENOTCONN.
    return getPeer() != Addr(0, Addr::ANY);
}

void Socket::close()
{
    m_handle.reset();
}

Socket::SocketDesc Socket::getFD() const
{
    return m_handle ? *m_handle : INVALIDSOCKET;
}

bool Socket::isOpen() const
{
    return static_cast<bool>(m_handle);
}

int Socket::setCloseOnExec(bool on)
{
    if (!isOpen())
    {
        errno = EPERM;
        return -1;
    }
    // F_SETFD replaces the descriptor flags as a whole rather than merging them as setStatusFlag
    // does.
    return fcntl(getFD(), F_SETFD, on ? FD_CLOEXEC : 0);
}

int Socket::setNonBlocking(bool on)
{
    if (!isOpen())
    {
        errno = EPERM;
        return -1;
    }
    return setStatusFlag(getFD(), O_NONBLOCK, on);
}

int Socket::setAsync(bool on)
{
    if (!isOpen())
    {
        errno = EPERM;
        return -1;
    }
    return setStatusFlag(getFD(), O_ASYNC, on);
}

int Socket::setBroadcast(bool on)
{
    if (!isOpen())
    {
        errno = EPERM;
        return -1;
    }
    const int value = on ? 1 : 0;
    return setsockopt(getFD(), SOL_SOCKET, SO_BROADCAST, &value, sizeof(value));
}

ssize_t Socket::send(const char* msg, std::size_t len, int flags, CheckingType check)
{
    flags |= MSG_NOSIGNAL;
    if (check == DONT_CHECK)
    {
        return ::send(getFD(), msg, len, flags);
    }
    // For len 10, a first send of 4 bytes leaves sent at 4, and the next call sends the remaining
    // 6 from msg + 4. A result of 0 adds nothing, and the loop calls again.
    std::size_t sent = 0;
    while (sent < len)
    {
        const ssize_t result = ::send(getFD(), msg + sent, len - sent, flags);
        if (result < 0)
        {
            // On a non-blocking socket EAGAIN repeats the call at once, with no wait in between.
            if (errno == EAGAIN || errno == EINTR)
            {
                continue;
            }
            return -1;
        }
        sent += static_cast<std::size_t>(result);
    }
    return static_cast<ssize_t>(sent);
}

ssize_t Socket::send(const char* msg, std::size_t len, const Addr& dest, int flags,
                     CheckingType check)
{
    flags |= MSG_NOSIGNAL;
    ssize_t result;
    do
    {
        result =
            ::sendto(getFD(), msg, len, flags, asSockaddr(dest.getAddr()), sizeof(Addr::AddrType));
    } while (check == CHECK && result < 0 && (errno == EAGAIN || errno == EINTR));
    return result;
}

ssize_t Socket::recv(char* msg, std::size_t len, int flags, CheckingType check)
{
    ssize_t result;
    do
    {
        // EAGAIN is not retried, so a non-blocking caller gets -1 with EAGAIN when nothing is
        // waiting.
        result = ::recv(getFD(), msg, len, flags);
    } while (check == CHECK && result < 0 && errno == EINTR);
    return result;
}

ssize_t Socket::recv(char* msg, std::size_t len, Addr& from, int flags, CheckingType check)
{
    ssize_t result;
    do
    {
        Addr::AddrType sender = emptyAddr();
        socklen_t size = sizeof(sender);
        result = ::recvfrom(getFD(), msg, len, flags, asSockaddr(sender), &size);
        if (result >= 0)
        {
            from = Addr(sender);
        }
    } while (check == CHECK && result < 0 && errno == EINTR);
    return result;
}

int Socket::waitReadable(int timeout) const
{
    pollfd entry;
    entry.fd = getFD();
    entry.events = POLLIN | POLLPRI;
    entry.revents = 0;
    // revents is never inspected: an error or hang-up also makes poll return a positive count, and
    // the recv that follows reports it.
    const int result = poll(&entry, 1, timeout);
    if (result == 0)
    {
        // poll leaves errno alone on timeout, so EAGAIN is set here for callers.
        errno = EAGAIN;
    }
    return result;
}

ssize_t Socket::recv(int timeout, char* msg, std::size_t len, int flags)
{
    // poll skips a negative descriptor and would wait out the timeout (forever when negative);
    // let recv report the bad descriptor instead.
    if (getFD() >= 0)
    {
        if (waitReadable(timeout) <= 0)
        {
            return -1;
        }
    }
    return recv(msg, len, flags, CHECK);
}

ssize_t Socket::recv(int timeout, char* msg, std::size_t len, Addr& from, int flags)
{
    if (getFD() >= 0)
    {
        if (waitReadable(timeout) <= 0)
        {
            return -1;
        }
    }
    return recv(msg, len, from, flags, CHECK);
}

} // namespace net
} // namespace dado
