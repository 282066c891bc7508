/*
 * Stream kind of Socket: doOpen makes an IPv4 TCP descriptor, and the constructors run open, bind
 * and connect in turn, ignoring every result.
 */
#include <net/tcpsocket.h>

#include <netinet/in.h>
#include <sys/socket.h>

namespace dado
{
namespace net
{

TCPSocket::TCPSocket()
{
    open();
}

TCPSocket::TCPSocket(SocketDesc& s) : Socket(s) {}

TCPSocket::TCPSocket(const Addr& addr)
{
    open();
    bind(addr);
}

TCPSocket::TCPSocket(const Addr& addr, const Addr& dest)
{
    open();
    bind(addr);
    connect(dest);
}

bool TCPSocket::doOpen(SocketDesc& fd)
{
    close();
    fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    return fd >= 0;
}

} // namespace net
} // namespace dado
