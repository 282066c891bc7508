/*
 * Reports simulation time. OnLink looks up the simulation server once and keeps it, OnUnlink drops
 * it, and Percept adds a time predicate only while the server is held.
 */
#include <simagent/timeperceptor.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>

#include <boost/pointer_cast.hpp>

#include <ostream>
#include <string>

TimePerceptor::TimePerceptor() = default;

TimePerceptor::~TimePerceptor() = default;

void TimePerceptor::OnLink()
{
    // The base class's link handling runs before the lookup.
    rizivu::Perceptor::OnLink();
    mSimulationServer = boost::dynamic_pointer_cast<rizivu::SimulationServer>(
        GetCore()->Get("/sys/server/simulation"));
    if (!mSimulationServer)
    {
        // The failure is only logged, and Percept then returns false.
        GetLog()->Error() << "(TimePerceptor) ERROR: SimulationServer not found" << std::endl;
    }
}

void TimePerceptor::OnUnlink()
{
    rizivu::Perceptor::OnUnlink();
    // Releasing the server on unlink keeps an unlinked perceptor from holding it.
    mSimulationServer.reset();
}

bool TimePerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (!mSimulationServer || !predList)
    {
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "time";
    predicate.parameter.Clear();
    dazozoziz::ParameterList& nowElement = predicate.parameter.AddList();
    nowElement.AddValue(std::string("now"));
    // The time is added as the server returns it, after the "now" tag.
    nowElement.AddValue(mSimulationServer->GetTime());
    return true;
}

void Class_TimePerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
