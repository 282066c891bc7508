// Arbitrary bytes as one network peer's stream, fed in chunks through the network node's store,
// bound and extract path without sockets. The first byte sets the chunk size. Whatever arrives:
// no fault; every message is its declared payload plus one NUL; the bytes fed are the bytes
// consumed plus the bytes held, unless the peer was dropped; a peer never holds more than the
// bound allows.
#include "../support/fuzzcore.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <net/addr.h>
#include <rizivu/simulationserver/netbuffer.h>
#include <rizivu/simulationserver/netcontrol.h>
#include <rizivu/simulationserver/netmessage.h>
#include <rizivu/simulationserver/simcontrolnode.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Opens the node's own steps to the harness.
class FuzzNetNode : public rizivu::NetControl
{
public:
    void Connect(const dado::net::Addr& peer)
    {
        AddClient(peer, boost::shared_ptr<dado::net::Socket>());
    }
    void Feed(const dado::net::Addr& peer, const std::uint8_t* data, std::size_t size)
    {
        std::memcpy(mBuffer.get(), data, size);
        StoreFragment(peer, static_cast<int>(size));
    }
    boost::shared_ptr<rizivu::NetBuffer> Buffer(const dado::net::Addr& peer) const
    {
        TBufferMap::const_iterator entry = mBuffers.find(peer);
        return entry == mBuffers.end() ? boost::shared_ptr<rizivu::NetBuffer>() : entry->second;
    }
    bool Dropped(const dado::net::Addr& peer) const
    {
        TAddrMap::const_iterator entry = mClients.find(peer);
        return entry != mClients.end() && entry->second->dropped;
    }
    void Disconnect(const dado::net::Addr& peer)
    {
        CloseDeadConnections();
        if (mClients.count(peer) != 0)
        {
            RemoveClient(peer);
        }
    }
    std::size_t ChunkLimit() const { return static_cast<std::size_t>(mBufferSize); }
};

} // namespace

DECLARE_CLASS(FuzzNetNode);
void Class_FuzzNetNode::DefineClass()
{
    DefineBaseClass("rizivu/NetControl");
}

namespace
{

boost::shared_ptr<dazozoziz::Core> gCore;
boost::shared_ptr<FuzzNetNode> gNode;

} // namespace

void fuzzcore::SetUp()
{
    gCore = fuzzcore::MakeQuietCore();
    gCore->RegisterClassObject(new rizivu::Class_SimControlNode(), "rizivu/");
    gCore->RegisterClassObject(new rizivu::Class_NetControl(), "rizivu/");
    gCore->RegisterClassObject(new Class_FuzzNetNode(), "");
    gNode = boost::dynamic_pointer_cast<FuzzNetNode>(gCore->New("FuzzNetNode"));
    if (!gNode)
    {
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::size_t chunk = std::min<std::size_t>(1 + data[0] * 257u, gNode->ChunkLimit());
    ++data;
    --size;

    const dado::net::Addr peer(4242, 0x7F000001u);
    gNode->Connect(peer);
    rizivu::NetMessage framing;
    std::size_t fed = 0;
    std::size_t consumed = 0;
    for (std::size_t offset = 0; offset < size && !gNode->Dropped(peer); offset += chunk)
    {
        const std::size_t length = std::min(chunk, size - offset);
        gNode->Feed(peer, data + offset, length);
        fed += length;
        boost::shared_ptr<rizivu::NetBuffer> buffer = gNode->Buffer(peer);
        if (gNode->Dropped(peer))
        {
            // A dropped peer's bytes are gone at once.
            if (buffer)
            {
                std::abort();
            }
            break;
        }
        if (!buffer || buffer->GetData().size() > rizivu::NetControl::kMaxUnreadBytes)
        {
            std::abort();
        }
        std::string msg;
        while (framing.Extract(buffer, msg))
        {
            if (msg.empty() || msg.back() != '\0' ||
                msg.size() > rizivu::NetControl::kMaxFramePayload + 1)
            {
                std::abort();
            }
            consumed += msg.size() - 1 + rizivu::NetMessage::kHeaderSize;
        }
        if (fed != consumed + buffer->GetData().size())
        {
            std::abort();
        }
    }
    gNode->Disconnect(peer);
    if (gNode->Buffer(peer))
    {
        std::abort();
    }
    return 0;
}
