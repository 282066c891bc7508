/*
 * Serves monitor connections. A connecting monitor is sent the header information at once, and at
 * each cycle end every connected monitor gets the same text, chosen by ChooseMonitorText. At cycle
 * start, messages read from every monitor buffer go to the monitor server. ChooseMonitorText is
 * shared with the file logger, and each caller keeps its own count of the last full state.
 */
#include <rizivu/simulationserver/monitorcontrol.h>

#include <dazozoziz/logserver.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/simulationserver/netbuffer.h>
#include <rizivu/simulationserver/netmessage.h>

#include <ostream>

namespace rizivu
{

std::string ChooseMonitorText(MonitorServer& monitorServer, const boost::shared_ptr<Scene>& scene,
                              int& fullStateLogged)
{
    // Worked: with fullStateLogged 3 and the scene at 5, the header is returned and the count
    // becomes 5; next cycle 5 is not above 5, so the update is returned. Without a scene only
    // updates go out.
    if (scene && scene->GetModifiedNum() > fullStateLogged)
    {
        fullStateLogged = scene->GetModifiedNum();
        return monitorServer.GetMonitorHeaderInfo();
    }
    return monitorServer.GetMonitorData();
}

MonitorControl::MonitorControl() : mFullStateLogged(0)
{
    SetServerPort(3200);
}

MonitorControl::~MonitorControl() = default;

void MonitorControl::OnLink()
{
    NetControl::OnLink();
    RegisterCachedPath(mMonitorServer, "/sys/server/monitor");
    if (mMonitorServer.expired())
    {
        GetLog()->Error() << "(MonitorControl) ERROR: MonitorServer not found\n";
    }
}

void MonitorControl::ClientConnect(boost::shared_ptr<Client> client)
{
    boost::shared_ptr<MonitorServer> monitorServer = mMonitorServer.get();
    if (!monitorServer || !mNetMessage)
    {
        return;
    }
    std::string header = monitorServer->GetMonitorHeaderInfo();
    mNetMessage->PrepareToSend(header);
    SendClientMessage(client->addr, header);
    boost::shared_ptr<Scene> scene = GetActiveScene();
    if (scene)
    {
        // The new monitor already has the full state, so the next cycle end does not send it
        // again. The count is shared by all monitors of this node.
        mFullStateLogged = scene->GetModifiedNum();
    }
}

void MonitorControl::StartCycle()
{
    NetControl::StartCycle();
    boost::shared_ptr<MonitorServer> monitorServer = mMonitorServer.get();
    if (!monitorServer || !mNetMessage)
    {
        return;
    }
    // Also the buffers of monitors that left in this cycle: what they sent still counts.
    for (TBufferMap::const_iterator entry = mBuffers.begin(); entry != mBuffers.end(); ++entry)
    {
        std::string msg;
        while (mNetMessage->Extract(entry->second, msg))
        {
            monitorServer->ParseMonitorMessage(msg);
        }
    }
}

void MonitorControl::EndCycle()
{
    NetControl::EndCycle();
    boost::shared_ptr<MonitorServer> monitorServer = mMonitorServer.get();
    if (!monitorServer || !mNetMessage || mClients.empty())
    {
        return;
    }
    std::string text = ChooseMonitorText(*monitorServer, GetActiveScene(), mFullStateLogged);
    // Prepared once and sent unchanged to every client.
    mNetMessage->PrepareToSend(text);
    for (TAddrMap::const_iterator entry = mClients.begin(); entry != mClients.end(); ++entry)
    {
        SendClientMessage(entry->second, text);
    }
}

void Class_MonitorControl::DefineClass()
{
    DefineBaseClass("rizivu/NetControl");
}

} // namespace rizivu
