#pragma once
// The local simulation with the agent's world model beside it, as debug mode runs them: the model
// is linked as the agent links it, has read the field settings and the robot's joint anchors, and
// each cycle steps the simulation, generates the perception text of the robot's perceptors and
// hands it to the model's update.
#include "startupfixture.h"

#include <tesmar3d/agent/worldmodel.h>

#include <boost/shared_ptr.hpp>

#include <string>

class AgentLoopFixture : public StartupFixture
{
protected:
    AgentLoopFixture();
    ~AgentLoopFixture() override;

    // One step and one update; the perception text the model read.
    std::string Cycle();

    boost::shared_ptr<WorldModel> mModel;
};
