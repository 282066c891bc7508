/*
 * Tests zoro::MemFile, a read-only file held in memory. It covers seeking and position clamping,
 * reads through Getc, Gets and Read, opening real files and copying from another MemFile or a
 * stdio stream. Load hands each file a malloc'd copy of a string, and most checks read the
 * position back with Tell after an operation. TempDir creates the files on disk that the Open
 * tests use.
 */
#include "../../support/tempdir.h"

#include <zoro/memfile.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

// A memory file over a copy of text.
void Load(zoro::MemFile& file, const std::string& text)
{
    // The extra byte keeps the allocation non-empty when text is empty.
    void* buffer = std::malloc(text.size() + 1);
    std::memcpy(buffer, text.data(), text.size());
    ASSERT_TRUE(file.Open(buffer, static_cast<long>(text.size())));
}

TEST(MemFileTest, SeekOriginsAndClamping)
{
    struct Case
    {
        long start;
        long offset;
        int origin;
        long position;
    };
    // All cases start at 5 in a 10-byte file. Origin 0 is absolute, and origin 2 counts back from
    // the last byte: 10 - 1 - 2 = 7. Any other origin is relative. Results below 0 clamp to 0, and
    // overflow saturates: 9 - LONG_MIN gives LONG_MAX.
    const Case cases[] = {
        {5, 3, 0, 3},
        {5, 2, 2, 7},              // size - 1 - offset
        {5, 0, 2, 9},              // the last byte, not the end
        {5, 2, 1, 7},              // any other origin: relative
        {5, 2, 7, 7},
        {5, -3, 0, 0},             // never negative
        {5, -6, 1, 0},
        {5, 20, 2, 0},
        {5, LONG_MIN, 2, LONG_MAX}, // saturates, never wraps
        {5, LONG_MAX, 1, LONG_MAX},
        {5, LONG_MIN, 1, 0},
        {5, 15, 0, 15},            // past the end is allowed
    };
    for (const Case& c : cases)
    {
        zoro::MemFile file;
        Load(file, "0123456789");
        // Seeking to 5 first gives the relative cases a known base.
        file.Seek(c.start, 0);
        file.Seek(c.offset, c.origin);
        EXPECT_EQ(file.Tell(), c.position) << c.offset << " from origin " << c.origin;
    }
}

// Positions at or past the end read nothing, and nothing outside the buffer.
TEST(MemFileTest, PositionsOutsideTheBufferReadNothing)
{
    // The size itself, one past it, and the largest position.
    const long positions[] = {10, 11, LONG_MAX};
    for (long position : positions)
    {
        zoro::MemFile file;
        Load(file, "0123456789");
        file.Seek(position, 0);
        char buffer[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(file.Getc(), -1);
        EXPECT_EQ(file.Gets(buffer, 4), nullptr);
        EXPECT_EQ(file.Read(buffer, 4), 0u);
        // The buffer is left untouched, so nothing was written.
        EXPECT_EQ(buffer[0], 'x');
        EXPECT_NE(file.Eof(), 0);
        EXPECT_EQ(file.Tell(), 10) << "a read at the end sets the position to the end";
    }
    zoro::MemFile file;
    Load(file, "0123456789");
    // The relative seek clamps to 0, so the next byte read is the first one.
    file.Seek(-100, 1);
    EXPECT_EQ(file.Getc(), '0');
}

// Read returns items when it ends before the end, else the bytes it copied.
TEST(MemFileTest, ReadReturnsItemsOrBytes)
{
    struct Case
    {
        std::size_t size;
        std::size_t count;
        std::size_t result;
        long position;
        std::size_t copied;
    };
    // Reads start at 4, where 6 bytes remain. 2x2 = 4 bytes is short of the end and returns 2
    // items. 3x2 and 4x3 reach or pass the end and return the 6 bytes copied. SIZE_MAX*2 wraps
    // around and still copies only the 6 remaining bytes.
    const Case cases[] = {
        {2, 2, 2, 8, 4},                    // below the end: items
        {3, 2, 6, 10, 6},                   // ending exactly at the end: bytes
        {4, 3, 6, 10, 6},                   // beyond the end: the rest, in bytes
        {0, 5, 5, 4, 0},                    // nothing asked: below the end
        {SIZE_MAX, 2, 6, 10, 6},            // an overflowing product takes the tail path
        {1, 5, 5, 9, 5},
    };
    for (const Case& c : cases)
    {
        zoro::MemFile file;
        Load(file, "0123456789");
        file.Seek(4, 0);
        char buffer[16];
        std::memset(buffer, '.', sizeof buffer);
        EXPECT_EQ(file.Read(buffer, c.size, c.count), c.result) << c.size << "x" << c.count;
        EXPECT_EQ(file.Tell(), c.position) << c.size << "x" << c.count;
        EXPECT_EQ(std::string(buffer, c.copied), std::string("456789").substr(0, c.copied));
        // The byte after the copied ones is still '.', so nothing was written past them.
        EXPECT_EQ(buffer[c.copied], '.');
    }
}

TEST(MemFileTest, GetsAndGetc)
{
    zoro::MemFile file;
    Load(file, "ab\ncd");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // With n = 1 there is room only for the terminator, so the position stays at 0. With n = 0 the
    // call fails.
    ASSERT_EQ(file.Gets(buffer, 1), buffer);
    EXPECT_EQ(buffer[0], '\0') << "n = 1 stores only the terminator";
    EXPECT_EQ(buffer[1], 'x');
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.Gets(buffer, 0), nullptr);
    ASSERT_EQ(file.Gets(buffer, 8), buffer);
    // The newline is kept. n = 2 then reads a single character, and the last line comes back
    // without a newline.
    EXPECT_STREQ(buffer, "ab\n");
    ASSERT_EQ(file.Gets(buffer, 2), buffer);
    EXPECT_STREQ(buffer, "c");
    ASSERT_EQ(file.Gets(buffer, 8), buffer);
    EXPECT_STREQ(buffer, "d");
    EXPECT_EQ(file.Gets(buffer, 8), nullptr);

    zoro::MemFile bytes;
    Load(bytes, std::string("\xff", 1));
    // 0xff comes back as 255, distinct from the end-of-file value -1.
    EXPECT_EQ(bytes.Getc(), 0xff) << "bytes are unsigned";
    EXPECT_EQ(bytes.Getc(), -1);
}

