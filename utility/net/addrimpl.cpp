/*
 * AddrImpl keeps a sockaddr_in in network byte order, plus cached host and service text. The
 * numeric constructor and setters fill the address with makeAddr or direct byte-order conversion.
 * The text forms resolve through gethostbyname and getservbyname and keep the given text. Setting
 * a value by number clears the matching cached text, and the getters convert back to host order
 * and fill the caches on demand.
 */
#include <net/addrimpl.h>
#include <net/exceptions.h>

#include <arpa/inet.h>
#include <netdb.h>

#include <cerrno>
#include <cstring>

namespace dado
{
namespace net
{

namespace
{

Addr::AddrType makeAddr(Addr::PortType port, Addr::HostType host)
{
    Addr::AddrType addr;
    // Zeroing the whole struct also clears sin_zero and any padding before the fields are set.
    std::memset(&addr, 0, sizeof(addr)); // sin_zero must be zero
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(host);
    return addr;
}

// The resolver's error code (h_errno), 0 on success.
int resolve(const std::string& host, in_addr& result)
{
    const hostent* entry = gethostbyname(host.c_str());
    if (entry == nullptr)
    {
        return h_errno;
    }
    // Only an IPv4 answer with at least one address is accepted; anything else is reported as
    // NO_DATA.
    if (entry->h_addrtype != AF_INET || entry->h_length != sizeof(in_addr) ||
        entry->h_addr_list[0] == nullptr)
    {
        return NO_DATA;
    }
    std::memcpy(&result, entry->h_addr_list[0], sizeof(in_addr));
    return 0;
}

const char* protoOrNull(const std::string& proto)
{
    return proto.empty() ? nullptr : proto.c_str();
}

} // namespace

AddrImpl::AddrImpl(Addr::PortType port, Addr::HostType host)
    : m_handler(Handler::instance()), m_addr(makeAddr(port, host))
{
}

// The port is set first with a placeholder host, and resolution then fills sin_addr. The given
// text is kept as the host string without reformatting.
AddrImpl::AddrImpl(Addr::PortType port, const std::string& host)
    : m_handler(Handler::instance()), m_addr(makeAddr(port, Addr::ANY)), m_host_name(host)
{
    const int code = resolve(host, m_addr.sin_addr);
    if (code != 0)
    {
        throw HostNotFound(code);
    }
}

AddrImpl::AddrImpl(const Addr::AddrType& addr) : m_handler(Handler::instance()), m_addr(addr) {}

bool AddrImpl::setPort(Addr::PortType port)
{
    m_addr.sin_port = htons(port);
    // Clearing the name makes getPortStr look it up again for the new number.
    m_port_name.clear();
    return true;
}

bool AddrImpl::setPort(const std::string& port, const std::string& proto)
{
    if (port.empty())
    {
        errno = EPERM;
        return false;
    }
    const servent* entry = getservbyname(port.c_str(), protoOrNull(proto));
    if (entry == nullptr)
    {
        return false;
    }
    // s_port is already in network byte order.
    m_addr.sin_port = static_cast<in_port_t>(entry->s_port);
    m_port_name = port;
    return true;
}

bool AddrImpl::setHost(Addr::HostType host)
{
    m_addr.sin_addr.s_addr = htonl(host);
    m_host_name.clear();
    return true;
}

bool AddrImpl::setHost(const std::string& host)
{
    if (host.empty())
    {
        errno = EPERM;
        return false;
    }
    // resolved is a separate variable so that a failed lookup leaves the current address
    // unchanged.
    in_addr resolved = {};
    if (resolve(host, resolved) != 0)
    {
        return false;
    }
    m_addr.sin_addr = resolved;
    m_host_name = host;
    return true;
}

Addr::PortType AddrImpl::getPort() const
{
    return ntohs(m_addr.sin_port);
}

Addr::HostType AddrImpl::getHost() const
{
    return ntohl(m_addr.sin_addr.s_addr);
}

const std::string& AddrImpl::getHostStr()
{
    if (m_host_name.empty())
    {
        m_host_name = inet_ntoa(m_addr.sin_addr);
    }
    return m_host_name;
}

const std::string& AddrImpl::getPortStr(const std::string& proto)
{
    // An empty name counts as not yet looked up, so a port with no registered service repeats the
    // lookup on every call.
    if (m_port_name.empty())
    {
        // getservbyport takes the port in network byte order.
        const servent* entry = getservbyport(m_addr.sin_port, protoOrNull(proto));
        if (entry != nullptr)
        {
            m_port_name = entry->s_name;
        }
    }
    return m_port_name;
}

} // namespace net
} // namespace dado
