/*
 * Registers the training classes in each test's core and builds the simulation, scene, robot, ball
 * and training server. It also offers helpers that call the server's script functions and compare
 * vectors and rotations within a tolerance. TestTraining's Init answer and its last-instance
 * pointer are static, so the constructor resets both for every test. The destructor unlinks the
 * server and its children when a test made one.
 */
#include "trainfixture.h"

#include <dazozoziz/class.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/parameterlist.h>

#include <boost/pointer_cast.hpp>

// Defaults: Init succeeds and no instance is remembered.
bool TestTraining::gInitResult = true;
boost::weak_ptr<TestTraining> TestTraining::gLast;

void Class_TestTraining::DefineClass()
{
    // The base class is named by its path under "/", where the fixture constructor registers
    // Class_TrainSystem.
    DefineBaseClass("TrainSystem");
}

namespace
{

// Poses pass through ODE's doubles and the framework's floats.
const float kTolerance = 1e-5f;

} // namespace

TrainFixture::TrainFixture()
{
    // Both statics outlive each test. Without this reset, a test that made Init fail or created an
    // instance would change what the next test sees.
    TestTraining::gInitResult = true;
    TestTraining::gLast.reset();
    // "tesmar/" must match the "tesmar/TrainServer" class path used by MakeTrainServer.
    mCore->RegisterClassObject(new Class_TrainServer(), "tesmar/");
    mCore->RegisterClassObject(new Class_TrainSystem(), "/");
    mCore->RegisterClassObject(new Class_TestTraining(), "/");
}

TrainFixture::~TrainFixture()
{
    if (mServer)
    {
        mServer->UnlinkChildren();
        mServer->Unlink();
    }
}

void TrainFixture::MakeWorld()
{
    // The training server is made last, after the parts it looks up exist. Without the simulation,
    // linking it logs "SimulationServer not found". ForgetLog then drops the set-up's lines, so
    // TakeErrors in a test sees only what the test itself caused.
    MakeSimulation();
    MakeScene();
    MakeRobot();
    MakeBall();
    MakeTrainServer();
    ForgetLog();
}

boost::shared_ptr<TrainServer> TrainFixture::MakeTrainServer()
{
    mServer = boost::dynamic_pointer_cast<TrainServer>(
        mCore->CreateContext()->New("tesmar/TrainServer", "/sys/server/trainserver"));
    EXPECT_TRUE(mServer);
    return mServer;
}

dazozoziz::GCValue TrainFixture::Call(const std::string& function,
                                      const std::vector<boost::any>& arguments)
{
    dazozoziz::ParameterList in;
    for (const boost::any& argument : arguments)
    {
        in.AddValue(argument);
    }
    // Looks the name up in the command table of the server's class, as a script call does. An
    // unknown name fails the test and returns an empty GCValue instead of calling through a null
    // procedure.
    const dazozoziz::Class::TCmdProc proc = mServer->GetClass()->GetCmdProc(function);
    EXPECT_NE(proc, nullptr) << "no script function " << function;
    return proc != nullptr ? proc(mServer.get(), in) : dazozoziz::GCValue();
}

bool TrainFixture::IsTrueValue(const dazozoziz::GCValue& value)
{
    bool result = false;
    // Only a bool counts. GetBool fails on any other type, so for such a value both IsTrueValue
    // and IsFalseValue are false.
    return value.GetBool(result) && result;
}

bool TrainFixture::IsFalseValue(const dazozoziz::GCValue& value)
{
    bool result = true;
    return value.GetBool(result) && !result;
}

void TrainFixture::ExpectNear(const zoro::Vector3f& actual, const zoro::Vector3f& expected)
{
    // Compares each component separately, so a failure names the component that differs.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "component " << i;
    }
}

void TrainFixture::ExpectSameRotation(const zoro::Matrix& actual, const zoro::Matrix& expected)
{
    // Only the 3x3 rotation part is compared; a translation stored in the matrix is ignored.
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_NEAR(actual(row, column), expected(row, column), kTolerance)
                << "row " << row << ", column " << column;
        }
    }
}
