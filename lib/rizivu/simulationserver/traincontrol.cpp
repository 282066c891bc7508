/*
 * Connects in-process behaviours to bodies in the game control server and moves data through one
 * Client record per agent: StartCycle parses and realizes the stored command, ActAgent lets the
 * behaviour think on the stored percepts and stores its next command, and EndCycle replaces the
 * percepts from the body's perceptors. The server is reached through a cached path registered in
 * OnLink and dropped in OnUnlink, and each method returns early without it. Bodies are looked up
 * by id on every pass, so a vanished body is logged and skipped while its record stays.
 */
#include <rizivu/simulationserver/traincontrol.h>

#include <dazozoziz/logserver.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/behavior.h>

#include <ostream>

namespace rizivu
{

// Ids are pre-incremented, so the first candidate is 1; with bodies already at 1 and 2,
// ClientConnect gives 3. The counter only grows, so ids are not reused.
TrainControl::TrainControl() : mNextClientId(0) {}

TrainControl::~TrainControl() = default;

void TrainControl::OnLink()
{
    SimControlNode::OnLink();
    RegisterCachedPath(mGameControlServer, "/sys/server/gamecontrol");
    // Expired when no node sits at the path at link time; every cycle hook then does nothing.
    if (mGameControlServer.expired())
    {
        GetLog()->Error() << "(TrainControl) ERROR: (OnLink) "
                          << "GameControlServer get failed" << std::endl;
    }
}

void TrainControl::OnUnlink()
{
    SimControlNode::OnUnlink();
    mGameControlServer.reset();
}

void TrainControl::ClientConnect(boost::shared_ptr<Behavior> behavior)
{
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    if (!gameControl || !behavior)
    {
        return;
    }
    // An id that already has a body (the agent's own cycle node, a network agent) is skipped:
    // two controllers would drive one body.
    do
    {
        ++mNextClientId;
    } while (gameControl->GetAgentAspect(mNextClientId));

    boost::shared_ptr<Client> client(new Client());
    client->id = mNextClientId;
    client->behavior = behavior;
    // False without a first effector for new bodies; the body exists all the same.
    gameControl->AgentConnect(client->id);
    // The set is keyed by the record, so connecting one behaviour twice makes two records and two
    // bodies.
    mClientSet.insert(client);
}

void TrainControl::ClientDisconnect(boost::shared_ptr<Behavior> behavior)
{
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    if (!gameControl || !behavior)
    {
        return;
    }
    for (TClientSet::iterator client = mClientSet.begin(); client != mClientSet.end(); ++client)
    {
        if ((*client)->behavior == behavior)
        {
            gameControl->AgentDisappear((*client)->id);
            // Erasing invalidates the iterator, hence the return; only the first record with this
            // behaviour is removed.
            mClientSet.erase(client);
            return;
        }
    }
}

void TrainControl::StartCycle()
{
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    if (!gameControl)
    {
        return;
    }
    for (TClientSet::const_iterator client = mClientSet.begin(); client != mClientSet.end();
         ++client)
    {
        boost::shared_ptr<AgentAspect> aspect = gameControl->GetAgentAspect((*client)->id);
        if (!aspect)
        {
            GetLog()->Error() << "(TrainControl) ERROR: StartCycle agent " << (*client)->id
                              << " not found" << std::endl;
            continue;
        }
        // A record that has not yet passed through ActAgent parses an empty command.
        aspect->RealizeActions(gameControl->Parse((*client)->id, (*client)->command));
    }
}

void TrainControl::ActAgent()
{
    // A snapshot: an agent may unlink itself, or another, while it thinks.
    const TClientSet clients(mClientSet);
    // A record disconnected during Think still thinks in this pass; its command lands in a record
    // that is no longer in the set.
    for (TClientSet::const_iterator client = clients.begin(); client != clients.end(); ++client)
    {
        if (!(*client)->behavior)
        {
            continue;
        }
        (*client)->behavior->Think((*client)->senselist);
        (*client)->command = (*client)->behavior->GetCommand();
    }
}

void TrainControl::EndCycle()
{
    boost::shared_ptr<GameControlServer> gameControl = mGameControlServer.get();
    if (!gameControl)
    {
        return;
    }
    // Only asked for: the percepts stay predicates, no text is generated.
    if (!gameControl->GetParser())
    {
        // Without a parser no record gets new percepts, and each keeps its last list.
        GetLog()->Error() << "(TrainControl) ERROR: got no parser from "
                          << " the GameControlServer" << std::endl;
        return;
    }
    for (TClientSet::const_iterator client = mClientSet.begin(); client != mClientSet.end();
         ++client)
    {
        boost::shared_ptr<AgentAspect> aspect = gameControl->GetAgentAspect((*client)->id);
        if (!aspect)
        {
            GetLog()->Error() << "(TrainControl) ERROR: agent " << (*client)->id << " not found"
                              << std::endl;
            continue;
        }
        (*client)->senselist = aspect->QueryPerceptors();
    }
}

void Class_TrainControl::DefineClass()
{
    DefineBaseClass("rizivu/SimControlNode");
}

} // namespace rizivu
