#pragma once

// Private to the socket layer: only its own sources include this header.

#include <net/addr.h>
#include <net/handler.h>

#include <netinet/in.h>

#include <string>

namespace dado
{
namespace net
{

class AddrImpl
{
public:
    AddrImpl(Addr::PortType port, Addr::HostType host);
    AddrImpl(Addr::PortType port, const std::string& host);
    explicit AddrImpl(const Addr::AddrType& addr);

    bool setPort(Addr::PortType port);
    bool setPort(const std::string& port, const std::string& proto);
    bool setHost(Addr::HostType host);
    bool setHost(const std::string& host);
    // Replaces the socket address only; the cached texts stay as they were.
    void setAddr(const Addr::AddrType& addr) { m_addr = addr; }

    const Addr::AddrType& getAddr() const { return m_addr; }
    Addr::PortType getPort() const;
    Addr::HostType getHost() const;
    const std::string& getHostStr();
    const std::string& getPortStr(const std::string& proto);

private:
    Handler& m_handler;
    Addr::AddrType m_addr;   // network byte order inside
    std::string m_host_name; // empty until given by name or computed
    std::string m_port_name; // empty until given by name or looked up
};

} // namespace net
} // namespace dado
