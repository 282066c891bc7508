/*
 * Connects a behavior to the TrainControl node. On link it registers a cached path to that node
 * and connects itself as a client; on unlink it disconnects and drops the path. Scripts set its
 * command through setCommand, which takes exactly one text argument.
 */
#include <rizivu/gamecontrolserver/behavior.h>

#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/stringarguments.h>
#include <rizivu/simulationserver/traincontrol.h>

#include <boost/pointer_cast.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace rizivu
{

Behavior::Behavior() = default;

Behavior::~Behavior() = default;

boost::shared_ptr<Behavior> Behavior::SharedSelf()
{
    // Passes the shared handle of this object, so that connect and disconnect both name the same
    // object.
    return boost::dynamic_pointer_cast<Behavior>(GetSelf().lock());
}

void Behavior::OnLink()
{
    dazozoziz::Leaf::OnLink();
    RegisterCachedPath(mTrainControl, "/sys/server/simulation/TrainControl");
    boost::shared_ptr<TrainControl> trainControl = mTrainControl.get();
    if (!trainControl)
    {
        GetLog()->Error() << "(Behavior) ERROR: (OnLink) TrainControl not found" << std::endl;
        // When TrainControl is missing nothing is connected, and OnUnlink later only logs.
        return;
    }
    trainControl->ClientConnect(SharedSelf());
}

void Behavior::OnUnlink()
{
    dazozoziz::Leaf::OnUnlink();
    // The cached path is read again at unlink. If the node is gone by then, no disconnect is sent.
    boost::shared_ptr<TrainControl> trainControl = mTrainControl.get();
    if (!trainControl)
    {
        GetLog()->Error() << "(Behavior) ERROR: (OnUnlink) TrainControl not found" << std::endl;
        return;
    }
    trainControl->ClientDisconnect(SharedSelf());
    // Reset so that the next link registers the path afresh.
    mTrainControl.reset();
}

namespace
{

dazozoziz::GCValue setCommand(Behavior* behavior, const dazozoziz::ParameterList& in)
{
    std::vector<std::string> values;
    // The size check makes values.front() valid. ReadStringArguments refuses numbers, so a call
    // such as setCommand(5) returns false.
    if (in.GetSize() != 1 || !dazozoziz::ReadStringArguments(in, values))
    {
        return dazozoziz::GCValue(false);
    }
    behavior->SetCommand(values.front());
    return dazozoziz::GCValue(true);
}

} // namespace

void Class_Behavior::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&setCommand>("setCommand");
}

} // namespace rizivu
