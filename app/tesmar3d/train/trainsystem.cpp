#include <tesmar3d/train/trainsystem.h>

#include <dazozoziz/logserver.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/train/trainserver.h>

#include <ostream>

TrainSystem::TrainSystem() = default;

TrainSystem::~TrainSystem() = default;

// A procedure linked before the training server exists stays linked: the cached path finds the
// server at the next refresh of the tree.
void TrainSystem::OnLink()
{
    RegisterCachedPath(mTrainServer, gServerPath + "trainserver");
    if (mTrainServer.expired())
    {
        GetLog()->Error() << "(TrainSystem) ERROR: TrainServer get failed" << std::endl;
    }
}

void Class_TrainSystem::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
}
