#pragma once
// Runs part of a test in a forked child, so that what it does to its process (a signal's default
// action, a raised descriptor limit, a crash) cannot reach the test program. The child is bounded
// in time: one still running at the limit is killed and reaped, and the test sees it as timed out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildOutcome
{
    bool timedOut;
    int status; // from waitpid

    bool ExitedWith(int code) const
    {
        return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == code;
    }
    bool KilledBy(int signal) const
    {
        return !timedOut && WIFSIGNALED(status) && WTERMSIG(status) == signal;
    }
    std::string Describe() const
    {
        if (timedOut)
        {
            return "timed out";
        }
        if (WIFSIGNALED(status))
        {
            return "killed by signal " + std::to_string(WTERMSIG(status));
        }
        return "exited with " + std::to_string(WEXITSTATUS(status));
    }
};

// body's result is the child's exit status; the child never returns into the test program, and
// ends without the exit handlers of its copy of the parent (no leak report of shared state).
inline ChildOutcome RunInChild(const std::function<int()>& body,
                               std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    std::fflush(nullptr); // buffered output would otherwise be written by both
    const pid_t child = fork();
    if (child == 0)
    {
        _exit(body());
    }
    ChildOutcome outcome = {false, 0};
    if (child < 0)
    {
        ADD_FAILURE() << "fork failed";
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, &outcome.status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &outcome.status, 0);
            outcome.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return outcome;
}
