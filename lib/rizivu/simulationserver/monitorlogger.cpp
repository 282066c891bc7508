/*
 * Writes the per-cycle monitor text that the network monitor node sends to a file instead. It uses
 * ChooseMonitorText with its own count of the last full state written. Linking binds the monitor
 * server and opens the file only when the server is found, so a node without one writes nothing.
 */
#include <rizivu/simulationserver/monitorlogger.h>

#include <dazozoziz/logserver.h>
#include <rizivu/monitorserver/monitorserver.h>
#include <rizivu/simulationserver/monitorcontrol.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <ostream>
#include <string>

namespace rizivu
{

namespace
{

const char* const kLogFileName = "monitor.log";

} // namespace

MonitorLogger::MonitorLogger() : mFullStateLogged(0) {}

MonitorLogger::~MonitorLogger() = default;

void MonitorLogger::OnLink()
{
    SimControlNode::OnLink();
    // The lines carry the monitor node's tag: the logger is its file-writing twin.
    boost::shared_ptr<SimulationServer> simulationServer = GetSimulationServer();
    if (!simulationServer)
    {
        GetLog()->Error() << "(MonitorControl) ERROR: SimulationServer not found\n";
        return;
    }
    mMonitorServer = simulationServer->GetMonitorServer();
    if (!mMonitorServer)
    {
        GetLog()->Error() << "(MonitorControl) ERROR: MonitorServer not found\n";
        return;
    }
    OpenLogFile();
}

void MonitorLogger::OpenLogFile()
{
    if (mLogFile.is_open())
    {
        mLogFile.close();
    }
    mLogFile.clear();
    // trunc empties any earlier log, so each link starts a fresh file; the name is relative to the
    // working directory.
    mLogFile.open(kLogFileName, std::ios::out | std::ios::trunc);
    if (!mLogFile.is_open())
    {
        GetLog()->Error() << "(MonitorControl) ERROR: cannot open log file '" << kLogFileName
                          << "'" << std::endl;
    }
}

void MonitorLogger::OnUnlink()
{
    SimControlNode::OnUnlink();
    // With the server gone EndCycle writes nothing until the next link; the file stays open.
    mMonitorServer.reset();
}

void MonitorLogger::EndCycle()
{
    if (!mMonitorServer)
    {
        return;
    }
    const std::string text = ChooseMonitorText(*mMonitorServer, GetActiveScene(), mFullStateLogged);
    if (mLogFile.is_open())
    {
        // endl flushes each line, so the file holds every cycle written so far.
        mLogFile << text << std::endl;
    }
}

void Class_MonitorLogger::DefineClass()
{
    DefineBaseClass("rizivu/SimControlNode");
}

} // namespace rizivu
