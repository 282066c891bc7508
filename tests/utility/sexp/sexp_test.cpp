// Every read goes over an exactly sized heap copy without a terminator, so AddressSanitizer
// reports any byte read at or past the length.
#include <sexp/sexp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace std::string_literals;

// These deleters let unique_ptr free the tree and the continuation with the library's destroy
// functions, even when an ASSERT leaves a test early.
struct ContinuationDeleter
{
    void operator()(pcont_t* cc) const { destroy_continuation(cc); }
};
using Continuation = std::unique_ptr<pcont_t, ContinuationDeleter>;

struct SexpDeleter
{
    void operator()(sexp_t* e) const { destroy_sexp(e); }
};
using Tree = std::unique_ptr<sexp_t, SexpDeleter>;

class Buffer
{
public:
    // new char[0] still returns a usable non-null pointer, so an empty input still passes a real
    // buffer to the parser.
    explicit Buffer(const std::string& bytes) : mData(new char[bytes.size()]), mSize(bytes.size())
    {
        std::memcpy(mData.get(), bytes.data(), bytes.size());
    }
    const char* Data() const { return mData.get(); }
    size_t Size() const { return mSize; }

private:
    std::unique_ptr<char[]> mData;
    size_t mSize;
};

// Atoms: plain text when unquoted, D{...} double-quoted, S{...} single-quoted; lists: [a, b].
// With lines, every element is followed by @ and its line.
std::string Render(const sexp_t* e, bool lines)
{
    std::string text;
    // A list keeps its children in list, linked through next, and has no val. An atom has val and
    // no list.
    if (e->ty == SEXP_LIST)
    {
        EXPECT_EQ(e->val, nullptr);
        text = "[";
        for (const sexp_t* child = e->list; child; child = child->next)
        {
            text += (child == e->list ? "" : ", ") + Render(child, lines);
        }
        text += "]";
    }
    else
    {
        EXPECT_EQ(e->list, nullptr);
        if (e->val == nullptr)
        {
            ADD_FAILURE() << "atom without text";
            return "?";
        }
        // The index is aty itself, so the entries follow the order of the atom type values, with
        // the basic type first and no mark.
        const char* marks[] = {"", "S{", "D{"};
        text = std::string(marks[e->aty]) + e->val + (e->aty == SEXP_BASIC ? "" : "}");
    }
    // The line is added after the closing bracket, so a list renders as "[a@1, b@2]@1".
    return lines ? text + "@" + std::to_string(e->line) : text;
}

struct Reading
{
    std::vector<std::string> expressions;
    std::string errors; // standard error while reading
    size_t line = 0;     // the continuation's line at the end
};

// len can cut the parse short of the buffer's end. Each iparse_sexp call on the same continuation
// returns the next top-level expression, or null once nothing complete is left.
Reading ReadAll(const std::string& bytes, bool lines = false, size_t len = std::string::npos)
{
    const Buffer buffer(bytes);
    const size_t size = len == std::string::npos ? buffer.Size() : len;
    Continuation cc(init_continuation(buffer.Data()));
    Reading reading;
    // The parser reports badly formed input on standard error, so stderr is captured across every
    // read.
    testing::internal::CaptureStderr();
    while (Tree e{iparse_sexp(buffer.Data(), size, cc.get())})
    {
        // Top-level expressions come back one at a time and are not chained together.
        EXPECT_EQ(e->next, nullptr);
        reading.expressions.push_back(Render(e.get(), lines));
    }
    // a finished continuation stays finished, without a further line
    EXPECT_EQ(iparse_sexp(buffer.Data(), size, cc.get()), nullptr);
    reading.errors = testing::internal::GetCapturedStderr();
    // The line is read after the final null call, so it counts every newline the parser consumed,
    // including trailing ones.
    reading.line = cc->line;
    return reading;
}

const std::string kBadlyFormed = "Badly formed s-expression.  Parser exiting.\n";

