#pragma once
// rizivu::MonitorLogger: writes the monitor stream to "monitor.log" in the working directory, one
// line per due cycle: the header information when the scene's structure changed, else the
// update. The file is truncated when the node is linked.
#include <dazozoziz/classobject.h>
#include <rizivu/simulationserver/simcontrolnode.h>

#include <boost/shared_ptr.hpp>

#include <fstream>

namespace rizivu
{

class MonitorServer;

class MonitorLogger : public SimControlNode
{
public:
    MonitorLogger();
    ~MonitorLogger() override;

    void OnLink() override;
    void OnUnlink() override;
    void EndCycle() override;

protected:
    void OpenLogFile();

    boost::shared_ptr<MonitorServer> mMonitorServer; // bound at link time
    std::ofstream mLogFile; // open until the node is destroyed
    int mFullStateLogged;   // the scene's modification count when the full state was last written
};

DECLARE_CLASS(MonitorLogger);

} // namespace rizivu
