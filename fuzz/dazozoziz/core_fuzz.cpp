// Arbitrary path texts, one per input line, applied to a small tree through a context: the first
// byte of a line picks the operation, the rest is the path. Whatever the text, the tree must stay
// consistent: an installed object is in its parent's list exactly once. (Its parent may be gone
// already: a subtree that was deleted while selected lives only as long as the selection.)
#include "../support/fuzzcore.h"

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>

#include <boost/shared_ptr.hpp>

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

boost::shared_ptr<dazozoziz::Core> MakeTreeCore()
{
    boost::shared_ptr<dazozoziz::Core> core = fuzzcore::MakeQuietCore();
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

// Each input builds a core of its own.
void fuzzcore::SetUp() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    boost::shared_ptr<dazozoziz::Core> core = MakeTreeCore();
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
