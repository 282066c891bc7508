#pragma once
// rizivu::NetBuffer: the bytes received from one peer address and not yet cut into messages. The
// framing object consumes them through GetData().
#include <net/addr.h>

#include <string>

namespace rizivu
{

class NetBuffer
{
public:
    NetBuffer(const dado::net::Addr& addr, const std::string& data);

    void AddFragment(const std::string& data);
    bool IsEmpty() const { return mData.empty(); }
    const dado::net::Addr& GetAddr() const { return mAddr; }
    std::string& GetData() { return mData; }
    const std::string& GetData() const { return mData; }

private:
    dado::net::Addr mAddr;
    std::string mData; // bytes received and not yet consumed
};

} // namespace rizivu