struct LexCase
{
    std::string input;
    std::vector<std::string> expressions;
};

TEST(SexpTest, ReadsTokensAsTheLexicalRulesSay)
{
    // A NUL byte ends the input even inside the length. A leading single quote takes the next atom
    // or the whole balanced list as raw text. An unfinished tail at the end returns nothing and
    // writes no error.
    const LexCase cases[] = {
        {"(a b)(c)", {"[a, b]", "[c]"}},
        {"hello (a 1)", {"hello", "[a, 1]"}},
        {R"((a "x y" "" b))", {"[a, D{x y}, D{}, b]"}},
        {"(a ;c\n d)", {"[a, d]"}},
        {R"((a\(b c\\d))", {R"([a(b, c\d])"}},
        {"('abc)", {"[S{abc}]"}},
        {R"x('(a (b) ")" c))x", {R"x(S{(a (b) ")" c)})x"}},
        {R"('"x")", {R"(S{"x"})"}},
        {"(a)\0(b)"s, {"[a]"}},
        {"()", {"[]"}},
        // what ends an unquoted atom
        {"(ab(c))", {"[ab, [c]]"}},
        {R"((a"b c"))", {"[a, D{b c}]"}},
        {"(a\001b)", {"[a, \001b]"}},
        {"(a b;c d)", {"[a, b;c, d]"}},
        {"(a\tb\rc\nd)", {"[a, b, c, d]"}},
        {"(\x0b \x0c \x7f)", {"[\x0b, \x0c, \x7f]"}},
        {"(!#$%&*~ \xc3\xa9t\xc3\xa9 a\x80\xff)", {"[!#$%&*~, \xc3\xa9t\xc3\xa9, a\x80\xff]"}},
        {"(a'b)", {"[a, S{b}]"}},
        {"a(b)", {"a", "[b]"}},
        {R"("x"y )", {"D{x}", "y"}},
        // escapes
        {R"((a\nb a\ b))", {R"([a\nb, a\, b])"}},
        {R"x(("a\"b" "p\q" "(;)" \'\)))x", {R"x([D{a"b}, D{p\q}, D{(;)}, ')])x"}},
        {R"('"a\"b")", {R"(S{"a"b"})"}},
        // the single-quote form
        {"(' x ')", {"[S{}, x, S{}]"}},
        {"('')", {"[S{}, S{}]"}},
        {"(';x '\\()", {"[S{;x}, S{(}]"}},
        {R"x('(a \) "(" b) c )x", {R"x(S{(a \) "(" b)})x", "c"}},
        {R"x('("\")" x) )x", {R"x(S{("\")" x)})x"}},
        // the unfinished tail is dropped without a word
        {"(a", {}},
        {R"("abc)", {}},
        {"hello", {}},
        {"(a) (b", {"[a]"}},
        {"(a\\", {}},
        {R"("a\)", {}},
        {"'", {}},
        {"'(a (b)", {}},
        {R"('(a \)", {}},
        {"(a) ; comment", {"[a]"}},
        {"", {}},
        {" \t\r\n", {}},
    };
    for (const LexCase& c : cases)
    {
        const Reading reading = ReadAll(c.input);
        EXPECT_EQ(reading.expressions, c.expressions) << c.input;
        EXPECT_EQ(reading.errors, "") << c.input;
    }
}

TEST(SexpTest, StopsAtTheGivenLength)
{
    // Length 3 reads only "(a)". Length 5 leaves "(b" unfinished, so it is dropped. Length 3 on
    // the four bytes "a\" ends right after the backslash, leaving an unfinished escape. Length 0
    // yields nothing.
    EXPECT_EQ(ReadAll("(a)(b)", false, 3).expressions, std::vector<std::string>{"[a]"});
    EXPECT_EQ(ReadAll("(a)(b)", false, 5).expressions, std::vector<std::string>{"[a]"});
    EXPECT_EQ(ReadAll("\"a\\\"", false, 3).expressions, std::vector<std::string>{});
    EXPECT_EQ(ReadAll("(a)", false, 0).expressions, std::vector<std::string>{});
}

