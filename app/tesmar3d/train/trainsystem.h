#pragma once
// TrainSystem: the abstract base of training procedures. The training server creates a procedure
// by class path on a script's request, installs it below itself, calls Init once and then, once
// per debug-mode cycle, Update, or Reset in the cycle in which the simulation time passed 1200 s
// and was set back to 0. A procedure reaches the robot and the ball through mTrainServer.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>

class TrainServer;

class TrainSystem : public dazozoziz::Node
{
public:
    TrainSystem();
    ~TrainSystem() override;

    // True when the procedure is ready; a false one is still driven.
    virtual bool Init() = 0;
    virtual void Update() = 0;
    virtual void Reset() = 0;

    void OnLink() override;

protected:
    dazozoziz::Leaf::CachedPath<TrainServer> mTrainServer; // refreshed with the tree
};

DECLARE_ABSTRACTCLASS(TrainSystem);
