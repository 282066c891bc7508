/*
 * Gives scripts two setters on the Network class under the Leaf base: setServer and setPort each
 * store one argument as the host or the port that the next Init uses.
 */
#include "network.h"

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <string>

namespace
{

dazozoziz::GCValue setServer(Network* network, const dazozoziz::ParameterList& in)
{
    std::string host;
    // The count is checked first, so two arguments of the right type still answer false and leave
    // the host as it was.
    if (in.GetSize() != 1 || !rizivu::ReadArguments(in, host))
    {
        return dazozoziz::GCValue(false);
    }
    network->SetHost(host);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setPort(Network* network, const dazozoziz::ParameterList& in)
{
    int port = 0;
    if (in.GetSize() != 1 || !rizivu::ReadArguments(in, port))
    {
        return dazozoziz::GCValue(false);
    }
    network->SetPort(port);
    return dazozoziz::GCValue(true);
}

} // namespace

void Class_Network::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&setServer>("setServer");
    DefineFunction<&setPort>("setPort");
}
