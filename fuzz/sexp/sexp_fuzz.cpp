// Server messages and scene files reach the reader unchecked. Any bytes must read without fault
// or leak, every tree handed out must be well formed, and the message parser must take whatever
// the reader gives, including its own output.
#include <sexp/sexp.h>
#include <sexpparser/sexpparser.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

bool IsAtomKind(atom_t kind)
{
    return kind == SEXP_BASIC || kind == SEXP_SQUOTE || kind == SEXP_DQUOTE;
}

// Walks with its own stack, as consumers of deep trees must not rely on recursion either.
void CheckTree(const sexp_t* root, size_t lastLine, size_t size)
{
    Require(root->next == nullptr);
    std::vector<std::pair<const sexp_t*, size_t>> pending{{root, 1}};
    while (!pending.empty())
    {
        const sexp_t* e = pending.back().first;
        const size_t depth = pending.back().second;
        pending.pop_back();
        Require(e->line >= 1 && e->line <= lastLine);
        if (e->ty == SEXP_VALUE)
        {
            Require(e->val != nullptr && e->list == nullptr && IsAtomKind(e->aty));
            Require(std::strlen(e->val) <= size);
            continue;
        }
        Require(e->ty == SEXP_LIST && e->val == nullptr && e->aty == SEXP_BASIC);
        Require(depth <= SEXP_MAX_DEPTH);
        size_t previousLine = e->line;
        for (const sexp_t* child = e->list; child != nullptr; child = child->next)
        {
            Require(child->line >= previousLine);
            previousLine = child->line;
            pending.emplace_back(child, depth + 1);
        }
    }
}

void ReadAll(const char* buffer, size_t size, size_t keep)
{
    pcont_t* cc = init_continuation(buffer);
    Require(cc != nullptr);
    size_t line = cc->line;
    for (size_t taken = 0; taken < keep; ++taken)
    {
        sexp_t* e = iparse_sexp(buffer, size, cc);
        Require(cc->line >= line);
        line = cc->line;
        if (e == nullptr)
        {
            Require(iparse_sexp(buffer, size, cc) == nullptr && cc->line == line);
            break;
        }
        CheckTree(e, line, size);
        destroy_sexp(e);
    }
    destroy_continuation(cc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly sized, so that a read past the end is a reported overflow.
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), data, size);
    // An odd last byte makes the reader give up its continuation after a few expressions.
    const size_t keep = size > 0 && (data[size - 1] & 1) != 0 ? data[size - 1] >> 1 : SIZE_MAX;
    ReadAll(copy.get(), size, keep);

    SexpParser parser;
    const boost::shared_ptr<rizivu::PredicateList> predicates =
        parser.Parse(std::string(copy.get(), size));
    Require(predicates != nullptr);
    const std::string text = parser.Generate(predicates);
    Require(parser.Parse(text) != nullptr);
    return 0;
}
