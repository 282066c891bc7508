/*
 * Starts an agent program in a forked child, with stdout and stderr redirected to .stdout and
 * .stderr in its working directory, and tracks the child through waitpid. Reap records the exit
 * status once. Wait, WaitForText and the destructor build on Reap, polling every 10 ms against a
 * deadline. Text is found by rereading the whole capture file each time. A child still running
 * when the runner is destroyed gets SIGKILL and a blocking reap.
 */
#include <support/programrunner.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tesmar3d_test
{

namespace
{

const std::chrono::milliseconds kPoll(10);

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ProgramRunner::ProgramRunner(const std::string& program, const std::string& workDir,
                             const std::vector<std::string>& args)
    : mProgram(program), mWorkDir(workDir), mArgs(args), mOutFile(workDir + "/.stdout"),
      mErrFile(workDir + "/.stderr")
{
}

ProgramRunner::~ProgramRunner()
{
    if (mPid > 0 && !mDone)
    {
        kill(mPid, SIGKILL);
        Reap(true);
    }
}

bool ProgramRunner::Start()
{
    std::vector<char*> argv;
    for (std::string& arg : mArgs)
    {
        // argv points into mArgs, so mArgs must stay unchanged until execv; execv needs the array
        // to end with the null pointer added below.
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);

    // Flushing stdio before fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    mPid = fork();
    if (mPid == 0)
    {
        // Opened before chdir, so a relative workDir in these paths is resolved from the parent's
        // directory.
        const int out = open(mOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(mErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(mWorkDir.c_str()) != 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0)
        {
            // Exit code 127 marks a setup or exec failure, which ExitStatus then reports.
            _exit(127);
        }
        // The test program may ignore or block signals; the agent starts with the defaults.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT})
        {
            signal(sig, SIG_DFL);
        }
        execv(mProgram.c_str(), argv.data());
        _exit(127);
    }
    return mPid > 0;
}

void ProgramRunner::Signal(int signal)
{
    if (mPid > 0 && !mDone)
    {
        kill(mPid, signal);
    }
}

bool ProgramRunner::Reap(bool block)
{
    // Once mDone is set, the stored status is kept and waitpid is not called again for a pid
    // already reaped.
    if (mDone)
    {
        return true;
    }
    const pid_t done = waitpid(mPid, &mStatus, block ? 0 : WNOHANG);
    // Under WNOHANG, waitpid returns 0 while the child runs and -1 on error; neither sets mDone.
    mDone = done == mPid;
    return mDone;
}

bool ProgramRunner::Wait(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Reap(false))
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

bool ProgramRunner::WaitForText(const std::string& file, const std::string& text,
                                std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (ReadFile(file).find(text) == std::string::npos)
    {
        // One last look after the end: the text may have come with it.
        if (Reap(false))
        {
            return ReadFile(file).find(text) != std::string::npos;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

bool ProgramRunner::WaitForStdout(const std::string& text, std::chrono::milliseconds limit)
{
    return WaitForText(mOutFile, text, limit);
}

bool ProgramRunner::WaitForStderr(const std::string& text, std::chrono::milliseconds limit)
{
    return WaitForText(mErrFile, text, limit);
}

int ProgramRunner::ExitStatus() const
{
    // A child ended by a signal, including the destructor's SIGKILL, gives -1.
    return mDone && WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1;
}

std::string ProgramRunner::Stdout() const
{
    return ReadFile(mOutFile);
}

std::string ProgramRunner::Stderr() const
{
    return ReadFile(mErrFile);
}

} // namespace tesmar3d_test
