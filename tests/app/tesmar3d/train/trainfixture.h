#pragma once
// The training server on the robot scene: its class under "tesmar/", the training system base and
// the test procedure TestTraining under "/", each registered by the tests as the start-up would.
#include "support/robotscene.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/gcvalue.h>
#include <tesmar3d/train/trainserver.h>
#include <tesmar3d/train/trainsystem.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>
#include <vector>

// A procedure that counts the calls it gets; what its Init answers is set for the whole process
// before the training server creates it. The last one initialised is remembered.
class TestTraining : public TrainSystem
{
public:
    bool Init() override
    {
        ++mInits;
        gLast = boost::dynamic_pointer_cast<TestTraining>(GetSelf().lock());
        return gInitResult;
    }
    void Update() override { ++mUpdates; }
    void Reset() override { ++mResets; }

    boost::shared_ptr<TrainServer> Server() const { return mTrainServer.get(); }

    static bool gInitResult;
    static boost::weak_ptr<TestTraining> gLast;
    int mInits = 0;
    int mUpdates = 0;
    int mResets = 0;
};

DECLARE_CLASS(TestTraining);

class TrainFixture : public RobotSceneFixture
{
protected:
    TrainFixture();
    ~TrainFixture() override;

    // Simulation server, scene, robot and ball, then the training server, as the start-up
    // links them.
    void MakeWorld();
    boost::shared_ptr<TrainServer> MakeTrainServer();

    // Calls the script function of that name on the training server, as a script would.
    dazozoziz::GCValue Call(const std::string& function, const std::vector<boost::any>& arguments);

    static bool IsTrueValue(const dazozoziz::GCValue& value);
    static bool IsFalseValue(const dazozoziz::GCValue& value);
    static void ExpectNear(const zoro::Vector3f& actual, const zoro::Vector3f& expected);
    // The upper 3x3 blocks agree.
    static void ExpectSameRotation(const zoro::Matrix& actual, const zoro::Matrix& expected);

    boost::shared_ptr<TrainServer> mServer;
};
