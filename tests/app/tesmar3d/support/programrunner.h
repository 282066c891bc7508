#pragma once
// Runs one of the agent programs as a child process for end-to-end tests: in a given working
// directory, under a given argv[0], with standard output and error captured in files. Every wait
// is bounded; a child still running when the runner goes is killed and reaped.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tesmar3d_test
{

class ProgramRunner
{
public:
    // program: the file to execute; args: argv[0] and the rest, as the program sees them.
    ProgramRunner(const std::string& program, const std::string& workDir,
                  const std::vector<std::string>& args);
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    // false when the child could not be started.
    bool Start();
    void Signal(int signal);
    // Waits for the child to end; false when it is still running at the limit.
    bool Wait(std::chrono::milliseconds limit);
    // Waits until the captured standard output (or error) holds text; false at the limit or
    // when the child ends without writing it.
    bool WaitForStdout(const std::string& text, std::chrono::milliseconds limit);
    bool WaitForStderr(const std::string& text, std::chrono::milliseconds limit);

    bool Exited() const { return mDone; }
    // The exit status; -1 unless the child exited normally.
    int ExitStatus() const;
    std::string Stdout() const;
    std::string Stderr() const;

private:
    bool WaitForText(const std::string& file, const std::string& text,
                     std::chrono::milliseconds limit);
    bool Reap(bool block);

    std::string mProgram;
    std::string mWorkDir;
    std::vector<std::string> mArgs;
    std::string mOutFile;
    std::string mErrFile;
    pid_t mPid = -1;
    bool mDone = false;
    int mStatus = 0;
};

} // namespace tesmar3d_test
