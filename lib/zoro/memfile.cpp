/*
 * Serves a whole file from one std::malloc buffer. The constructors and the named Open read the
 * source completely into a string, Take copies it into a fresh buffer, and the buffer Open
 * installs that buffer. Destroy frees the buffer and resets size and position; it runs before
 * every Open and on destruction. Reads advance mPosition, and Remaining() reports zero when the
 * position is at or past the end.
 */
#include <zoro/memfile.h>
#include <zoro/stdfile.h>
#include <zoro/wholefile.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace zoro
{

namespace
{

// Offsets come from callers unchecked; positions saturate instead of wrapping.
long SaturatingSub(long a, long b)
{
    long result;
    if (__builtin_sub_overflow(a, b, &result))
    {
        // The true result lies past the range in the direction of -b; e.g. LONG_MIN - 1 gives
        // LONG_MIN, and 0 - LONG_MIN gives LONG_MAX.
        return b < 0 ? LONG_MAX : LONG_MIN;
    }
    return result;
}

long SaturatingAdd(long a, long b)
{
    long result;
    if (__builtin_add_overflow(a, b, &result))
    {
        // E.g. LONG_MAX + 1 gives LONG_MAX, and LONG_MIN + (-1) gives LONG_MIN.
        return b > 0 ? LONG_MAX : LONG_MIN;
    }
    return result;
}

} // namespace

MemFile::MemFile(const char* fileName, const char* mode)
    : mHandle(nullptr), mCharHandle(nullptr), mSize(0), mPosition(0)
{
    if (fileName != nullptr)
    {
        Open(fileName, mode);
    }
}

MemFile::MemFile(std::FILE* file) : mHandle(nullptr), mCharHandle(nullptr), mSize(0), mPosition(0)
{
    std::string text;
    if (ReadWholeFile(file, text))
    {
        Take(text);
    }
}

MemFile::MemFile(RFile* file) : mHandle(nullptr), mCharHandle(nullptr), mSize(0), mPosition(0)
{
    std::string text;
    if (file != nullptr && ReadWholeFile(*file, text))
    {
        Take(text);
    }
}

MemFile::~MemFile() { Destroy(); }

bool MemFile::Open(const char* fileName, const char* mode)
{
    Destroy();
    if (fileName == nullptr)
    {
        return false;
    }
    StdFile file(fileName, mode);
    std::string text;
    if (file.GetHandle() == nullptr || !ReadWholeFile(file, text))
    {
        return false;
    }
    Take(text);
    return true;
}

bool MemFile::Open(void* buffer, long size)
{
    Destroy();
    // No copy is made; the position is 0 because Destroy has just reset it.
    mHandle = buffer;
    mCharHandle = static_cast<unsigned char*>(buffer);
    mSize = size;
    return true;
}

void MemFile::Close() { Destroy(); }

void MemFile::Destroy()
{
    std::free(mHandle);
    mHandle = nullptr;
    mCharHandle = nullptr;
    mSize = 0;
    mPosition = 0;
}

// Also true after Seek has moved past the end.
int MemFile::Eof() { return mPosition >= mSize; }

long MemFile::Tell() { return mPosition; }

int MemFile::GetPos(long* pos)
{
    if (pos == nullptr)
    {
        return 0;
    }
    *pos = mPosition;
    return 1;
}

int MemFile::Seek(long offset, int origin)
{
    long position;
    switch (origin)
    {
    case 0:
        position = offset;
        break;
    case 2:
        // E.g. size 100 with offset 0 gives 99, the last byte, and offset 1 gives 98.
        position = SaturatingSub(SaturatingSub(mSize, 1), offset);
        break;
    default:
        position = SaturatingAdd(mPosition, offset);
        break;
    }
    // Positions beyond the size are kept; Remaining() treats them as zero bytes left.
    mPosition = position < 0 ? 0 : position;
    // Returns the new position narrowed to int, not a status code.
    return static_cast<int>(mPosition);
}

void MemFile::Rewind() { mPosition = 0; }

long MemFile::Size() { return mSize; }

char* MemFile::Gets(char* buffer, int n)
{
    if (Remaining() == 0 || n <= 0)
    {
        return nullptr;
    }
    long copied = 0;
    // Stops after n - 1 bytes, at the end, or just after a newline, which is kept; e.g. n = 4 on
    // "ab\ncd" returns "ab\n".
    while (copied < n - 1 && mPosition < mSize)
    {
        const unsigned char c = mCharHandle[mPosition++];
        buffer[copied++] = static_cast<char>(c);
        if (c == '\n')
        {
            break;
        }
    }
    buffer[copied] = '\0';
    return buffer;
}

int MemFile::Getc()
{
    if (Remaining() == 0)
    {
        return -1;
    }
    return mCharHandle[mPosition++];
}

void* MemFile::GetHandle() { return mHandle; }

std::size_t MemFile::Read(void* buffer, std::size_t size, std::size_t count)
{
    const std::size_t remaining = static_cast<std::size_t>(Remaining());
    std::size_t bytes;
    // The full request counts only when it is strictly smaller than what is left. E.g. size 4 and
    // count 2 with 8 bytes left gives bytes = 8, not < 8, so it returns 8, not 2; an overflowing
    // size * count also takes the second branch.
    if (!__builtin_mul_overflow(size, count, &bytes) && bytes < remaining)
    {
        if (bytes > 0)
        {
            std::memcpy(buffer, mCharHandle + mPosition, bytes);
        }
        mPosition += static_cast<long>(bytes);
        return count;
    }
    if (remaining > 0)
    {
        std::memcpy(buffer, mCharHandle + mPosition, remaining);
    }
    mPosition = mSize;
    return remaining;
}

void MemFile::Take(const std::string& text)
{
    // One spare byte keeps the buffer non-null for an empty file.
    void* buffer = std::malloc(text.size() + 1);
    // std::malloc memory matches the std::free in Destroy; the recorded size excludes the spare
    // byte.
    std::memcpy(buffer, text.data(), text.size());
    Open(buffer, static_cast<long>(text.size()));
}

long MemFile::Remaining() const { return mPosition < mSize ? mSize - mPosition : 0; }

} // namespace zoro