TEST(SexpTest, UnbalancedCloseOrTooDeepWritesOneLineAndStaysFinished)
{
    struct Case
    {
        std::string input;
        std::vector<std::string> expressions;
    };
    // An extra close, or nesting one level past SEXP_MAX_DEPTH, writes a single error line and
    // ends the continuation. Expressions finished before the error are still returned, but later
    // ones such as (b 2) are not.
    const Case cases[] = {
        {"(a 1))(b 2)", {"[a, 1]"}},
        {")", {}},
        {"x)", {"x"}},
        {"')", {"S{}"}},
        {std::string(SEXP_MAX_DEPTH + 1, '(') + "a" + std::string(SEXP_MAX_DEPTH + 1, ')'), {}},
        {"(a)" + std::string(SEXP_MAX_DEPTH + 1, '('), {"[a]"}},
    };
    for (const Case& c : cases)
    {
        const Reading reading = ReadAll(c.input);
        EXPECT_EQ(reading.expressions, c.expressions) << c.input;
        EXPECT_EQ(reading.errors, kBadlyFormed) << c.input;
    }
}

TEST(SexpTest, NestsUpToTheDepthLimitAndRawTextDoesNotCount)
{
    // Exactly SEXP_MAX_DEPTH levels of nesting are accepted.
    std::string deep = std::string(SEXP_MAX_DEPTH, '(') + "a" + std::string(SEXP_MAX_DEPTH, ')');
    std::string expected =
        std::string(SEXP_MAX_DEPTH, '[') + "a" + std::string(SEXP_MAX_DEPTH, ']');
    Reading reading = ReadAll(deep);
    EXPECT_EQ(reading.expressions, std::vector<std::string>{expected});
    EXPECT_EQ(reading.errors, "");

    const std::string raw = "'" + deep;
    // Quoted raw text does not count toward the depth, so one enclosing list around a
    // maximum-depth raw list is still accepted.
    reading = ReadAll("(" + raw + ")");
    EXPECT_EQ(reading.expressions, std::vector<std::string>{"[S{" + deep + "}]"});
    EXPECT_EQ(reading.errors, "");
}

TEST(SexpTest, EveryElementKnowsItsFirstLine)
{
    struct Case
    {
        std::string input;
        std::vector<std::string> expressions;
        size_t line; // the continuation's line after the last read
    };
    // An element's line is the line where it starts, and a list takes the line of its opening
    // parenthesis. Newlines inside quoted text move the count forward for later elements, and \r\n
    // counts once. The final line also counts newlines in a dropped unfinished tail, so the last
    // case reaches 4.
    const Case cases[] = {
        {"(a\n b\n (c))", {"[a@1, b@2, [c@3]@3]@1"}, 3},
        {"(RSG 0 1)\n", {"[RSG@1, 0@1, 1@1]@1"}, 2},
        {"(RSG 0 1)", {"[RSG@1, 0@1, 1@1]@1"}, 1},
        {"; head\n(a ; x\n b)", {"[a@2, b@3]@2"}, 3},
        {"(a \"x\ny\" b)", {"[a@1, D{x\ny}@1, b@2]@1"}, 2},
        {"('(x\ny) z '\"\n\")", {"[S{(x\ny)}@1, z@2, S{\"\n\"}@2]@1"}, 3},
        {"(a\r\nb)", {"[a@1, b@2]@1"}, 2},
        {"top\n(x)", {"top@1", "[x@2]@2"}, 2},
        {"(a)\n(b\n\"c\nd", {"[a@1]@1"}, 4},
    };
    for (const Case& c : cases)
    {
        const Reading reading = ReadAll(c.input, true);
        EXPECT_EQ(reading.expressions, c.expressions) << c.input;
        EXPECT_EQ(reading.line, c.line) << c.input;
    }
}

