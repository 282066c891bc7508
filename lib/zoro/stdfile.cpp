/*
 * Implements StdFile by passing each call to the matching C stdio function on mHandle. Every
 * method first checks for a closed file and then returns EOF, 0, -1 or null instead. Open closes
 * any stream already held before it opens the new one. The destructor and Destroy both go through
 * Close, which resets the handle to null, so each stream is closed once.
 */
#include <zoro/stdfile.h>

namespace zoro
{

// A closed file answers like an exhausted one instead of handing a null stream to the C library.

StdFile::StdFile(const char* fileName, const char* mode) : mHandle(nullptr)
{
    Open(fileName, mode);
}

StdFile::StdFile(std::FILE* handle) : mHandle(handle) {}

StdFile::~StdFile() { Close(); }

bool StdFile::Open(const char* fileName, const char* mode)
{
    // A null name fails before Close runs, so the stream that is already open stays open.
    if (fileName == nullptr)
    {
        return false;
    }
    Close();
    mHandle = std::fopen(fileName, mode);
    return mHandle != nullptr;
}

void StdFile::Close()
{
    if (mHandle != nullptr)
    {
        std::fclose(mHandle);
        mHandle = nullptr;
    }
}

void StdFile::Destroy() { Close(); }

int StdFile::Eof() { return mHandle == nullptr ? 1 : std::feof(mHandle); }

long StdFile::Tell() { return mHandle == nullptr ? -1 : std::ftell(mHandle); }

int StdFile::GetPos(long* pos)
{
    const long position = Tell();
    // Tell already gives -1 for a closed file, so this one test covers both a closed file and a
    // stream that cannot report its position.
    if (position < 0 || pos == nullptr)
    {
        return 0;
    }
    *pos = position;
    return 1;
}

int StdFile::Seek(long offset, int origin)
{
    return mHandle == nullptr ? -1 : std::fseek(mHandle, offset, origin);
}

void StdFile::Rewind()
{
    if (mHandle != nullptr)
    {
        std::rewind(mHandle);
    }
}

long StdFile::Size()
{
    const long position = Tell();
    // The position is saved first because seeking to the end moves the stream. At position 100 in
    // a 400-byte file, Size returns 400 and leaves the stream at 100 again. A position of zero or
    // more also means mHandle is non-null here.
    if (position < 0 || std::fseek(mHandle, 0, SEEK_END) != 0)
    {
        return -1;
    }
    const long size = std::ftell(mHandle);
    if (std::fseek(mHandle, position, SEEK_SET) != 0)
    {
        return -1;
    }
    return size;
}

char* StdFile::Gets(char* buffer, int n)
{
    return mHandle == nullptr ? nullptr : std::fgets(buffer, n, mHandle);
}

int StdFile::Getc() { return mHandle == nullptr ? EOF : std::fgetc(mHandle); }

void* StdFile::GetHandle() { return mHandle; }

std::size_t StdFile::Read(void* buffer, std::size_t size, std::size_t count)
{
    return mHandle == nullptr ? 0 : std::fread(buffer, size, count, mHandle);
}

int StdFile::Puts(const char* text) { return mHandle == nullptr ? EOF : std::fputs(text, mHandle); }

int StdFile::Putc(int c) { return mHandle == nullptr ? EOF : std::fputc(c, mHandle); }

std::size_t StdFile::Write(const void* buffer, std::size_t size, std::size_t count)
{
    return mHandle == nullptr ? 0 : std::fwrite(buffer, size, count, mHandle);
}

} // namespace zoro
