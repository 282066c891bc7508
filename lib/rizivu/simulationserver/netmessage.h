#pragma once
// rizivu::NetMessage: the message frame of the network nodes. Every message on the wire is a
// 4-byte big-endian payload length followed by the payload; frames follow each other directly.
// A script may place a derived class below a network node to change the framing.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace rizivu
{

class NetBuffer;

class NetMessage : public dazozoziz::Leaf
{
public:
    static constexpr std::size_t kHeaderSize = 4; // bytes of the length prefix

    NetMessage();
    ~NetMessage() override;

    // Prefixes msg with its length, in place.
    virtual void PrepareToSend(std::string& msg);
    // Cuts the next complete message out of buffer; msg then holds the payload and one NUL.
    // False, with the buffer untouched, while no complete frame is there.
    virtual bool Extract(boost::shared_ptr<NetBuffer> buffer, std::string& msg);

    // The payload length declared by the frame header at offset in data; data must hold the
    // whole header there.
    static std::uint32_t DeclaredLength(const std::string& data, std::size_t offset);
};

DECLARE_CLASS(NetMessage);

} // namespace rizivu
