#pragma once
// The framework core for the server-side network tests: the network, monitor and in-process
// agent classes registered as the framework registry will register them, the servers they talk
// to, and network nodes that tests may look into (Probe).
#include "../support/simulationfixture.h"

#include <dazozoziz/classobject.h>
#include <net/addr.h>
#include <rizivu/simulationserver/agentcontrol.h>
#include <rizivu/simulationserver/monitorcontrol.h>
#include <rizivu/simulationserver/netbuffer.h>
#include <rizivu/simulationserver/netcontrol.h>
#include <rizivu/simulationserver/netmessage.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <poll.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A network node with its tables open to the test, a record of its client hooks and bounded
// waits for what its next cycle will find.
template <class T> class Probe : public T
{
public:
    typedef typename T::Client Client;
    using T::mBuffers;
    using T::mClients;
    using T::mNetMessage;
    using T::mSocket;
    using T::RemoveClient;

    void ClientConnect(boost::shared_ptr<Client> client) override
    {
        events.push_back("connect " + std::to_string(client->id));
        T::ClientConnect(client);
    }
    void ClientDisconnect(boost::shared_ptr<Client> client) override
    {
        events.push_back("disconnect " + std::to_string(client->id));
        T::ClientDisconnect(client);
    }

    // Waits until a connection is pending (TCP) or a datagram arrived (UDP).
    bool WaitForServerSocket(int timeoutMs) const
    {
        return mSocket && Readable(mSocket->getFD(), timeoutMs);
    }
    // Waits until the client with that id has sent something or closed.
    bool WaitForClient(int id, int timeoutMs) const
    {
        for (const auto& entry : mClients)
        {
            if (entry.second->id == id)
            {
                return entry.second->socket ? Readable(entry.second->socket->getFD(), timeoutMs)
                                            : WaitForServerSocket(timeoutMs);
            }
        }
        return false;
    }

    // The client record of that id, or empty.
    boost::shared_ptr<Client> FindClient(int id) const
    {
        for (const auto& entry : mClients)
        {
            if (entry.second->id == id)
            {
                return entry.second;
            }
        }
        return boost::shared_ptr<Client>();
    }
    // Every complete message held for the peer at port, extracted.
    std::vector<std::string> ExtractFrom(std::uint16_t port)
    {
        std::vector<std::string> messages;
        for (auto& entry : mBuffers)
        {
            std::string msg;
            while (entry.first.getPort() == port && mNetMessage->Extract(entry.second, msg))
            {
                messages.push_back(msg);
            }
        }
        return messages;
    }
    // Bytes held for the peer at port.
    std::size_t Unread(std::uint16_t port) const
    {
        for (const auto& entry : mBuffers)
        {
            if (entry.first.getPort() == port)
            {
                return entry.second->GetData().size();
            }
        }
        return 0;
    }

    std::vector<std::string> events;

private:
    static bool Readable(int fd, int timeoutMs)
    {
        pollfd entry;
        entry.fd = fd;
        entry.events = POLLIN;
        entry.revents = 0;
        return poll(&entry, 1, timeoutMs) > 0;
    }
};

typedef Probe<rizivu::NetControl> ProbeNetControl;
typedef Probe<rizivu::AgentControl> ProbeAgentControl;
typedef Probe<rizivu::MonitorControl> ProbeMonitorControl;
DECLARE_CLASS(ProbeNetControl);
DECLARE_CLASS(ProbeAgentControl);
DECLARE_CLASS(ProbeMonitorControl);

class NetworkFixture : public SimulationFixture
{
protected:
    static constexpr int kWaitMs = 5000; // bound of every wait for the network

    NetworkFixture();
    ~NetworkFixture() override;

    // The scene server with its scene, the game control server with the s-expression parser, and
    // the simulation server; the log is forgotten.
    void MakeServers();

    // A control node of className named name below the simulation server.
    template <class T> boost::shared_ptr<T> AddNode(const std::string& className,
                                                    const std::string& name)
    {
        EXPECT_TRUE(mServer->InitControlNode(className, name));
        boost::shared_ptr<T> node = boost::dynamic_pointer_cast<T>(mServer->GetChild(name));
        EXPECT_TRUE(node);
        return node;
    }

    // Initialises node on a free port and checks its set-up line; the port, 0 on failure.
    std::uint16_t Start(rizivu::NetControl& node, const std::string& kind = "TCP");

    // "127.0.0.1:" and the port.
    static std::string Peer(std::uint16_t port);

    boost::shared_ptr<rizivu::SimulationServer> mServer;
    boost::shared_ptr<rizivu::GameControlServer> mGameControl;
};
