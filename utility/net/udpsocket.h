#pragma once

#include <net/addr.h>
#include <net/socket.h>

namespace dado
{
namespace net
{

// Datagram socket. The constructors report nothing: check isOpen(), getName() or isConnected().
class UDPSocket : public Socket
{
public:
    UDPSocket();
    // Wraps s without opening, as Socket(SocketDesc) does.
    explicit UDPSocket(SocketDesc& s);
    // Opens and binds to the local address addr.
    explicit UDPSocket(const Addr& addr);
    // Opens, binds to addr and connects to dest.
    UDPSocket(const Addr& addr, const Addr& dest);

protected:
    bool doOpen(SocketDesc& fd) override;
};

} // namespace net
} // namespace dado
