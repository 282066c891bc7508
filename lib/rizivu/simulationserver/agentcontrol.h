#pragma once
// rizivu::AgentControl: the server side of the agent protocol (TCP port 3100 by default). Every
// client is one agent of the local simulation: its framed commands are parsed by the game control
// server and realized on its body, and once a cycle its perception goes back as one frame.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/simulationserver/netcontrol.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{

class AgentControl : public NetControl
{
public:
    AgentControl();
    ~AgentControl() override;

    void OnLink() override;
    void StartCycle() override;
    void EndCycle() override;
    void ClientConnect(boost::shared_ptr<Client> client) override;
    void ClientDisconnect(boost::shared_ptr<Client> client) override;
    // An id that already has a body, such as the agent's own cycle node's, is not given again:
    // two controllers would drive one body.
    bool IsClientIdFree(int id) override;

protected:
    dazozoziz::Leaf::CachedPath<GameControlServer> mGameControlServer;

private:
    void RealizeCommands(const boost::shared_ptr<GameControlServer>& gameControl,
                         const boost::shared_ptr<NetBuffer>& buffer);
};

DECLARE_CLASS(AgentControl);

} // namespace rizivu
