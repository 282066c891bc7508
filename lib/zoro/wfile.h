#pragma once
// zoro::WFile: a file that can also be written.
#include <zoro/rfile.h>

#include <cstddef>

namespace zoro
{

class WFile : public RFile
{
public:
    using RFile::Read;

    virtual int Puts(const char* text) = 0;
    virtual int Putc(int c) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t size, std::size_t count) = 0;
    // Bytes, not items: the three-argument form with size 1.
    virtual std::size_t Write(const void* buffer, std::size_t count)
    {
        return Write(buffer, 1, count);
    }
};

} // namespace zoro
