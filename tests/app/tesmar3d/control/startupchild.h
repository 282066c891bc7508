#pragma once
// Runs the agent's start-up in a forked child: the cycle node's id counter, the fatal exits and
// the process-wide host are the child's own, so every start-up begins as a fresh program does.
// The child starts in a working directory prepared from the project's data, captures its standard
// output and error, and hands back what a probe reads from the started application.
#include "../../../support/childprocess.h"

#include <functional>
#include <string>
#include <vector>

class SimVoraz;

struct StartupRun
{
    ChildOutcome outcome;
    bool initialized; // Init returned true
    std::string out;
    std::string err;
    std::string report; // the probe's text, then afterward's
};

// args: argv as the program would see it, argv[0] first. The probe runs after a successful Init;
// afterward, when given, once the application is destroyed, and its text follows the probe's.
StartupRun StartInChild(const std::string& agentScript, const std::vector<std::string>& args,
                        const std::function<std::string(SimVoraz&)>& probe,
                        const std::function<std::string()>& afterward = nullptr);
