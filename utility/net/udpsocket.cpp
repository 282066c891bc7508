/*
 * Datagram kind of Socket: doOpen makes an IPv4 UDP descriptor, and the constructors run open,
 * bind and connect in turn, ignoring every result.
 */
#include <net/udpsocket.h>

#include <netinet/in.h>
#include <sys/socket.h>

namespace dado
{
namespace net
{

UDPSocket::UDPSocket()
{
    open();
}

UDPSocket::UDPSocket(SocketDesc& s) : Socket(s) {}

UDPSocket::UDPSocket(const Addr& addr)
{
    open();
    bind(addr);
}

UDPSocket::UDPSocket(const Addr& addr, const Addr& dest)
{
    open();
    bind(addr);
    connect(dest);
}

bool UDPSocket::doOpen(SocketDesc& fd)
{
    close();
    fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    return fd >= 0;
}

} // namespace net
} // namespace dado
