#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace dado
{
namespace net
{

class AddrImpl;
class Socket;

// One IPv4 endpoint. Copies share one implementation, with no copy-on-write: a setter on any
// copy changes every copy, so pass a fresh Addr where a result is written.
class Addr
{
public:
    typedef std::uint16_t PortType; // host byte order
    typedef std::uint32_t HostType; // host byte order
    typedef sockaddr_in AddrType;

    static constexpr HostType ANY = 0;
    static constexpr HostType BROADCAST = 0xFFFFFFFFu;

    Addr(PortType port, HostType host);
    // Resolves host (a name or dotted text); throws HostNotFound with the resolver's code.
    Addr(PortType port, const std::string& host);
    explicit Addr(const AddrType& addr);

    bool setPort(PortType port);
    // Looks up a service name; proto may be empty for any protocol. False (errno EPERM for an
    // empty name) leaves the address as it was.
    bool setPort(const std::string& port, const std::string& proto);
    bool setHost(HostType host);
    // Resolves like the constructor but reports failure instead of throwing.
    bool setHost(const std::string& host);

    const AddrType& getAddr() const;
    PortType getPort() const;
    HostType getHost() const;
    // The host text given by name, else the dotted form, computed once and cached.
    const std::string& getHostStr() const;
    // The service name, looked up once when the port was set by number; empty when the port has
    // no registered service.
    const std::string& getPortStr(const std::string& proto) const;

private:
    friend class Socket; // accept() writes the peer into the shared address in place

    std::shared_ptr<AddrImpl> m_impl;
};

// Port and host only; the family is not compared.
bool operator==(const Addr& a, const Addr& b);
bool operator!=(const Addr& a, const Addr& b);
// Host number first, then port, both in host byte order: the order of client tables.
bool operator<(const Addr& a, const Addr& b);
// Writes "(" port ":" host ")".
std::ostream& operator<<(std::ostream& os, const Addr& addr);

} // namespace net
} // namespace dado
