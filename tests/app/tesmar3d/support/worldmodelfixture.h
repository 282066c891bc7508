#pragma once
// A world model in a framework core, as the agent's start-up builds it: the s-expression parser
// registered under its bare class path, the world model's class in the agent's class namespace,
// the node linked at "/sys/server/tesmar1/worldmodel" and the field variables of a standard
// field defined. The field settings are not read yet: a test calls UpdatePlayFieldSettings when
// it wants them. Tests set the model's public members directly.
#include "corefixture.h"

#include <tesmar3d/agent/worldmodel.h>

#include <boost/shared_ptr.hpp>

#include <string>

class WorldModelFixture : public CoreFixture
{
protected:
    WorldModelFixture();
    ~WorldModelFixture() override;

    // "Soccer.FieldLength" 30, "Soccer.FieldWidth" 20, "Soccer.GoalWidth" 2.1,
    // "Soccer.GoalDepth" 0.6, "Soccer.GoalHeight" 0.8, "Soccer.PenaltyLength" 1.8,
    // "Soccer.PenaltyWidth" 3.9.
    void DefineFieldVariables();
    // The interpreter lives as long as the process: a test that needs no variables removes them.
    void RemoveFieldVariables();

    // A new model, linked at path.
    boost::shared_ptr<WorldModel> LinkModel(const std::string& path);

    boost::shared_ptr<WorldModel> mModel;
};
