// Signals that reach the process while the interpreter starts or while a script runs keep their
// own effect. Every case runs in a child of its own, so that the first core there starts the
// interpreter, and the signal's default action ends only the child. The interpreter's entry
// points are taken in front of its own (at the end of this file), so that a case can send its
// signal at a fixed point of the start.
#include "../../support/childprocess.h"

#include <dazozoziz/core.h>
#include <dazozoziz/scriptserver.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// The child's status when the signal did not end it.
const int kSurvived = 3;

const struct
{
    int number;
    const char* name; // as a script names it
} kSignals[] = {{SIGINT, "INT"},   {SIGALRM, "ALRM"}, {SIGUSR1, "USR1"}, {SIGUSR2, "USR2"},
                {SIGTERM, "TERM"}, {SIGHUP, "HUP"},   {SIGQUIT, "QUIT"}};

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

// Points of the interpreter's start at which a case sends its signal.
enum class Moment
{
    kNone,
    kBeforeInit,               // on the main thread, just before the interpreter sets up
    kBeforeInitToItsHandler,   // the same, with the default disposition that it replaces
    kDuringInit,               // from a thread started just before it, with the mask it inherits
    kAfterInitOnMainThread,    // on the main thread, once the interpreter's set-up is done
    kAfterInitOnAnotherThread, // the same, handled on a thread that does not block it
    kBeforeCoreLibrary,        // on the main thread, before the core library is loaded
};

std::atomic<Moment> gMoment(Moment::kNone);
std::atomic<int> gSignal(0);

// A thread that sends the signal to the process. It starts with its creator's mask; unblocked
// there, the signal is handled on that thread.
std::thread Sender(int signal, bool unblocked)
{
    return std::thread(
        [signal, unblocked]
        {
            if (unblocked)
            {
                SetBlocked(signal, false);
            }
            kill(getpid(), signal);
        });
}

template <typename Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Gives a signal on its way the time to arrive; returning means it did not end the process.
int Linger(std::chrono::milliseconds time = std::chrono::seconds(2))
{
    std::this_thread::sleep_for(time);
    return kSurvived;
}

// QUIT's default action would write a core file.
void NoCoreFile()
{
    const rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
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
            const ChildOutcome outcome = RunInChild(
                [&]
                {
                    NoCoreFile();
                    return stage.run(signal.number, signal.name);
                });
            EXPECT_TRUE(outcome.KilledBy(signal.number)) << outcome.Describe();
        }
    }
}

TEST(SignalTest, ASignalAtAFixedPointOfTheInterpretersStartEndsTheProcess)
{
    const struct
    {
        const char* what;
        Moment moment;
    } moments[] = {
        {"pending when the interpreter sets up", Moment::kBeforeInit},
        {"caught by the interpreter's own handler", Moment::kBeforeInitToItsHandler},
        {"sent by a thread while it sets up", Moment::kDuringInit},
        {"caught on the main thread after its set-up", Moment::kAfterInitOnMainThread},
        {"caught on another thread after its set-up", Moment::kAfterInitOnAnotherThread},
        {"pending while the core library loads", Moment::kBeforeCoreLibrary},
    };
    for (const auto& moment : moments)
    {
        for (const auto& signal : kSignals)
        {
            SCOPED_TRACE(std::string(moment.what) + ", SIG" + signal.name);
            const ChildOutcome outcome = RunInChild(
                [&]
                {
                    NoCoreFile();
                    gSignal = signal.number;
                    gMoment = moment.moment;
                    boost::shared_ptr<dazozoziz::Core> core = MakeCore();
                    return Linger(std::chrono::seconds(1));
                });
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

// The interpreter's entry points, taken in front of its own so that a case can send its signal at
// a fixed point of the start; with no case set they only pass the call on.
extern "C" void ruby_init(void)
{
    static const auto real = Next<void (*)()>("ruby_init");
    const int number = gSignal;
    std::thread sender;
    switch (gMoment.load())
    {
    case Moment::kBeforeInitToItsHandler:
        std::signal(number, SIG_DFL);
        kill(getpid(), number);
        break;
    case Moment::kBeforeInit:
        kill(getpid(), number);
        break;
    case Moment::kDuringInit:
        sender = Sender(number, false);
        break;
    default:
        break;
    }
    real();
    if (sender.joinable())
    {
        sender.join();
    }
    switch (gMoment.load())
    {
    case Moment::kAfterInitOnMainThread:
        raise(number);
        break;
    case Moment::kAfterInitOnAnotherThread:
        Sender(number, true).join();
        break;
    default:
        break;
    }
}

extern "C" void* ruby_options(int argc, char** argv)
{
    static const auto real = Next<void* (*)(int, char**)>("ruby_options");
    if (gMoment == Moment::kBeforeCoreLibrary)
    {
        kill(getpid(), gSignal);
    }
    return real(argc, argv);
}
