#pragma once
// rizivu::MonitorControl: serves monitors (TCP port 3200 by default). A new monitor gets the
// monitor server's header information at once, then one update per cycle; the header again
// whenever the active scene's structure changed. Messages from monitors go to the monitor server.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/monitorserver/monitorserver.h>
#include <rizivu/simulationserver/netcontrol.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class Scene;

// The text of one monitor or log update: the full state again when the scene's structure changed
// since fullStateLogged (which then follows it), else the update of this cycle.
std::string ChooseMonitorText(MonitorServer& monitorServer, const boost::shared_ptr<Scene>& scene,
                              int& fullStateLogged);

class MonitorControl : public NetControl
{
public:
    MonitorControl();
    ~MonitorControl() override;

    void OnLink() override;
    void StartCycle() override;
    void EndCycle() override;
    void ClientConnect(boost::shared_ptr<Client> client) override;

protected:
    dazozoziz::Leaf::CachedPath<MonitorServer> mMonitorServer;
    int mFullStateLogged; // the scene's modification count when the full state was last sent
};

DECLARE_CLASS(MonitorControl);

} // namespace rizivu