TEST(MemFileTest, OpensWholeFilesAndFailsWithoutABuffer)
{
    TempDir dir;
    // The embedded NUL shows the file is read as bytes, all 3 of them.
    zoro::MemFile file(dir.Write("f", std::string("a\0b", 3)).c_str(), "rb");
    ASSERT_NE(file.GetHandle(), nullptr);
    EXPECT_EQ(file.Size(), 3);
    EXPECT_EQ(std::memcmp(file.GetHandle(), "a\0b", 3), 0);

    long pos = -1;
    // GetPos returns 1 and stores the position, which starts at 0.
    EXPECT_EQ(file.GetPos(&pos), 1);
    EXPECT_EQ(pos, 0);

    // A failed Open clears the handle and size of a file that was open before.
    EXPECT_FALSE(file.Open(dir.Path("missing").c_str(), "rb"));
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_EQ(file.Size(), 0);
    EXPECT_FALSE(file.Open(dir.Root().c_str(), "rb")) << "a directory";
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_FALSE(file.Open(nullptr, "rb"));

    // An empty file still gets a buffer, but it has size 0 and is at end of file at once.
    zoro::MemFile empty(dir.Write("e", "").c_str(), "rb");
    EXPECT_NE(empty.GetHandle(), nullptr);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_NE(empty.Eof(), 0);

    zoro::MemFile none;
    EXPECT_EQ(none.GetHandle(), nullptr);
    EXPECT_EQ(none.Size(), 0);
    none.Close();
}

TEST(MemFileTest, CopiesOtherFiles)
{
    zoro::MemFile source;
    Load(source, "hello");
    // Copying from another MemFile gives the same bytes in a separate buffer.
    zoro::MemFile copy(&source);
    EXPECT_EQ(copy.Size(), 5);
    EXPECT_EQ(std::memcmp(copy.GetHandle(), "hello", 5), 0);
    EXPECT_NE(copy.GetHandle(), source.GetHandle());

    TempDir dir;
    std::FILE* stream = std::fopen(dir.Write("f", "xyz").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    zoro::MemFile fromStream(stream);
    EXPECT_EQ(fromStream.Size(), 3);
    EXPECT_EQ(std::fclose(stream), 0) << "the caller keeps the stream";

    // A null source gives a file with no buffer.
    zoro::MemFile fromNothing(static_cast<zoro::RFile*>(nullptr));
    EXPECT_EQ(fromNothing.GetHandle(), nullptr);
}

} // namespace
