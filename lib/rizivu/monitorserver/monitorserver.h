#pragma once
// rizivu::MonitorServer (at "/sys/server/monitor"): turns the simulation's state into text for
// monitors and hands their messages on. Its monitor items (children) add predicates; its first
// monitor system (child) makes the text from them. Without a system every text is empty and
// messages are dropped. The per-cycle update is rendered at most once per simulation cycle.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/monitorserver/monitorsystem.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class SimulationServer;

class MonitorServer : public dazozoziz::Node
{
public:
    MonitorServer();
    ~MonitorServer() override;

    void OnLink() override;

    // Makes sure a child of that class exists, creating and naming one after the class.
    bool RegisterMonitorSystem(const std::string& className);
    bool RegisterMonitorItem(const std::string& className);

    // The full state, rendered at every call.
    std::string GetMonitorHeaderInfo();
    // The update of the current simulation cycle.
    std::string GetMonitorData();
    void ParseMonitorMessage(const std::string& data);

    boost::shared_ptr<MonitorSystem> GetMonitorSystem();
    void CollectItemPredicates(bool initial, PredicateList& list);

protected:
    dazozoziz::Leaf::CachedPath<SimulationServer> mSimulationServer;
    std::string mData; // the update made for cycle mDataCycle
    int mDataCycle;    // -1, no cycle, until the first update

private:
    template <class T> bool RegisterChild(const std::string& className, const std::string& kind);
};

DECLARE_CLASS(MonitorServer);

} // namespace rizivu
