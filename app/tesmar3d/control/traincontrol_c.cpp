/*
 * Registers TrainControl with the script class system as a child of rizivu/SimControlNode, and
 * binds two script functions that read the node and ignore their parameters.
 */
#include "traincontrol.h"

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>

namespace
{

dazozoziz::GCValue getTime(TrainControl* node, const dazozoziz::ParameterList& /*in*/)
{
    return dazozoziz::GCValue(node->GetTime());
}

dazozoziz::GCValue getPlayerId(TrainControl* node, const dazozoziz::ParameterList& /*in*/)
{
    return dazozoziz::GCValue(node->GetPlayerId());
}

} // namespace

void Class_TrainControl::DefineClass()
{
    DefineBaseClass("rizivu/SimControlNode");
    DefineFunction<&getTime>("getTime");
    DefineFunction<&getPlayerId>("getPlayerId");
}
