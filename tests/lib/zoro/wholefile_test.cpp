/*
 * Tests ReadWholeFile on StdFile, MemFile and raw FILE pointers. Reading starts at the current
 * position and the text ends at the count actually read. Every failure shown leaves the output
 * string unchanged: directories, pipes and closed files fail without taking bytes from their
 * source. A MemFile built from a source that cannot be read whole is expected to stay without a
 * buffer.
 */
#include "../../support/tempdir.h"

#include <zoro/memfile.h>
#include <zoro/stdfile.h>
#include <zoro/wholefile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

TEST(WholeFileTest, ReadsEveryByte)
{
    TempDir dir;
    // The length is given explicitly so the embedded null byte is kept and binary content is
    // checked.
    const std::string content("line\n\0tail", 10);
    zoro::StdFile file(dir.Write("f", content).c_str(), "rb");
    // Starting from "old" shows the string is replaced rather than appended to.
    std::string text = "old";
    ASSERT_TRUE(zoro::ReadWholeFile(file, text));
    EXPECT_EQ(text, content);

    zoro::StdFile empty(dir.Write("e", "").c_str(), "rb");
    ASSERT_TRUE(zoro::ReadWholeFile(empty, text));
    EXPECT_EQ(text, "");
}

TEST(WholeFileTest, ReadsOtherFilesThroughTheirSize)
{
    zoro::MemFile file;
    void* buffer = std::malloc(4);
    std::memcpy(buffer, "abcd", 4);
    // Four bytes of content, so Size reports 4 and the whole buffer becomes the text.
    file.Open(buffer, 4);
    std::string text;
    ASSERT_TRUE(zoro::ReadWholeFile(file, text));
    EXPECT_EQ(text, "abcd");
}

// The text ends where the file ended, not where Size() said it would.
TEST(WholeFileTest, EndsAtTheCountRead)
{
    TempDir dir;
    zoro::StdFile file(dir.Write("f", "0123456789").c_str(), "rb");
    file.Seek(4, SEEK_SET);
    std::string text;
    ASSERT_TRUE(zoro::ReadWholeFile(file, text));
    // Size reports 10, but only six bytes remain after position 4.
    EXPECT_EQ(text, "456789");
}

TEST(WholeFileTest, DirectoryFailsWithoutReading)
{
    TempDir dir;
    zoro::StdFile file(dir.Root().c_str(), "rb");
    // Because the open succeeds, the failure must come from ReadWholeFile itself.
    ASSERT_NE(file.GetHandle(), nullptr) << "a directory opens for reading";
    std::string text = "kept";
    EXPECT_FALSE(zoro::ReadWholeFile(file, text));
    EXPECT_EQ(text, "kept");
}

TEST(WholeFileTest, PipeFailsWithoutReading)
{
    TempDir dir;
    const std::string path = dir.Path("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Data goes into the pipe first so the read at the end can show that none of it was taken.
    ASSERT_EQ(write(fd, "data", 4), 4);

    // dup gives the stream its own descriptor, so closing the StdFile leaves fd open for the final
    // read.
    zoro::StdFile file(fdopen(dup(fd), "rb"));
    std::string text = "kept";
    EXPECT_FALSE(zoro::ReadWholeFile(file, text));
    // The FILE* overload must reject the pipe too.
    EXPECT_FALSE(zoro::ReadWholeFile(static_cast<std::FILE*>(file.GetHandle()), text));
    zoro::MemFile copy(static_cast<zoro::RFile*>(&file));
    // A MemFile built from an unreadable RFile ends up without a buffer.
    EXPECT_EQ(copy.GetHandle(), nullptr);
    EXPECT_EQ(text, "kept");

    char left[8] = {};
    // All four bytes are still in the pipe, so neither overload nor the MemFile consumed any.
    EXPECT_EQ(read(fd, left, sizeof left), 4) << "nothing was taken from the pipe";
    close(fd);
}

TEST(WholeFileTest, ClosedFileFails)
{
    zoro::StdFile file;
    std::string text = "kept";
    EXPECT_FALSE(zoro::ReadWholeFile(file, text));
    // A null FILE* must fail as well rather than be read.
    EXPECT_FALSE(zoro::ReadWholeFile(static_cast<std::FILE*>(nullptr), text));
    EXPECT_EQ(text, "kept");
}

} // namespace
