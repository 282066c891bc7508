/*
 * Tests zoro::Path, which splits text into components at '/' and '\\', skips empty pieces and
 * records whether the text starts with a separator. Components drains a copy from the front to
 * list the pieces. The other tests check how PopFront and PopBack affect the absolute flag, and
 * GetCleanPath, which joins the components with a given separator.
 */
#include <zoro/path.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The path is taken by value, so draining it leaves the caller's path intact.
std::vector<std::string> Components(zoro::Path path)
{
    std::vector<std::string> parts;
    while (!path.IsEmpty())
    {
        parts.push_back(path.Front());
        path.PopFront();
    }
    return parts;
}

struct TokenCase
{
    std::string text;
    bool absolute;
    std::vector<std::string> components;
};

TEST(PathTest, TokenizesAtBothSeparatorsAndDropsEmptyPieces)
{
    // A leading separator of either kind makes a path absolute, even with no components, as with
    // "/" and "//". "." and ".." are kept as ordinary components.
    const TokenCase cases[] = {
        {"/sys/server/log", true, {"sys", "server", "log"}},
        {"sys//server/", false, {"sys", "server"}},
        {"\\a\\b", true, {"a", "b"}},
        {"a\\b/c", false, {"a", "b", "c"}},
        {"/", true, {}},
        {"", false, {}},
        {"../x/.", false, {"..", "x", "."}},
        {"//", true, {}},
    };
    for (const TokenCase& c : cases)
    {
        zoro::Path path(c.text);
        EXPECT_EQ(path.IsAbsolute(), c.absolute) << c.text;
        EXPECT_EQ(Components(path), c.components) << c.text;
    }
}

TEST(PathTest, PopFrontMakesTheRestRelativePopBackKeepsAbsolute)
{
    zoro::Path path("/a/b");
    // Dropping the first component clears the absolute flag, while PopBack keeps it.
    path.PopFront();
    EXPECT_FALSE(path.IsAbsolute());
    EXPECT_EQ(path.Front(), "b");

    zoro::Path other("/a/b/c");
    EXPECT_EQ(other.Back(), "c");
    other.PopBack();
    EXPECT_TRUE(other.IsAbsolute());
    EXPECT_EQ(other.Back(), "b");
}

TEST(PathTest, CleanPathJoinsComponents)
{
    EXPECT_EQ(zoro::Path("a//b/").GetCleanPath("/"), "a/b");
    EXPECT_EQ(zoro::Path("/a/b").GetCleanPath("/"), "/a/b");
    // Backslashes come out as the given separator, and the leading one is kept for an absolute
    // path.
    EXPECT_EQ(zoro::Path("\\a\\b").GetCleanPath("/"), "/a/b");
    EXPECT_EQ(zoro::Path("").GetCleanPath("/"), "");
}

} // namespace
