/*
 * Runs one server socket, TCP or UDP, and the table of clients that reach it. At cycle start,
 * received bytes are appended to a buffer per address and waiting TCP connections are accepted;
 * subclasses then drain the buffers. At cycle end, datagram clients silent too long and clients
 * queued for closing are removed, each through the disconnect hook. Faults found while reading or
 * sending only mark a client dropped and queue its address; CloseDeadConnections removes it later.
 * Every send is bounded in time, so a slow peer cannot stall the cycle.
 */
#include <rizivu/simulationserver/netcontrol.h>

#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <net/tcpsocket.h>
#include <net/udpsocket.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <rizivu/simulationserver/netbuffer.h>
#include <rizivu/simulationserver/netmessage.h>

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

namespace rizivu
{

namespace
{

// Monotonic, so idle times and send deadlines do not move when the wall clock is changed.
typedef std::chrono::steady_clock Clock;

// One descriptor, zero time-out: positive when ready, 0 when not, negative when poll failed.
int PollNow(int fd)
{
    pollfd entry;
    entry.fd = fd;
    entry.events = POLLIN;
    entry.revents = 0;
    // Used on the listening and the UDP socket; readiness on a listening TCP socket means a
    // connection is waiting.
    return poll(&entry, 1, 0);
}

// Waits until fd takes more bytes or the deadline passes: positive when writable, 0 at the
// deadline, negative when poll failed. Interrupted waits go on with the time left.
int WaitWritable(int fd, Clock::time_point deadline)
{
    for (;;)
    {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
        {
            return 0;
        }
        // The cast truncates: 0.7 ms left becomes 0, and the +1 below makes it 1.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        pollfd entry;
        entry.fd = fd;
        entry.events = POLLOUT;
        entry.revents = 0;
        // Rounded up, so that a wait of less than a millisecond does not spin.
        const int result = poll(&entry, 1, static_cast<int>(left.count()) + 1);
        // An interrupted wait restarts with the time left recomputed from the deadline, not with
        // the full wait.
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        return result;
    }
}

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

// lastHeard starts at creation, so a datagram client that sends nothing more expires one idle
// timeout after its first datagram.
NetControl::Client::Client(int clientId, const dado::net::Addr& clientAddr,
                           const boost::shared_ptr<dado::net::Socket>& clientSocket)
    : id(clientId), addr(clientAddr), socket(clientSocket), dropped(false),
      lastHeard(Clock::now())
{
}

// Defaults: any local address, TCP, a 64 KiB receive buffer, ids from 1 and a 30 s idle limit for
// datagram clients. The port stays 0 until set, and InitSimulation refuses to start with port 0.
NetControl::NetControl()
    : mLocalAddr(0, dado::net::Addr::ANY), mSocketType(ST_TCP), mBufferSize(65536),
      mBuffer(new char[65536]), mClientId(1), mClientIdleTimeout(std::chrono::seconds(30))
{
}

NetControl::~NetControl() = default;

void NetControl::SetServerPort(dado::net::Addr::PortType port)
{
    mLocalAddr.setPort(port);
}

dado::net::Addr::PortType NetControl::GetServerPort() const
{
    return mLocalAddr.getPort();
}

void NetControl::SetServerType(ESocketType type)
{
    mSocketType = type;
}

NetControl::ESocketType NetControl::GetServerType() const
{
    return mSocketType;
}

void NetControl::SetClientIdleTimeout(std::chrono::steady_clock::duration timeout)
{
    mClientIdleTimeout = timeout;
}

void NetControl::ClientConnect(boost::shared_ptr<Client> /*client*/) {}

void NetControl::ClientDisconnect(boost::shared_ptr<Client> /*client*/) {}

// The base class refuses no id, so AddClient takes the next one in turn.
bool NetControl::IsClientIdFree(int /*id*/)
{
    return true;
}

std::string NetControl::DescribeSocketType() const
{
    std::ostringstream text;
    switch (mSocketType)
    {
    case ST_TCP:
        text << "TCP";
        break;
    case ST_UDP:
        text << "UDP";
        break;
    default:
        text << "(unknown socket type)";
        break;
    }
    // For example TCP:3100.
    text << ":" << mLocalAddr.getPort();
    return text.str();
}

std::string NetControl::DescribeClient(const Client& client) const
{
    std::ostringstream text;
    // A client without a socket of its own is a datagram client.
    text << (client.socket ? "TCP" : "UDP") << " connection from '" << client.addr.getHostStr()
         << ":" << client.addr.getPort() << "' id " << client.id;
    return text.str();
}

boost::shared_ptr<dado::net::Socket> NetControl::CreateSocket(ESocketType type)
{
    switch (type)
    {
    case ST_TCP:
        return boost::shared_ptr<dado::net::Socket>(new dado::net::TCPSocket());
    case ST_UDP:
        return boost::shared_ptr<dado::net::Socket>(new dado::net::UDPSocket());
    }
    // Reached only for a value outside the enum; the caller gets an empty pointer and gives up.
    std::cerr << "(NetControl) ERROR: unknown socket type " << static_cast<int>(type) << "\n";
    return boost::shared_ptr<dado::net::Socket>();
}

void NetControl::InitSimulation()
{
    // Port 0 counts as unset: no server starts, mSocket stays empty and later cycles find no
    // socket to read or accept on.
    if (mLocalAddr.getPort() == 0)
    {
        GetLog()->Error() << "(NetControl) ERROR: local port has no been set in '"
                          << GetClass()->GetName() << "'\n";
        return;
    }
    GetLog()->Normal() << "(NetControl) '" << GetName() << "' setting up a server on "
                       << DescribeSocketType() << std::endl;

    mSocket = CreateSocket(mSocketType);
    if (!mSocket)
    {
        return;
    }
    // Non-blocking, so accept and recv on this socket return at once in the cycle.
    if (mSocket->setNonBlocking(true) < 0)
    {
        GetLog()->Error() << "(NetControl) failed to set server socket to non "
                          << "blocking mode with '" << std::strerror(errno) << "'\n";
        mSocket->close();
        mSocket.reset();
        return;
    }
    if (!mSocket->bind(mLocalAddr))
    {
        GetLog()->Error() << "(NetControl) failed to bind socket with '" << std::strerror(errno)
                          << "'" << std::endl;
        mSocket->close();
        mSocket.reset();
        return;
    }
    // Only a stream socket listens; up to 128 pending connections may queue before accept.
    if (mSocketType == ST_TCP && !mSocket->listen(128))
    {
        GetLog()->Error() << "(NetControl) failed to listen on socket with '"
                          << std::strerror(errno) << "'" << std::endl;
        mSocket->close();
        mSocket.reset();
        return;
    }

    // A NetMessage child node, when there is one, does the framing; otherwise a default one is
    // made. Subclasses skip their cycle work while mNetMessage is empty.
    mNetMessage = FindChildSupportingClass<NetMessage>(false);
    if (!mNetMessage)
    {
        mNetMessage.reset(new NetMessage());
    }
}

void NetControl::DoneSimulation()
{
    // Reset before the clients go; each removal still runs the disconnect hook.
    mNetMessage.reset();
    while (!mClients.empty())
    {
        // Each client is removed through the normal path, so its hook runs and its socket closes.
        RemoveClient(mClients.begin());
    }
    if (mSocket)
    {
        mSocket->close();
        GetLog()->Normal() << "(NetControl) '" << GetName() << "' closed server socket "
                           << DescribeSocketType() << std::endl;
    }
    mSocket.reset();
    mClients.clear();
    // Pending closes and all buffers are discarded without further hooks.
    mCloseClients.clear();
    mBuffers.clear();
}

void NetControl::StartCycle()
{
    // Reading comes before accepting, so a connection accepted in this cycle is first read in the
    // next.
    ReadMessages();
    AcceptTCPConnections();
}

void NetControl::EndCycle()
{
    // Expiry only queues addresses; the next step removes them all.
    ExpireIdleClients();
    CloseDeadConnections();
}

void NetControl::ReadMessages()
{
    switch (mSocketType)
    {
    case ST_TCP:
        ReadTCPMessages();
        break;
    case ST_UDP:
        ReadUDPMessages();
        break;
    }
}

void NetControl::ReadTCPMessages()
{
    // One poll and at most one read per client and cycle: a client that sends without pause
    // lags behind rather than starving the others.
    std::vector<pollfd> entries;
    std::vector<boost::shared_ptr<Client>> polled;
    for (TAddrMap::const_iterator entry = mClients.begin(); entry != mClients.end(); ++entry)
    {
        const boost::shared_ptr<Client>& client = entry->second;
        // Dropped clients are not read, as they only wait for removal; datagram clients have no
        // socket of their own.
        if (client->dropped || !client->socket)
        {
            continue;
        }
        pollfd item;
        item.fd = client->socket->getFD();
        item.events = POLLIN;
        item.revents = 0;
        entries.push_back(item);
        polled.push_back(client);
    }
    if (entries.empty())
    {
        return;
    }

    // Zero time-out: the cycle never waits for clients.
    const int ready = poll(entries.data(), entries.size(), 0);
    if (ready == 0)
    {
        return;
    }
    if (ready < 0)
    {
        GetLog()->Error() << "(NetControl) ERROR: '" << GetName()
                          << "' select returned error on client sockets '" << std::strerror(errno)
                          << "' " << std::endl;
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // Any event counts, a hang-up or error too; the recv that follows then returns 0 or fails
        // and the client is queued for closing.
        if (entries[i].revents != 0)
        {
            ReadTCPClient(polled[i]);
        }
    }
}

void NetControl::ReadTCPClient(const boost::shared_ptr<Client>& client)
{
    // At most mBufferSize bytes per read; the rest stays with the socket for the next cycle.
    const ssize_t received = client->socket->recv(mBuffer.get(), mBufferSize, 0,
                                                  dado::net::Socket::CHECK);
    // 0 means the peer closed and a negative value an error; both queue the client for closing
    // below.
    if (received > 0)
    {
        StoreFragment(client->addr, static_cast<int>(received));
        return;
    }
    // An orderly close leaves errno as it was: the line then names an older error.
    GetLog()->Error() << "(NetControl) ERROR: '" << GetName()
                      << "' recv returned error on a client socket '" << std::strerror(errno)
                      << "' " << std::endl;
    QueueClose(client->addr);
}

void NetControl::ReadUDPMessages()
{
    if (!mSocket)
    {
        return;
    }
    // At most kMaxDatagramsPerCycle datagrams per cycle, so a steady stream cannot keep the loop
    // here.
    for (int count = 0; count < kMaxDatagramsPerCycle; ++count)
    {
        const int ready = PollNow(mSocket->getFD());
        if (ready == 0)
        {
            return;
        }
        if (ready < 0)
        {
            GetLog()->Error() << "(NetControl) ERROR: ReadUDPSocket '" << GetName()
                              << "' select returned error on server socket "
                              << DescribeSocketType() << " " << std::strerror(errno) << std::endl;
            return;
        }
        // A fresh address each time: the client table keys on it.
        dado::net::Addr sender(0, dado::net::Addr::ANY);
        const ssize_t received = mSocket->recv(mBuffer.get(), mBufferSize, sender, 0,
                                               dado::net::Socket::CHECK);
        if (received < 0)
        {
            GetLog()->Error() << "(NetControl) ERROR: ReadUDPSocket '" << GetName()
                              << "' recv returned error '" << std::strerror(errno) << "' "
                              << std::endl;
            // A failed receive still counts toward the limit of the cycle.
            continue;
        }
        ReadDatagram(sender, static_cast<int>(received));
    }
}

void NetControl::ReadDatagram(const dado::net::Addr& sender, int size)
{
    TAddrMap::iterator entry = mClients.find(sender);
    if (entry == mClients.end())
    {
        // An unknown sender becomes a client without a socket; it is looked up again because the
        // connect hook ran in between.
        AddClient(sender, boost::shared_ptr<dado::net::Socket>());
        entry = mClients.find(sender);
        if (entry == mClients.end())
        {
            return;
        }
    }
    if (entry->second->dropped)
    {
        // Datagrams from a dropped sender are ignored until the queued close removes it.
        return;
    }
    entry->second->lastHeard = Clock::now();
    StoreFragment(sender, size);
}

void NetControl::AcceptTCPConnections()
{
    if (mSocketType != ST_TCP || !mSocket)
    {
        return;
    }
    // At most kMaxAcceptsPerCycle connections are taken per cycle.
    for (int count = 0; count < kMaxAcceptsPerCycle; ++count)
    {
        const int ready = PollNow(mSocket->getFD());
        if (ready == 0)
        {
            return;
        }
        if (ready < 0)
        {
            GetLog()->Error() << "(NetControl) ERROR: '" << GetName()
                              << "' select returned error on server socket "
                              << DescribeSocketType() << " " << std::strerror(errno) << "\n"
                              << "(NetControl) ERROR: closing server socket" << std::endl;
            // The listening socket is given up: mSocket stays empty, later cycles accept nothing,
            // and the clients already connected are still read.
            mSocket->close();
            mSocket.reset();
            return;
        }
        // A fresh address each time: accept writes the peer into it in place, and the client
        // table keys on it.
        dado::net::Addr peer(0, dado::net::Addr::ANY);
        std::unique_ptr<dado::net::TCPSocket> accepted = mSocket->accept(peer);
        if (!accepted)
        {
            // No connection after all: accepting stops for this cycle.
            return;
        }
        boost::shared_ptr<dado::net::Socket> socket(accepted.release());
        if (socket->setNonBlocking(true) < 0)
        {
            GetLog()->Error() << "(NetControl) failed to set client socket to"
                              << " non blocking mode with '" << std::strerror(errno)
                              << "'. closing connection\n";
            socket->close();
            // The connection is closed without becoming a client, and the loop tries the next one.
            continue;
        }
        AddClient(peer, socket);
    }
}

void NetControl::StoreFragment(const dado::net::Addr& addr, int size)
{
    // Copied out of the shared receive buffer, which the next read overwrites.
    const std::string data(mBuffer.get(), static_cast<std::size_t>(size));
    TBufferMap::iterator entry = mBuffers.find(addr);
    if (entry == mBuffers.end())
    {
        entry = mBuffers.insert(TBufferMap::value_type(
                                    addr, boost::shared_ptr<NetBuffer>(new NetBuffer(addr, data))))
                    .first;
    }
    else
    {
        entry->second->AddFragment(data);
    }
    // Checked after every append, so a frame header that declares too much is caught as soon as it
    // arrives.
    const std::string fault = CheckBounds(*entry->second);
    if (!fault.empty())
    {
        DropClient(addr, fault);
    }
}

std::string NetControl::CheckBounds(const NetBuffer& buffer) const
{
    const std::string& data = buffer.GetData();
    // Every frame header in reach, not only the first: a later one would only be seen after the
    // peer had sent far more. offset stays below the size plus one bounded frame.
    std::size_t offset = 0;
    while (offset + NetMessage::kHeaderSize <= data.size())
    {
        // Worked: with header size h and a first declared length of 10, the next header is read at
        // offset h + 10; a header not yet complete ends the scan.
        const std::uint32_t length = NetMessage::DeclaredLength(data, offset);
        if (length > kMaxFramePayload)
        {
            return "frame of " + std::to_string(length) + " bytes exceeds " +
                   std::to_string(kMaxFramePayload);
        }
        offset += NetMessage::kHeaderSize + length;
    }
    // Limits the total kept for one address, whatever frames it holds.
    if (data.size() > kMaxUnreadBytes)
    {
        return "more than " + std::to_string(kMaxUnreadBytes) + " bytes unread";
    }
    return std::string();
}

void NetControl::DropClient(const dado::net::Addr& addr, const std::string& reason)
{
    // The buffer goes even when the address is no longer a client, so its bytes are never parsed.
    mBuffers.erase(addr);
    TAddrMap::iterator entry = mClients.find(addr);
    // A second drop neither logs nor queues again.
    if (entry == mClients.end() || entry->second->dropped)
    {
        return;
    }
    entry->second->dropped = true;
    GetLog()->Error() << "(NetControl) ERROR: '" << GetName() << "' dropping a "
                      << DescribeClient(*entry->second) << ": " << reason << std::endl;
    QueueClose(addr);
}

void NetControl::QueueClose(const dado::net::Addr& addr)
{
    // Each address is queued once, so a client hit by several faults in a cycle is removed once.
    for (TAddrList::const_iterator queued = mCloseClients.begin(); queued != mCloseClients.end();
         ++queued)
    {
        if (*queued == addr)
        {
            return;
        }
    }
    mCloseClients.push_back(addr);
}

void NetControl::ExpireIdleClients()
{
    const Clock::time_point now = Clock::now();
    for (TAddrMap::const_iterator entry = mClients.begin(); entry != mClients.end(); ++entry)
    {
        const Client& client = *entry->second;
        // Only datagram clients expire; a TCP client ends through a failed read or a drop.
        if (!client.socket && now - client.lastHeard >= mClientIdleTimeout)
        {
            QueueClose(client.addr);
        }
    }
}

void NetControl::AddClient(const dado::net::Addr& addr,
                           boost::shared_ptr<dado::net::Socket> socket)
{
    // Bounded: every refused id belongs to something that exists.
    while (!IsClientIdFree(mClientId))
    {
        // Ids only rise: after 7 has been handed out, the next client gets 8 or the first free id
        // above it.
        ++mClientId;
    }
    boost::shared_ptr<Client> client(new Client(mClientId, addr, socket));
    mClients[addr] = client;
    GetLog()->Normal() << "(NetControl) '" << GetName() << "' accepted a "
                       << DescribeClient(*client) << std::endl;
    ++mClientId;
    // The hook runs once the client is in the table, so it can send to it at once, as
    // MonitorControl does with its header.
    ClientConnect(client);
}

void NetControl::RemoveClient(const dado::net::Addr& addr)
{
    TAddrMap::iterator entry = mClients.find(addr);
    if (entry == mClients.end())
    {
        GetLog()->Warning() << "(NetControl) '" << GetName()
                            << "' RemoveClient called with an unknown client address\n";
        return;
    }
    RemoveClient(entry);
}

void NetControl::RemoveClient(TAddrMap::iterator entry)
{
    const boost::shared_ptr<Client> client = entry->second;
    // The hook runs while the client is still in the table and its socket open.
    ClientDisconnect(client);
    GetLog()->Normal() << "(NetControl) '" << GetName() << "' closing a " << DescribeClient(*client)
                       << std::endl;
    if (client->socket)
    {
        client->socket->close();
    }
    // By key: the hook above may have changed the table.
    mClients.erase(client->addr);
    mBuffers.erase(client->addr);
}

void NetControl::CloseDeadConnections()
{
    while (!mCloseClients.empty())
    {
        const dado::net::Addr addr = mCloseClients.front();
        // Popped before removal, so addresses a hook queues are handled in this same loop.
        mCloseClients.pop_front();
        RemoveClient(addr);
    }
}

void NetControl::SendClientMessage(boost::shared_ptr<Client> client, const std::string& msg)
{
    if (!client || client->dropped)
    {
        // Nothing goes to a dropped client, even before its close.
        return;
    }
    if (client->socket)
    {
        SendTCP(*client, msg);
    }
    else
    {
        SendUDP(*client, msg);
    }
}

void NetControl::SendClientMessage(const dado::net::Addr& addr, const std::string& msg)
{
    TAddrMap::iterator entry = mClients.find(addr);
    if (entry == mClients.end())
    {
        // Unknown addresses are logged and nothing is sent.
        GetLog()->Error() << "(NetControl::SendMessage) ERROR: unknown client address '"
                          << addr.getHostStr() << ":" << addr.getPort() << "'\n";
        return;
    }
    SendClientMessage(entry->second, msg);
}

void NetControl::SendTCP(Client& client, const std::string& msg)
{
    // Single non-waiting sends with bounded waits between them: a peer that stops reading must
    // not hold up the loop.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSendBudgetMs);
    const int fd = client.socket->getFD();
    // Partial sends advance by what the socket took; the rest goes after a wait.
    std::size_t sent = 0;
    while (sent < msg.size())
    {
        const ssize_t result = client.socket->send(msg.data() + sent, msg.size() - sent, 0,
                                                   dado::net::Socket::DONT_CHECK);
        if (result > 0)
        {
            sent += static_cast<std::size_t>(result);
            continue;
        }
        if (result < 0 && errno == EINTR)
        {
            // An interrupted send is retried at once.
            continue;
        }
        if (result < 0 && !WouldBlock(errno))
        {
            LogSendError(errno);
            return;
        }
        // Reached after EAGAIN or a send that took 0 bytes; all waits of one message share one
        // deadline.
        const int writable = WaitWritable(fd, deadline);
        if (writable < 0)
        {
            LogSendError(errno);
            return;
        }
        if (writable == 0)
        {
            // What is left of the message is not sent, so the peer's stream would end partway
            // through a message; the client is dropped.
            DropClient(client.addr,
                       "send not finished in " + std::to_string(kSendBudgetMs) + " ms");
            return;
        }
    }
}

void NetControl::SendUDP(const Client& client, const std::string& msg)
{
    if (!mSocket)
    {
        return;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSendBudgetMs);
    for (;;)
    {
        const ssize_t result = mSocket->send(msg.data(), msg.size(), client.addr, 0,
                                             dado::net::Socket::DONT_CHECK);
        // A datagram goes whole or not at all, so any non-negative result ends the send.
        if (result >= 0)
        {
            return;
        }
        if (errno == EINTR)
        {
            continue;
        }
        if (!WouldBlock(errno))
        {
            LogSendError(errno);
            return;
        }
        const int writable = WaitWritable(mSocket->getFD(), deadline);
        if (writable <= 0)
        {
            // Out of time: this datagram is lost, the client stays.
            LogSendError(writable == 0 ? EAGAIN : errno);
            return;
        }
    }
}

void NetControl::LogSendError(int error)
{
    GetLog()->Error() << "(NetControl::SendMessage) ERROR: '" << GetName()
                      << "' send returned error '" << std::strerror(error) << "' " << std::endl;
}

namespace
{

dazozoziz::GCValue setServerTypeTCP(NetControl* node, const dazozoziz::ParameterList& /*in*/)
{
    node->SetServerType(NetControl::ST_TCP);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setServerTypeUDP(NetControl* node, const dazozoziz::ParameterList& /*in*/)
{
    node->SetServerType(NetControl::ST_UDP);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setServerPort(NetControl* node, const dazozoziz::ParameterList& in)
{
    unsigned int port = 0;
    // Exactly one argument, readable as an unsigned number.
    if (in.GetSize() != 1 || !ReadArguments(in, port))
    {
        return dazozoziz::GCValue(false);
    }
    // Only the low 16 bits are kept: 65537 becomes port 1.
    node->SetServerPort(static_cast<dado::net::Addr::PortType>(port & 0xFFFFu));
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue getServerPort(NetControl* node, const dazozoziz::ParameterList& /*in*/)
{
    return dazozoziz::GCValue(static_cast<int>(node->GetServerPort()));
}

} // namespace

void Class_NetControl::DefineClass()
{
    // The functions below set the socket type and port from scripts; they take effect when
    // InitSimulation opens the socket.
    DefineBaseClass("rizivu/SimControlNode");
    DefineFunction<&setServerTypeTCP>("setServerTypeTCP");
    DefineFunction<&setServerTypeUDP>("setServerTypeUDP");
    DefineFunction<&setServerPort>("setServerPort");
    DefineFunction<&getServerPort>("getServerPort");
}

} // namespace rizivu
