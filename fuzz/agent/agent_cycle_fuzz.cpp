// Arbitrary bytes as perception messages, one per line, through the whole decision cycle of an
// agent brought up as the program brings it up: the start-up scripts, the class and node tables
// and the cycle node, in a working directory made from the project's data. Each message runs one
// Think (parse, world model, decision, skill); whatever the text, no reply may be anything but
// balanced s-expression text, since the server would drop the connection on it.
#include "../support/fuzzcore.h"
#include <support/agentdir.h>

#include <tesmar3d/agent/behavior.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/simvoraz.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// Every message gets one Think; a longer input only repeats what a shorter one reaches, and the
// shared fuzz budget is better spent on more inputs.
const int kMaxMessages = 16;

const int gFuzzerSignals[] = {SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,  SIGABRT,
                              SIGINT,  SIGTERM, SIGXFSZ, SIGUSR1, SIGUSR2};
const std::size_t gSignalCount = sizeof gFuzzerSignals / sizeof gFuzzerSignals[0];

// Held for the whole run: the application and its node tree, and the folder it reads from. The
// agent remembers across inputs, as it does across the messages of a match.
tesmar3d_test::AgentDir* gDir = nullptr;
SimVoraz* gApp = nullptr;
boost::shared_ptr<Behavior>* gBehavior = nullptr;

bool Balanced(const std::string& reply)
{
    int depth = 0;
    for (char c : reply)
    {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0)
        {
            return false;
        }
    }
    return depth == 0;
}

// Start-up puts the loop's SIGINT handler and the core's crash handler in place; the fuzzer's
// own handlers are put back, so that its reporting stays in charge.
bool StartAgent()
{
    struct sigaction saved[gSignalCount];
    for (std::size_t i = 0; i < gSignalCount; ++i)
    {
        sigaction(gFuzzerSignals[i], nullptr, &saved[i]);
    }
    std::string program = "tesmar3d";
    char* argv[] = {&program[0], nullptr};
    gApp = new SimVoraz("../../");
    const bool initialized = gApp->Init(1, argv);
    for (std::size_t i = 0; i < gSignalCount; ++i)
    {
        sigaction(gFuzzerSignals[i], &saved[i], nullptr);
    }
    return initialized;
}

// Start-up reads its scripts from the working directory. The caller's directory is given back
// afterwards, since the fuzzer resolves the corpus and artifact paths of its command line later.
bool StartAgentIn(const std::string& dir)
{
    char* caller = getcwd(nullptr, 0);
    if (caller == nullptr)
    {
        return false;
    }
    const bool started = chdir(dir.c_str()) == 0 && StartAgent();
    const bool returned = chdir(caller) == 0;
    std::free(caller);
    return started && returned;
}

} // namespace

void fuzzcore::SetUp()
{
    gDir = new tesmar3d_test::AgentDir(tesmar3d_test::AgentDir::ScriptWithPort("3100"));
    if (!StartAgentIn(gDir->Path()))
    {
        std::abort();
    }
    gApp->GetCore()->GetLogServer()->RemoveAllStreams();
    gBehavior = new boost::shared_ptr<Behavior>(boost::dynamic_pointer_cast<Behavior>(
        gApp->GetCore()->Get(gServerPath + gTeamName + "1/behavior")));
    if (!*gBehavior)
    {
        std::abort();
    }
    // The folder goes with the process; the application stays for the run.
    std::atexit([] { delete gDir; });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    for (int message = 0; message < kMaxMessages && begin <= input.size(); ++message)
    {
        std::size_t end = input.find('\n', begin);
        if (end == std::string::npos)
        {
            end = input.size();
        }
        if (!Balanced((*gBehavior)->Think(input.substr(begin, end - begin))))
        {
            std::abort();
        }
        begin = end + 1;
    }
    return 0;
}
