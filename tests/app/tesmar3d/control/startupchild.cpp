/*
 * Forks a child that sends its standard output and error to files in a freshly prepared agent
 * directory, starts SimVoraz there, runs the probe and writes the probe's text to .report.
 * RunStartup is the child's whole run and StartInChild the parent's side, which reads the three
 * files back into a StartupRun. The child's exit code carries the outcome: 0 when Init succeeded,
 * 1 when it failed, 127 when the files or the directory could not be set up.
 */
#include "startupchild.h"

#include <support/agentdir.h>
#include <tesmar3d/simvoraz.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunStartup(const std::string& dir, std::vector<std::string> args,
               const std::function<std::string(SimVoraz&)>& probe,
               const std::function<std::string()>& afterward)
{
    const int out = open((dir + "/.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((dir + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 127 keeps a broken setup apart from a failed Init, and standard output is redirected before
    // anything is printed.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.c_str()) != 0)
    {
        return 127;
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
    {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);

    std::string report;
    bool initialized = false;
    {
        // The application lives in its own block so that it is destroyed before afterward runs.
        SimVoraz app("../../");
        initialized = app.Init(static_cast<int>(args.size()), argv.data());
        if (initialized)
        {
            report = probe(app);
        }
    }
    if (initialized && afterward)
    {
        report += afterward();
    }
    // The report and both streams are written out before returning, so the files are complete when
    // the parent reads them.
    std::ofstream(dir + "/.report") << report;
    std::cout.flush();
    std::cerr.flush();
    return initialized ? 0 : 1;
}

} // namespace

StartupRun StartInChild(const std::string& agentScript, const std::vector<std::string>& args,
                        const std::function<std::string(SimVoraz&)>& probe,
                        const std::function<std::string()>& afterward)
{
    tesmar3d_test::AgentDir dir(agentScript);
    StartupRun run;
    // Only exit code 0 counts as initialized; 127, a signal or a fatal exit during the probe all
    // read as not initialized.
    run.outcome = RunInChild([&] { return RunStartup(dir.Path(), args, probe, afterward); });
    run.initialized = run.outcome.ExitedWith(0);
    run.out = ReadFile(dir.Path() + "/.stdout");
    run.err = ReadFile(dir.Path() + "/.stderr");
    run.report = ReadFile(dir.Path() + "/.report");
    return run;
}
