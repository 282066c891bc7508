#pragma once

#include <net/addr.h>
#include <net/socket.h>

namespace dado
{
namespace net
{

// Stream socket. The constructors report nothing: check isOpen(), getName() or isConnected().
class TCPSocket : public Socket
{
public:
    TCPSocket();
    // Wraps s without opening, as Socket(SocketDesc) does.
    explicit TCPSocket(SocketDesc& s);
    // Opens and binds to the local address addr.
    explicit TCPSocket(const Addr& addr);
    // Opens, binds to addr and connects to dest.
    TCPSocket(const Addr& addr, const Addr& dest);

protected:
    bool doOpen(SocketDesc& fd) override;
};

} // namespace net
} // namespace dado
