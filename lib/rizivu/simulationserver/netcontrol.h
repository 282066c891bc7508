#pragma once
// rizivu::NetControl: a control node that runs a TCP or UDP server inside the simulation loop. It
// listens on a local port, accepts clients, reads their bytes into one receive buffer per peer
// address, removes clients whose connection failed, and sends framed messages. The derived agent
// and monitor nodes turn the buffered bytes into messages.
//
// Peers are outside input, so the node bounds what one peer can cost a cycle: one read of at
// most 64 KiB per client, a bounded number of datagrams and accepts, frames of at most 1 MiB,
// 2 MiB unread per peer, 100 ms per send. A peer over a bound is dropped: its buffer goes at once,
// it is neither read nor sent to again, and it is removed with the failed clients at the end of
// the cycle. Every wait uses poll(2), so descriptors of any number work.
#include <dazozoziz/classobject.h>
#include <net/addr.h>
#include <net/socket.h>
#include <rizivu/simulationserver/simcontrolnode.h>

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <string>

namespace rizivu
{

class NetBuffer;
class NetMessage;

class NetControl : public SimControlNode
{
public:
    // Stored as an int: a script or caller may hand in any number, which the set-up refuses.
    enum ESocketType : int
    {
        ST_TCP = 0,
        ST_UDP = 1
    };

    struct Client
    {
        Client(int clientId, const dado::net::Addr& clientAddr,
               const boost::shared_ptr<dado::net::Socket>& clientSocket);

        int id; // unique within the node for its lifetime
        dado::net::Addr addr;
        // The accepted connection; empty for a UDP client, answered through the server socket.
        boost::shared_ptr<dado::net::Socket> socket;
        bool dropped; // over a bound: neither read nor sent to until it is removed
        std::chrono::steady_clock::time_point lastHeard; // UDP: arrival of its last datagram
    };

    typedef std::map<dado::net::Addr, boost::shared_ptr<Client>> TAddrMap;
    typedef std::list<dado::net::Addr> TAddrList;
    typedef std::map<dado::net::Addr, boost::shared_ptr<NetBuffer>> TBufferMap;

    static constexpr std::size_t kMaxFramePayload = 1048576; // bytes one frame may declare
    static constexpr std::size_t kMaxUnreadBytes = 2097152;  // bytes one peer may leave unread
    static constexpr int kSendBudgetMs = 100;                // per message
    static constexpr int kMaxDatagramsPerCycle = 256;
    static constexpr int kMaxAcceptsPerCycle = 128;

    NetControl();
    ~NetControl() override;

    void InitSimulation() override;
    void DoneSimulation() override;
    void StartCycle() override;
    void EndCycle() override;

    // Called after a client was added.
    virtual void ClientConnect(boost::shared_ptr<Client> client);
    // Called when a client is being removed, before its socket closes.
    virtual void ClientDisconnect(boost::shared_ptr<Client> client);
    // Whether a new client may take id; a refused id is skipped for good.
    virtual bool IsClientIdFree(int id);

    // Effective at the next initialisation.
    void SetServerPort(dado::net::Addr::PortType port);
    dado::net::Addr::PortType GetServerPort() const;
    void SetServerType(ESocketType type);
    ESocketType GetServerType() const;
    // A UDP client silent for this long is removed at the end of a cycle; 30 s by default.
    void SetClientIdleTimeout(std::chrono::steady_clock::duration timeout);

    // msg must be framed already.
    void SendClientMessage(boost::shared_ptr<Client> client, const std::string& msg);
    void SendClientMessage(const dado::net::Addr& addr, const std::string& msg);

protected:
    boost::shared_ptr<dado::net::Socket> CreateSocket(ESocketType type);
    std::string DescribeSocketType() const;
    void AcceptTCPConnections();
    void ReadMessages();
    void ReadTCPMessages();
    void ReadUDPMessages();
    // Appends the first size bytes of mBuffer to the peer's buffer, then applies the bounds.
    void StoreFragment(const dado::net::Addr& addr, int size);
    void AddClient(const dado::net::Addr& addr, boost::shared_ptr<dado::net::Socket> socket);
    void RemoveClient(const dado::net::Addr& addr);
    void RemoveClient(TAddrMap::iterator entry);
    void CloseDeadConnections();

    boost::shared_ptr<NetMessage> mNetMessage;
    dado::net::Addr mLocalAddr; // the server socket binds it; port 0 serves nothing
    ESocketType mSocketType;
    boost::shared_ptr<dado::net::Socket> mSocket;
    TAddrMap mClients;
    TAddrList mCloseClients; // removed at the end of the cycle
    TBufferMap mBuffers;
    int mBufferSize; // bytes
    boost::shared_array<char> mBuffer; // shared by every receive of the node
    int mClientId; // the next client's id

private:
    void ReadTCPClient(const boost::shared_ptr<Client>& client);
    void ReadDatagram(const dado::net::Addr& sender, int size);
    void ExpireIdleClients();
    void QueueClose(const dado::net::Addr& addr);
    // Empty when the peer's buffer is within the bounds, else why it is not.
    std::string CheckBounds(const NetBuffer& buffer) const;
    void DropClient(const dado::net::Addr& addr, const std::string& reason);
    void SendTCP(Client& client, const std::string& msg);
    void SendUDP(const Client& client, const std::string& msg);
    void LogSendError(int error);
    std::string DescribeClient(const Client& client) const;

    std::chrono::steady_clock::duration mClientIdleTimeout;
};

DECLARE_CLASS(NetControl);

} // namespace rizivu
