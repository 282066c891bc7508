// Signals that reach the process while the interpreter starts or while a script runs keep their
// own effect. Every case runs in a child of its own, so that the first core there starts the
// interpreter, and the signal's default action ends only the child.
#include "../../support/childprocess.h"

#include <dazozoziz/core.h>
#include <dazozoziz/scriptserver.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace
{

// The child's status when the signal did not end it.
const int kSurvived = 3;

const struct
{
    int number;
    const char* name; // as a script names it
} kSignals[] = {{SIGINT, "INT"},   {SIGALRM, "ALRM"}, {SIGUSR1, "USR1"},
                {SIGUSR2, "USR2"}, {SIGTERM, "TERM"}, {SIGHUP, "HUP"}};

boost::shared_ptr<dazozoziz::Core> MakeCore()
{
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    return core;
}

void SetBlocked(int signal, bool blocked)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// Gives a signal on its way the time to arrive; returning means it did not end the process.
int Linger()
{
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return kSurvived;
}

// A signal held back by the caller's mask while the core is built.
int PendingDuringTheFirstCore(int signal, const char*)
{
    SetBlocked(signal, true);
    raise(signal);
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    SetBlocked(signal, false);
    return Linger();
}

int RaisedAfterTheFirstCore(int signal, const char*)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    raise(signal);
    return Linger();
}

int PendingDuringASecondCore(int signal, const char*)
{
    boost::shared_ptr<dazozoziz::Core> first = MakeCore();
    SetBlocked(signal, true);
    raise(signal);
    boost::shared_ptr<dazozoziz::Core> second = MakeCore();
    SetBlocked(signal, false);
    return Linger();
}

int SentByAScript(int, const char* name)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
    core->GetScriptServer()->Eval(std::string("Process.kill(:") + name + ", $$)");
    return Linger();
}

// Sent from another thread after delay, so that it lands somewhere in the core's construction
// (the interpreter's start among it) or after it.
std::function<int(int, const char*)> ArrivingAfter(std::chrono::milliseconds delay)
{
    return [delay](int signal, const char*)
    {
        std::thread sender(
            [delay, signal]
            {
                std::this_thread::sleep_for(delay);
                kill(getpid(), signal);
            });
        sender.detach();
        boost::shared_ptr<dazozoziz::Core> core = MakeCore();
        return Linger();
    };
}

TEST(SignalTest, EverySignalKeepsItsDefaultActionAtEveryStage)
{
    const struct
    {
        const char* what;
        std::function<int(int, const char*)> run;
    } stages[] = {
        {"pending while the first core is built", PendingDuringTheFirstCore},
        {"raised after the first core is built", RaisedAfterTheFirstCore},
        {"pending while a second core is built", PendingDuringASecondCore},
        {"sent by a script", SentByAScript},
        {"arriving at once", ArrivingAfter(std::chrono::milliseconds(0))},
        {"arriving after 2 ms", ArrivingAfter(std::chrono::milliseconds(2))},
        {"arriving after 10 ms", ArrivingAfter(std::chrono::milliseconds(10))},
        {"arriving after 40 ms", ArrivingAfter(std::chrono::milliseconds(40))},
    };
    for (const auto& stage : stages)
    {
        for (const auto& signal : kSignals)
        {
            SCOPED_TRACE(std::string(stage.what) + ", SIG" + signal.name);
            const ChildOutcome outcome =
                RunInChild([&] { return stage.run(signal.number, signal.name); });
            EXPECT_TRUE(outcome.KilledBy(signal.number)) << outcome.Describe();
        }
    }
}

TEST(SignalTest, AScriptAfterAHandledSignalStillRuns)
{
    const ChildOutcome outcome = RunInChild(
        []
        {
            boost::shared_ptr<dazozoziz::Core> core = MakeCore();
            static volatile sig_atomic_t caught = 0;
            signal(SIGUSR1, [](int) { caught = 1; });
            boost::shared_ptr<dazozoziz::ScriptServer> script = core->GetScriptServer();
            const bool sent = script->Eval("Process.kill(:USR1, $$); $after = 1");
            dazozoziz::GCValue after;
            const bool next = script->Eval("$after + 1", after);
            int value = 0;
            return sent && next && after.GetInt(value) && value == 2 && caught == 1 ? 0 : 1;
        });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
}

} // namespace
