#pragma once
// How the agent's start-up makes a world model, for the tests, the benchmarks and the fuzz target
// alike: the s-expression parser registered under its bare class path, the world model's class in
// the agent's class namespace, and the field variables of a standard field defined.
#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/core.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace worldmodelsetup
{

// Ruby: "Soccer.FieldLength" 30, "Soccer.FieldWidth" 20, "Soccer.GoalWidth" 2.1,
// "Soccer.GoalDepth" 0.6, "Soccer.GoalHeight" 0.8, "Soccer.PenaltyLength" 1.8,
// "Soccer.PenaltyWidth" 3.9; any earlier definition is replaced.
extern const char* const kFieldVariables;

// Registers the parser's and the world model's classes; false when the field variables could not
// be defined.
bool Prepare(dazozoziz::Core& core);

// A new world model linked at path; empty when the class is missing.
boost::shared_ptr<WorldModel> LinkModel(dazozoziz::Core& core, const std::string& path);

// The path of the first agent's model.
std::string ModelPath();

} // namespace worldmodelsetup
