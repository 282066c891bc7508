/*
 * Ties network clients to agents. A new client asks the game control server for a body under its
 * id. At cycle start, each non-empty receive buffer is cut into messages that the game control
 * server parses and the client's agent aspect realizes. At cycle end, each client whose agent has
 * a body is sent its generated perception as one message. A leaving client's id is passed on as a
 * disappeared agent, and every step does nothing while the game control server path does not
 * resolve.
 */
#include <rizivu/simulationserver/agentcontrol.h>

#include <dazozoziz/logserver.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/simulationserver/netbuffer.h>
#include <rizivu/simulationserver/netmessage.h>

#include <ostream>
#include <string>

namespace rizivu
{

AgentControl::AgentControl()
{
    SetServerPort(3100);
}

AgentControl::~AgentControl() = default;

void AgentControl::OnLink()
{
    NetControl::OnLink();
    // Expired here means nothing was at that path at link time; each later step calls get() again.
    RegisterCachedPath(mGameControlServer, "/sys/server/gamecontrol");
    if (mGameControlServer.expired())
    {
        GetLog()->Error() << "(AgentControl) ERROR: GameControlServer not found.\n";
    }
}

void AgentControl::ClientConnect(boost::shared_ptr<Client> client)
{
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    if (gameControl)
    {
        // False without a first effector for new bodies; the body exists all the same.
        gameControl->AgentConnect(client->id);
    }
}

void AgentControl::ClientDisconnect(boost::shared_ptr<Client> client)
{
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    if (gameControl)
    {
        gameControl->pushDisappearedAgent(client->id);
    }
}

bool AgentControl::IsClientIdFree(int id)
{
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    // Without a game control server every id counts as free, so the id search in AddClient stops
    // at once.
    return !gameControl || !gameControl->GetAgentAspect(id);
}

void AgentControl::StartCycle()
{
    // The base call reads the sockets into mBuffers and accepts new clients before the buffers are
    // drained here.
    NetControl::StartCycle();
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    if (!gameControl || !mNetMessage)
    {
        return;
    }
    for (TBufferMap::const_iterator entry = mBuffers.begin(); entry != mBuffers.end(); ++entry)
    {
        if (!entry->second->IsEmpty())
        {
            RealizeCommands(gameControl, entry->second);
        }
    }
}

void AgentControl::RealizeCommands(const boost::shared_ptr<GameControlServer>& gameControl,
                                   const boost::shared_ptr<NetBuffer>& buffer)
{
    // Buffers are keyed by address; the bytes of a buffer whose client is gone, or whose client
    // has no body, are left where they are.
    TAddrMap::const_iterator client = mClients.find(buffer->GetAddr());
    if (client == mClients.end())
    {
        return;
    }
    const int id = client->second->id;
    boost::shared_ptr<AgentAspect> aspect = gameControl->GetAgentAspect(id);
    if (!aspect)
    {
        return;
    }
    std::string msg;
    // Each pass takes one message out of the buffer; the loop ends when Extract finds no further
    // one.
    while (mNetMessage->Extract(buffer, msg))
    {
        aspect->RealizeActions(gameControl->Parse(id, msg));
    }
}

void AgentControl::EndCycle()
{
    // The base call first expires silent datagram clients and closes queued connections, so only
    // clients still present get perception.
    NetControl::EndCycle();
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    if (!gameControl || !mNetMessage || mClients.empty())
    {
        return;
    }
    boost::shared_ptr<BaseParser> parser = gameControl->GetParser();
    if (!parser)
    {
        GetLog()->Error() << "(AgentControl) ERROR:  got no parser from "
                          << " the GameControlServer" << std::endl;
        return;
    }
    for (TAddrMap::const_iterator entry = mClients.begin(); entry != mClients.end(); ++entry)
    {
        boost::shared_ptr<AgentAspect> aspect = gameControl->GetAgentAspect(entry->second->id);
        if (!aspect)
        {
            continue;
        }
        // An empty text is not sent, so a client gets nothing in a cycle with nothing to report.
        std::string text = parser->Generate(aspect->QueryPerceptors());
        if (text.empty())
        {
            continue;
        }
        // The text is turned into its sent form before it goes out.
        mNetMessage->PrepareToSend(text);
        SendClientMessage(entry->second, text);
    }
}

void Class_AgentControl::DefineClass()
{
    DefineBaseClass("rizivu/NetControl");
}

} // namespace rizivu
