#pragma once
// zoro::RFile: an open readable file, as the file server hands it out. Readers take Size() and
// then Read that many bytes (or use ReadWholeFile, which guards that pattern). The static helpers
// name the installed data directory, the second place where resources are looked up after the
// working directory.
#include <cstddef>
#include <string>

namespace zoro
{

class RFile
{
public:
    RFile() = default;
    RFile(const RFile&) = delete;
    RFile& operator=(const RFile&) = delete;
    virtual ~RFile() = default;

    // Seek origins are the C library's: 0 from the start, 1 from the current position, 2 from
    // the end.
    virtual bool Open(const char* fileName, const char* mode) = 0;
    virtual void Close() = 0;
    virtual void Destroy() = 0;
    virtual int Eof() = 0;
    virtual long Tell() = 0;
    // Stores the position through pos and returns 1; 0 (pos untouched) when there is none.
    virtual int GetPos(long* pos) = 0;
    virtual int Seek(long offset, int origin) = 0;
    virtual void Rewind() = 0;
    virtual long Size() = 0;
    virtual char* Gets(char* buffer, int n) = 0;
    virtual int Getc() = 0;
    virtual void* GetHandle() = 0;
    virtual std::size_t Read(void* buffer, std::size_t size, std::size_t count) = 0;
    // Bytes, not items: the three-argument form with size 1.
    virtual std::size_t Read(void* buffer, std::size_t count) { return Read(buffer, 1, count); }

    static std::string Sep();
    static std::string BundlePath();
};

} // namespace zoro
