#pragma once
// A monitor system and a monitor item for tests. The system answers the header request with
// header and the update request with update, each followed by the names of the predicates it was
// given, and records the calls and the messages it receives.
#include <dazozoziz/classobject.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/monitorserver/monitoritem.h>
#include <rizivu/monitorserver/monitorsystem.h>

#include <string>
#include <vector>

class TestMonitorSystem : public rizivu::MonitorSystem
{
public:
    std::string GetMonitorHeaderInfo(const rizivu::PredicateList& items) override;
    std::string GetMonitorInfo(const rizivu::PredicateList& items) override;
    void ParseMonitorMessage(const std::string& data) override { messages.push_back(data); }

    std::string header = "H";
    std::string update = "U";
    int headerCalls = 0;
    int updateCalls = 0;
    std::vector<std::string> messages;

private:
    static std::string Names(const rizivu::PredicateList& items);
};

// Appends "<name>-initial" or "<name>-now" as a predicate name, or nothing when silent.
class TestMonitorItem : public rizivu::MonitorItem
{
public:
    void GetInitialPredicates(rizivu::PredicateList& pList) override;
    void GetPredicates(rizivu::PredicateList& pList) override;

    bool silent = false;
};

DECLARE_CLASS(TestMonitorSystem);
DECLARE_CLASS(TestMonitorItem);