TEST(SexpTest, ContinuationLineFollowsEachRead)
{
    const Buffer buffer("(RSG 0 1)\n(a)\n");
    Continuation cc(init_continuation(buffer.Data()));
    ASSERT_TRUE(cc);
    // The line starts at 1. The first read stops before the newline that follows it, so the line
    // is still 1 afterwards.
    EXPECT_EQ(cc->line, 1u);
    Tree header{iparse_sexp(buffer.Data(), buffer.Size(), cc.get())};
    ASSERT_TRUE(header);
    EXPECT_EQ(cc->line, 1u);
    Tree second{iparse_sexp(buffer.Data(), buffer.Size(), cc.get())};
    ASSERT_TRUE(second);
    EXPECT_EQ(second->line, 2u);
    EXPECT_EQ(cc->line, 2u);
    EXPECT_EQ(iparse_sexp(buffer.Data(), buffer.Size(), cc.get()), nullptr);
    EXPECT_EQ(cc->line, 3u);
}

TEST(SexpTest, TreesAndContinuationsAreFreedIndependently)
{
    const Buffer buffer("(a (b) c)(d (e (f");
    Continuation cc(init_continuation(buffer.Data()));
    Tree first{iparse_sexp(buffer.Data(), buffer.Size(), cc.get())};
    ASSERT_TRUE(first);
    // Trees belong to the caller and outlive the continuation that produced them.
    cc.reset(); // the tree is the caller's
    EXPECT_EQ(Render(first.get(), false), "[a, [b], c]");

    cc.reset(init_continuation(buffer.Data()));
    first.reset(iparse_sexp(buffer.Data(), buffer.Size(), cc.get()));
    first.reset();
    // Freeing a returned tree does not disturb the continuation, which then reaches the unfinished
    // (d (e (f and returns null.
    EXPECT_EQ(iparse_sexp(buffer.Data(), buffer.Size(), cc.get()), nullptr);
    cc.reset(); // the half-read (d (e (f leaves nothing behind for the leak checker

    const Buffer open("(a (b (c");
    cc.reset(init_continuation(open.Data()));
    // The continuation is freed at the end of the test while it still holds a half-read nested
    // list.
    EXPECT_EQ(iparse_sexp(open.Data(), open.Size(), cc.get()), nullptr);
}

TEST(SexpTest, NullArgumentsAreHarmless)
{
    const Buffer buffer("(a)");
    Continuation cc(init_continuation(nullptr));
    ASSERT_TRUE(cc);
    // A null buffer returns null but leaves the continuation usable for the next call.
    EXPECT_EQ(iparse_sexp(nullptr, 3, cc.get()), nullptr);
    EXPECT_EQ(iparse_sexp(buffer.Data(), buffer.Size(), nullptr), nullptr);
    Tree e{iparse_sexp(buffer.Data(), buffer.Size(), cc.get())};
    EXPECT_TRUE(e); // a NULL buffer does not end the continuation
    destroy_sexp(nullptr);
    destroy_continuation(nullptr);
}

TEST(SexpTest, WideAndDeepTreesAreFreedWithoutRecursion)
{
    std::string wide = "(";
    for (int i = 0; i < 8000; ++i)
    {
        wide += "(x " + std::to_string(i) + ") ";
    }
    wide += ")";
    const std::string deep =
        std::string(SEXP_MAX_DEPTH, '(') + "a b" + std::string(SEXP_MAX_DEPTH, ')');
    // 8000 siblings and SEXP_MAX_DEPTH levels of nesting; each tree is freed by its deleter at the
    // end of its iteration.
    for (const std::string& input : {wide, deep})
    {
        const Buffer buffer(input);
        Continuation cc(init_continuation(buffer.Data()));
        Tree e{iparse_sexp(buffer.Data(), buffer.Size(), cc.get())};
        ASSERT_TRUE(e);
        EXPECT_EQ(e->ty, SEXP_LIST);
    }
}

} // namespace
