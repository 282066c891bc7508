/*
 * Renders monitor text from the children of the server node. The register functions, which scripts
 * can call, make sure a child of a named class exists. Each text request collects predicates from
 * every MonitorItem child in child order and hands them to the first MonitorSystem child.
 * GetMonitorData keeps the text of the last simulation cycle it rendered, and reads the cycle
 * through a path cached at link time, so OnLink must run before updates can be produced.
 */
#include <rizivu/monitorserver/monitorserver.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/stringarguments.h>
#include <rizivu/monitorserver/monitoritem.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <boost/pointer_cast.hpp>

#include <ostream>
#include <vector>

namespace rizivu
{

// No text has been rendered yet, so the first update always renders unless the simulation itself
// reports cycle -1.
MonitorServer::MonitorServer() : mDataCycle(-1) {}

MonitorServer::~MonitorServer() = default;

void MonitorServer::OnLink()
{
    // The base link runs first, then the simulation server is looked up. A missing server is only
    // logged, and GetMonitorData returns empty text until it exists.
    dazozoziz::Node::OnLink();
    RegisterCachedPath(mSimulationServer, "/sys/server/simulation");
    if (mSimulationServer.expired())
    {
        GetLog()->Error() << "(MonitorServer) ERROR: SimulationServer not found.\n";
    }
}

// An existing child counts only if its class name matches exactly and it is a T, so a child of a
// subclass does not satisfy the request and a second child is created.
template <class T>
bool MonitorServer::RegisterChild(const std::string& className, const std::string& kind)
{
    for (TLeafList::const_iterator child = begin(); child != end(); ++child)
    {
        boost::shared_ptr<dazozoziz::Class> classObject = (*child)->GetClass();
        if (classObject && classObject->GetName() == className &&
            boost::dynamic_pointer_cast<T>(*child))
        {
            return true;
        }
    }

    // Creation fails both for an unknown class and for a class that is not a T; in either case
    // nothing is linked.
    boost::shared_ptr<T> created = boost::dynamic_pointer_cast<T>(GetCore()->New(className));
    if (!created)
    {
        GetLog()->Error() << "ERROR: (MonitorServer) Cannot create monitor " << kind << " '"
                          << className << "'" << std::endl;
        return false;
    }
    // The child is named after its class, so a second registration finds it instead of adding a
    // duplicate.
    created->SetName(className);
    if (!AddChildReference(created))
    {
        GetLog()->Error() << "ERROR: (MonitorServer) Cannot link the monitor " << kind << " '"
                          << className << "' to the hierarchy\n";
        return false;
    }
    GetLog()->Debug() << "(MonitorServer) Registered monitor " << kind << " '" << className
                      << "'\n";
    return true;
}

bool MonitorServer::RegisterMonitorSystem(const std::string& className)
{
    return RegisterChild<MonitorSystem>(className, "system");
}

bool MonitorServer::RegisterMonitorItem(const std::string& className)
{
    return RegisterChild<MonitorItem>(className, "item");
}

boost::shared_ptr<MonitorSystem> MonitorServer::GetMonitorSystem()
{
    return FindChildSupportingClass<MonitorSystem>(false);
}

// Non-item children are skipped. Predicates are appended to the list in child order, and nothing
// already in the list is removed.
void MonitorServer::CollectItemPredicates(bool initial, PredicateList& list)
{
    for (TLeafList::const_iterator child = begin(); child != end(); ++child)
    {
        boost::shared_ptr<MonitorItem> item = boost::dynamic_pointer_cast<MonitorItem>(*child);
        if (!item)
        {
            continue;
        }
        if (initial)
        {
            item->GetInitialPredicates(list);
        }
        else
        {
            item->GetPredicates(list);
        }
    }
}

std::string MonitorServer::GetMonitorHeaderInfo()
{
    boost::shared_ptr<MonitorSystem> system = GetMonitorSystem();
    if (!system)
    {
        GetLog()->Warning() << "WARNING: (MonitorServer) Monitor System missing.\n";
        return std::string();
    }
    PredicateList list;
    // The initial predicates are gathered anew on every call, with no caching.
    CollectItemPredicates(true, list);
    return system->GetMonitorHeaderInfo(list);
}

std::string MonitorServer::GetMonitorData()
{
    // Without the cycle number nothing can be cached: OnLink has said the server is missing.
    boost::shared_ptr<SimulationServer> simulationServer = mSimulationServer.get();
    if (!simulationServer)
    {
        return std::string();
    }
    const int cycle = simulationServer->GetCycle();
    // Two monitors asking in cycle 42 get the same text, and the items are asked only once.
    if (cycle == mDataCycle)
    {
        return mData;
    }
    boost::shared_ptr<MonitorSystem> system = GetMonitorSystem();
    if (!system)
    {
        // Nothing is stored here, so the next call in the same cycle tries again.
        return std::string();
    }
    PredicateList list;
    CollectItemPredicates(false, list);
    mData = system->GetMonitorInfo(list);
    // The cycle is recorded only after the text is stored, so the pair always describes one
    // update.
    mDataCycle = cycle;
    return mData;
}

void MonitorServer::ParseMonitorMessage(const std::string& data)
{
    boost::shared_ptr<MonitorSystem> system = GetMonitorSystem();
    if (system)
    {
        // Without a system the message is dropped without any log entry.
        system->ParseMonitorMessage(data);
    }
}

namespace
{

dazozoziz::GCValue registerMonitorSystem(MonitorServer* server, const dazozoziz::ParameterList& in)
{
    std::vector<std::string> values;
    // Exactly one string argument is required; anything else returns false without touching the
    // children.
    if (in.GetSize() != 1 || !dazozoziz::ReadStringArguments(in, values))
    {
        return dazozoziz::GCValue(false);
    }
    return dazozoziz::GCValue(server->RegisterMonitorSystem(values.front()));
}

dazozoziz::GCValue registerMonitorItem(MonitorServer* server, const dazozoziz::ParameterList& in)
{
    std::vector<std::string> values;
    if (in.GetSize() != 1 || !dazozoziz::ReadStringArguments(in, values))
    {
        return dazozoziz::GCValue(false);
    }
    return dazozoziz::GCValue(server->RegisterMonitorItem(values.front()));
}

} // namespace

void Class_MonitorServer::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    // Scripts call the two registrations under these names.
    DefineFunction<&registerMonitorSystem>("registerMonitorSystem");
    DefineFunction<&registerMonitorItem>("registerMonitorItem");
}

} // namespace rizivu
