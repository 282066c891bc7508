// The time perceptor: the simulation server's time, bound only when the perceptor is linked.
#include "simagentfixture.h"

#include <dazozoziz/corecontext.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <simagent/timeperceptor.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>

namespace
{

using rizivu::PredicateList;

// Each test can build a simulation server before or after the perceptor is added, and it advances
// time in steps of 0.02.
class TimePerceptorTest : public SimAgentFixture
{
protected:
    boost::shared_ptr<rizivu::SimulationServer> MakeSimulationServer()
    {
        // The server is created at /sys/server/simulation. A perceptor added after this point
        // links without the "SimulationServer not found" error that the second test expects.
        boost::shared_ptr<rizivu::SimulationServer> server =
            boost::dynamic_pointer_cast<rizivu::SimulationServer>(
                mCore->CreateContext()->New("rizivu/SimulationServer", "/sys/server/simulation"));
        EXPECT_TRUE(server);
        // The sim step is the same 0.02 that Step advances by, so two steps give the time 0.04
        // that the first test expects.
        server->SetSimStep(0.02f);
        // Its missing neighbours are not this test's matter.
        ForgetLog();
        return server;
    }

    static void Step(rizivu::SimulationServer& server)
    {
        // Time is advanced before the step. Two calls move the server time from 0 to 0.04.
        server.AdvanceTime(0.02f);
        server.Step();
    }
};

TEST_F(TimePerceptorTest, ReportsTheSimulationTimeAsOftenAsAsked)
{
    boost::shared_ptr<rizivu::SimulationServer> server = MakeSimulationServer();
    // The perceptor is added after the server exists, so its lookup at link time succeeds.
    boost::shared_ptr<TimePerceptor> perceptor = Add<TimePerceptor>(mScene, "TimePerceptor", "t");
    Step(*server);
    Step(*server);

    boost::shared_ptr<PredicateList> predicates(new PredicateList());
    EXPECT_TRUE(perceptor->Percept(predicates));
    // A second Percept call adds a second predicate with the same time, because nothing limits how
    // often it reports.
    EXPECT_TRUE(perceptor->Percept(predicates));
    EXPECT_EQ(Text(predicates), "(time (now 0.04))(time (now 0.04))");
    const rizivu::Predicate& first = *predicates->begin();
    float now = 0;
    rizivu::Predicate::Iterator iter(first);
    EXPECT_TRUE(first.AdvanceValue(iter, "now", now));
    // The value read back under "now" matches the server's time exactly, not only to the two
    // printed decimals.
    EXPECT_EQ(now, server->GetTime());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TimePerceptorTest, WithoutASimulationServerAtLinkItStaysSilent)
{
    boost::shared_ptr<TimePerceptor> perceptor = Add<TimePerceptor>(mScene, "TimePerceptor", "t");
    // Adding the perceptor links it, and the failed lookup is logged once, at that moment.
    EXPECT_EQ(TakeErrors(), "(TimePerceptor) ERROR: SimulationServer not found\n");
    boost::shared_ptr<PredicateList> predicates(new PredicateList());
    EXPECT_FALSE(perceptor->Percept(predicates));

    // A server that comes later is not looked up again until the perceptor is linked anew.
    MakeSimulationServer();
    EXPECT_FALSE(perceptor->Percept(predicates));
    EXPECT_EQ(predicates->GetSize(), 0);
    // Unlinking and then adding the perceptor back under the scene links it again, and that new
    // link finds the server that now exists.
    perceptor->Unlink();
    mScene->AddChildReference(perceptor);
    EXPECT_TRUE(perceptor->Percept(predicates));
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace
