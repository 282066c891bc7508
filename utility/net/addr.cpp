/*
 * Each Addr constructor creates one AddrImpl behind a shared_ptr, and every getter and setter
 * forwards to it. Copies therefore share one address: a setter called through any copy is seen by
 * all of them. Comparison and printing are built only on the public getters.
 */
#include <net/addr.h>
#include <net/addrimpl.h>

namespace dado
{
namespace net
{

Addr::Addr(PortType port, HostType host) : m_impl(std::make_shared<AddrImpl>(port, host)) {}

Addr::Addr(PortType port, const std::string& host) : m_impl(std::make_shared<AddrImpl>(port, host))
{
}

Addr::Addr(const AddrType& addr) : m_impl(std::make_shared<AddrImpl>(addr)) {}

bool Addr::setPort(PortType port)
{
    return m_impl->setPort(port);
}

bool Addr::setPort(const std::string& port, const std::string& proto)
{
    return m_impl->setPort(port, proto);
}

bool Addr::setHost(HostType host)
{
    return m_impl->setHost(host);
}

bool Addr::setHost(const std::string& host)
{
    return m_impl->setHost(host);
}

const Addr::AddrType& Addr::getAddr() const
{
    return m_impl->getAddr();
}

Addr::PortType Addr::getPort() const
{
    return m_impl->getPort();
}

Addr::HostType Addr::getHost() const
{
    return m_impl->getHost();
}

const std::string& Addr::getHostStr() const
{
    return m_impl->getHostStr();
}

const std::string& Addr::getPortStr(const std::string& proto) const
{
    return m_impl->getPortStr(proto);
}

bool operator==(const Addr& a, const Addr& b)
{
    // Only the port and host numbers are compared, so two addresses given by different host text
    // can still be equal.
    return a.getPort() == b.getPort() && a.getHost() == b.getHost();
}

bool operator!=(const Addr& a, const Addr& b)
{
    return !(a == b);
}

bool operator<(const Addr& a, const Addr& b)
{
    if (a.getHost() != b.getHost())
    {
        return a.getHost() < b.getHost();
    }
    return a.getPort() < b.getPort();
}

std::ostream& operator<<(std::ostream& os, const Addr& addr)
{
    return os << '(' << addr.getPort() << ':' << addr.getHostStr() << ')';
}

} // namespace net
} // namespace dado
