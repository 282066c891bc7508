#include "fuzzcore.h"

#include <dazozoziz/logserver.h>
#include <dazozoziz/rubywrapper.h>

#include <ruby.h>
#include <signal.h>

#include <cstddef>

namespace
{

const int gFuzzerSignals[] = {SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,  SIGABRT,
                              SIGINT,  SIGTERM, SIGXFSZ, SIGUSR1, SIGUSR2};
const std::size_t gSignalCount = sizeof gFuzzerSignals / sizeof gFuzzerSignals[0];

} // namespace

namespace fuzzcore
{

boost::shared_ptr<dazozoziz::Core> MakeQuietCore()
{
    struct sigaction saved[gSignalCount];
    for (std::size_t i = 0; i < gSignalCount; ++i)
    {
        sigaction(gFuzzerSignals[i], nullptr, &saved[i]);
    }
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    for (std::size_t i = 0; i < gSignalCount; ++i)
    {
        sigaction(gFuzzerSignals[i], &saved[i], nullptr);
    }
    core->GetLogServer()->RemoveAllStreams();
    return core;
}

} // namespace fuzzcore

// The interpreter is started once and never shut down: what it holds at exit is not a leak, while
// anything else that is still allocated is.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the sanitizer's hook.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libruby-3.1.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    RUBY_INIT_STACK;
    dazozoziz::RbStartInterpreter();
    fuzzcore::SetUp();
    return 0;
}
