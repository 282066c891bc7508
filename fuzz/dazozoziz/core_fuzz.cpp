// Arbitrary path texts, one per input line, applied to a small tree through a context: the first
// byte of a line picks the operation, the rest is the path. Whatever the text, the tree must stay
// consistent: an installed object is in its parent's list exactly once. (Its parent may be gone
// already: a subtree that was deleted while selected lives only as long as the selection.)
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/node.h>

#include <boost/shared_ptr.hpp>

#include <ruby.h>
#include <signal.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const std::size_t gMaxLines = 64;
const char* const gClassPaths[] = {"dazozoziz/Node", "dazozoziz/Leaf", "dazozoziz/ClassClass",
                                   "dazozoziz"};

std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size && lines.size() <= gMaxLines; ++i)
    {
        if (data[i] == '\n')
        {
            lines.emplace_back();
        }
        else
        {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    return lines;
}

void RequireLinkedOnce(const boost::shared_ptr<dazozoziz::Leaf>& leaf)
{
    boost::shared_ptr<dazozoziz::Node> parent = leaf->GetParent().lock();
    if (parent && std::count(parent->begin(), parent->end(), leaf) != 1)
    {
        std::abort();
    }
}

// The core installs its crash handler and the interpreter its own signal handlers; the fuzzer's
// reporting stays in charge.
const int gFuzzerSignals[] = {SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,  SIGABRT,
                              SIGINT,  SIGTERM, SIGXFSZ, SIGUSR1, SIGUSR2};
const std::size_t gSignalCount = sizeof gFuzzerSignals / sizeof gFuzzerSignals[0];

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
    core->CreateContext()->New("dazozoziz/Node", "/a/b/c");
    return core;
}

void Apply(dazozoziz::Core& core, dazozoziz::CoreContext& context, char operation,
           const std::string& path)
{
    const unsigned char choice = static_cast<unsigned char>(operation);
    switch (choice % 8)
    {
    case 0:
        context.Get(path);
        break;
    case 1:
        context.Test(path);
        break;
    case 2:
        context.Select(path);
        break;
    case 3:
    {
        boost::shared_ptr<dazozoziz::Leaf> leaf =
            boost::static_pointer_cast<dazozoziz::Leaf>(core.New("dazozoziz/Leaf"));
        if (context.Install(leaf, path, (choice & 8) != 0))
        {
            RequireLinkedOnce(leaf);
        }
        break;
    }
    case 4:
    {
        boost::shared_ptr<dazozoziz::Leaf> made = context.New(gClassPaths[(choice / 8) % 4], path);
        if (made)
        {
            RequireLinkedOnce(made);
        }
        break;
    }
    case 5:
        core.New(path);
        break;
    case 6:
        context.Delete(path);
        break;
    default:
        core.Get(path, context.GetSelection());
        break;
    }
}

} // namespace

// The interpreter, started by the core's script server, is never shut down.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the sanitizer's hook.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libruby-3.1.so\n";
}

// The interpreter takes its stack base from here, above every later call of the fuzzer.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    RUBY_INIT_STACK;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeQuietCore();
    {
        boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
        const std::vector<std::string> lines = SplitLines(data, size);
        for (const std::string& line : lines)
        {
            if (!line.empty())
            {
                Apply(*core, *context, line[0], line.substr(1));
            }
        }
    }
    core->Desctruct();
    return 0;
}
