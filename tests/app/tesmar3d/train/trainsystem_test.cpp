// Training procedures: created by class path below the training server, initialised once and
// driven by the simulation time.
#include "trainfixture.h"

#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <boost/pointer_cast.hpp>

#include <string>

namespace
{

// Each test builds its own servers. mSimulation stays null in any test that never calls
// MakeSimulation, and that is how the case without a simulation is set up.
class TrainSystemTest : public TrainFixture
{
protected:
    // The procedure initialised last.
    static boost::shared_ptr<TestTraining> Procedure() { return TestTraining::gLast.lock(); }

    // Whether the server still drives procedure: one more Update reaches it.
    bool Drives(const boost::shared_ptr<TestTraining>& procedure)
    {
        // Drives has a side effect: it runs one Update and counts the procedure as driven only
        // when mUpdates rises by exactly one. Each call therefore also moves mUpdates on for later
        // checks.
        const int before = procedure->mUpdates;
        mServer->Update();
        return procedure->mUpdates == before + 1;
    }

    // The simulation time moved on by seconds, as the loop moves it with a step of 0.
    void Advance(float seconds)
    {
        mSimulation->SetSimStep(0.0f);
        mSimulation->AdvanceTime(seconds);
        mSimulation->Step();
    }

    boost::shared_ptr<rizivu::SimulationServer> mSimulation;
};

TEST_F(TrainSystemTest, InitCreatesAndInitialisesTheProcedureBelowTheServer)
{
    mSimulation = MakeSimulation();
    MakeTrainServer();
    // Dropping what setup logged leaves TakeNormal and TakeErrors with only the messages Init
    // writes.
    ForgetLog();
    // Scripts keep their selection.
    ASSERT_TRUE(mCore->GetScriptServer()->Eval("selectObject('/usr')"));
    // The selection is taken before Init so that the later check can show Init leaves the scripts'
    // current selection where it was.
    const boost::shared_ptr<dazozoziz::Leaf> selection =
        dazozoziz::gMyPrivateContext->GetSelection();

    EXPECT_TRUE(mServer->Init("TestTraining"));
    EXPECT_EQ(TakeNormal(), "(TrainServer) Init TestTraining\n");
    EXPECT_EQ(TakeErrors(), "");
    const boost::shared_ptr<TestTraining> procedure = Procedure();
    ASSERT_TRUE(procedure);
    // The procedure is installed under the training server's path, with the class name as its node
    // name.
    EXPECT_EQ(procedure, mCore->Get("/sys/server/trainserver/TestTraining"));
    EXPECT_EQ(procedure->mInits, 1);
    EXPECT_EQ(procedure->Server(), mServer);
    EXPECT_EQ(dazozoziz::gMyPrivateContext->GetSelection(), selection);
    EXPECT_TRUE(Drives(procedure));

    // An empty name lets go of the procedure, whose node stays.
    EXPECT_TRUE(mServer->Init(""));
    EXPECT_EQ(TakeNormal(), "(TrainServer) Init \n");
    EXPECT_FALSE(Drives(procedure));
    EXPECT_EQ(mCore->Get("/sys/server/trainserver/TestTraining"), procedure);
}

TEST_F(TrainSystemTest, FailedInitialisationKeepsTheProcedureDriven)
{
    mSimulation = MakeSimulation();
    MakeTrainServer();
    ForgetLog();
    // The static flag makes the next TestTraining report a failed initialisation. The procedure is
    // still created and, as checked below, still driven.
    TestTraining::gInitResult = false;
    EXPECT_FALSE(mServer->Init("TestTraining"));
    EXPECT_EQ(TakeErrors(), "(TrainServer) ERROR: unable to initialize TestTraining\n");
    const boost::shared_ptr<TestTraining> procedure = Procedure();
    ASSERT_TRUE(procedure);
    EXPECT_TRUE(Drives(procedure));
}

struct CreateCase
{
    const char* name;
    std::string errors;
};

// Only a TrainSystem is kept; whatever else the class path makes stays where it was installed.
TEST_F(TrainSystemTest, InitKeepsNothingButATrainingSystem)
{
    mSimulation = MakeSimulation();
    MakeTrainServer();
    ForgetLog();
    // Each name fails in its own way: TrainSystem itself, an unknown class that also logs
    // Core::New's message, and rizivu/Transform, which is created but not kept.
    const std::vector<CreateCase> cases = {
        {"TrainSystem", "(TrainServer) ERROR: unable to create TrainSystem\n"},
        {"Nope", "(Core::New) unkown class 'Nope'\n(TrainServer) ERROR: unable to create Nope\n"},
        {"rizivu/Transform", "(TrainServer) ERROR: unable to create rizivu/Transform\n"},
    };
    for (const CreateCase& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Initialising TestTraining first gives each round a driven procedure, so the failed Init
        // after it can be seen dropping that procedure.
        ASSERT_TRUE(mServer->Init("TestTraining"));
        const boost::shared_ptr<TestTraining> previous = Procedure();
        ForgetLog();
        EXPECT_FALSE(mServer->Init(entry.name));
        EXPECT_EQ(TakeNormal(), std::string("(TrainServer) Init ") + entry.name + "\n");
        EXPECT_EQ(TakeErrors(), entry.errors);
        EXPECT_FALSE(Drives(previous));
    }
    // The Transform made by the third case stays in the tree even though the server did not take
    // it.
    EXPECT_TRUE(mCore->Get("/sys/server/trainserver/rizivu/Transform"));
}

TEST_F(TrainSystemTest, SimulationTimeDrivesUpdateAndReset)
{
    mSimulation = MakeSimulation();
    MakeTrainServer();
    ASSERT_TRUE(mServer->Init("TestTraining"));
    const boost::shared_ptr<TestTraining> procedure = Procedure();
    const boost::shared_ptr<rizivu::SimControlNode> control =
        boost::dynamic_pointer_cast<rizivu::SimControlNode>(mSimulation->GetChild("control"));
    ASSERT_TRUE(control);

    Advance(1200.0f);
    EXPECT_EQ(mSimulation->GetTime(), 1200.0f);
    mServer->Update();
    EXPECT_EQ(procedure->mUpdates, 1);
    EXPECT_EQ(procedure->mResets, 0);

    // Control is put at 1200.04, but the simulation only reaches 1200.02 after the step. On the
    // next Update the server resets the procedure instead of updating it, and both clocks go back
    // to 0.
    control->SetTime(1200.04f);
    Advance(0.02f);
    mServer->Update();
    EXPECT_EQ(procedure->mUpdates, 1);
    EXPECT_EQ(procedure->mResets, 1);
    EXPECT_EQ(mSimulation->GetTime(), 0.0f);
    EXPECT_EQ(control->GetTime(), 0.0f);

    // After the reset an Update drives the procedure again, so the count moves from 1 to 2.
    mServer->Update();
    EXPECT_EQ(procedure->mUpdates, 2);
}

TEST_F(TrainSystemTest, NothingIsDrivenWithoutASimulationServer)
{
    // MakeSimulation is not called, so mSimulation stays null and neither Update nor ResetTime
    // reaches the procedure.
    MakeTrainServer();
    ASSERT_TRUE(mServer->Init("TestTraining"));
    mServer->Update();
    mServer->ResetTime();
    EXPECT_EQ(Procedure()->mUpdates, 0);
    EXPECT_EQ(Procedure()->mResets, 0);
}

TEST_F(TrainSystemTest, ProcedureFindsTheServerOnceTheTreeRefreshes)
{
    // The procedure is made at /usr/training before any training server exists, so its lookup
    // fails and logs the error checked next.
    const boost::shared_ptr<TestTraining> procedure = boost::dynamic_pointer_cast<TestTraining>(
        mCore->CreateContext()->New("TestTraining", "/usr/training"));
    ASSERT_TRUE(procedure);
    EXPECT_EQ(TakeErrors(), "(TrainSystem) ERROR: TrainServer get failed\n");
    EXPECT_FALSE(procedure->Server());
    MakeTrainServer();
    // Refreshing the cached references from the root, once the server exists, lets the procedure
    // find it without being recreated.
    mCore->GetRoot()->UpdateCached();
    EXPECT_EQ(procedure->Server(), mServer);
}

} // namespace
