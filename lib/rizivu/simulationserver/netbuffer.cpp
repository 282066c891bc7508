/*
 * Holds one peer's unread bytes; each fragment is appended after the earlier ones in arrival
 * order.
 */
#include <rizivu/simulationserver/netbuffer.h>

namespace rizivu
{

NetBuffer::NetBuffer(const dado::net::Addr& addr, const std::string& data)
    : mAddr(addr), mData(data)
{
}

void NetBuffer::AddFragment(const std::string& data)
{
    mData += data;
}

} // namespace rizivu
