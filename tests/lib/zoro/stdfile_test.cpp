/*
 * Exercises StdFile, the wrapper over a C stdio stream, against real files in a TempDir: sizes,
 * positions, reads and writes by items and by bytes, and the values each call returns when no
 * stream is open. Size is expected to restore the stream position afterwards and to give -1 for a
 * stream that cannot report a size, such as a named pipe.
 */
#include "../../support/tempdir.h"

#include <zoro/stdfile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

TEST(StdFileTest, SizeLeavesThePositionWhereItWas)
{
    TempDir dir;
    // Write returns the created path, so the file is opened right after its ten bytes are written.
    zoro::StdFile file(dir.Write("f", "0123456789").c_str(), "rb");
    char buffer[4] = {};
    ASSERT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(file.Size(), 10);
    // Size must seek back afterwards, so the next byte read is still '3'.
    EXPECT_EQ(file.Tell(), 3);
    EXPECT_EQ(file.Getc(), '3');
}

TEST(StdFileTest, SizeOfAPipeIsMinusOne)
{
    TempDir dir;
    const std::string path = dir.Path("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // O_RDWR with O_NONBLOCK opens the FIFO without waiting for another process to open its other
    // end.
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    zoro::StdFile file(fdopen(fd, "rb"));
    EXPECT_EQ(file.Size(), -1);
}

TEST(StdFileTest, OpenFailsForNoNameAndMissingFiles)
{
    TempDir dir;
    zoro::StdFile file;
    EXPECT_FALSE(file.Open(nullptr, "rb"));
    EXPECT_FALSE(file.Open(dir.Path("missing").c_str(), "rb"));
    EXPECT_EQ(file.GetHandle(), nullptr);
}

// A closed file must not hand a null stream to the C library.
TEST(StdFileTest, ClosedFileAnswersAsExhausted)
{
    zoro::StdFile file;
    char buffer[8] = {};
    // Preset to 7 so the check below shows that GetPos leaves it untouched when there is no
    // stream.
    long pos = 7;
    EXPECT_NE(file.Eof(), 0);
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.Size(), -1);
    // GetPos answers 0 on failure here, while the successful call further down answers 1.
    EXPECT_EQ(file.GetPos(&pos), 0);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(file.Seek(0, SEEK_SET), -1);
    EXPECT_EQ(file.Getc(), EOF);
    EXPECT_EQ(file.Gets(buffer, 8), nullptr);
    EXPECT_EQ(file.Read(buffer, 8), 0u);
    EXPECT_EQ(file.Putc('x'), EOF);
    EXPECT_EQ(file.Puts("x"), EOF);
    EXPECT_EQ(file.Write("x", 1), 0u);
    file.Rewind();
    file.Close();
}

TEST(StdFileTest, WritesAndReadsItemsAndBytes)
{
    TempDir dir;
    const std::string path = dir.Path("w");
    {
        zoro::StdFile file(path.c_str(), "wb");
        // Three items of two bytes write "abcdef" whole; the next call writes two single bytes,
        // leaving the file as "abcdefghij\nk", 12 bytes.
        EXPECT_EQ(file.Write("abcdef", 2, 3), 3u); // whole items
        EXPECT_EQ(file.Write("gh", 2), 2u);        // bytes
        EXPECT_GE(file.Puts("ij\n"), 0);
        EXPECT_EQ(file.Putc('k'), 'k');
    }
    zoro::StdFile file(path.c_str(), "rb");
    char items[4] = {};
    EXPECT_EQ(file.Read(items, 2, 2), 2u);
    EXPECT_EQ(std::string(items, 4), "abcd");
    char line[16] = {};
    // Gets stops after the newline, taking the seven bytes "efghij\n" from position 4.
    ASSERT_NE(file.Gets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "efghij\n");
    long pos = 0;
    EXPECT_EQ(file.GetPos(&pos), 1);
    // 11 is the 4 item bytes plus the 7 line bytes.
    EXPECT_EQ(pos, 11);
    // One byte back from the end of the 12-byte file is the final 'k'.
    EXPECT_EQ(file.Seek(-1, SEEK_END), 0);
    EXPECT_EQ(file.Getc(), 'k');
    EXPECT_EQ(file.Getc(), EOF);
    EXPECT_NE(file.Eof(), 0);
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0);
}

} // namespace
