#pragma once
// rizivu::MonitorSystem: the pluggable formatter and command interpreter of the monitor server.
// It turns the predicates the server collected from its monitor items into the exact text sent to
// monitors and written to the monitor log, and interprets the messages monitors send. The system
// brings no implementation; one is registered below the monitor server by a script.
#include <dazozoziz/classobject.h>
#include <dazozoziz/node.h>
#include <rizivu/gamecontrolserver/predicate.h>

#include <string>

namespace rizivu
{

class MonitorSystem : public dazozoziz::Node
{
public:
    MonitorSystem();
    ~MonitorSystem() override;

    // The full state, from the items' initial predicates.
    virtual std::string GetMonitorHeaderInfo(const PredicateList& items) = 0;
    // The update of one cycle, from the items' current predicates.
    virtual std::string GetMonitorInfo(const PredicateList& items) = 0;
    // One message as extracted from its frame, with its trailing NUL.
    virtual void ParseMonitorMessage(const std::string& data) = 0;
};

DECLARE_ABSTRACTCLASS(MonitorSystem);

} // namespace rizivu
