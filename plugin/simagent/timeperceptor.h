#pragma once
// TimePerceptor: adds (time (now <s>)), the simulation time of the simulation server at
// "/sys/server/simulation". The server is looked up only when the perceptor is linked.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <boost/shared_ptr.hpp>

class TimePerceptor : public rizivu::Perceptor
{
public:
    TimePerceptor();
    ~TimePerceptor() override;

    // False, with nothing added, without a simulation server.
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;
    void OnLink() override;
    void OnUnlink() override;

protected:
    boost::shared_ptr<rizivu::SimulationServer> mSimulationServer; // empty until linked
};

DECLARE_CLASS(TimePerceptor);
