#pragma once
// zoro::StdFile: a file on the plain file system, over a C library stream. Every file that the
// file server opens from disk is one.
#include <zoro/wfile.h>

#include <cstddef>
#include <cstdio>

namespace zoro
{

class StdFile : public WFile
{
public:
    using WFile::Read;
    using WFile::Write;

    // With no name the file stays closed until Open.
    explicit StdFile(const char* fileName = nullptr, const char* mode = "rb");
    // Takes over an open stream and closes it on destruction.
    explicit StdFile(std::FILE* handle);
    ~StdFile() override;

    bool Open(const char* fileName, const char* mode) override;
    void Close() override;
    void Destroy() override;
    int Eof() override;
    long Tell() override;
    int GetPos(long* pos) override;
    int Seek(long offset, int origin) override;
    void Rewind() override;
    // -1 when the end or the old position cannot be taken or restored (a pipe, for instance).
    long Size() override;
    char* Gets(char* buffer, int n) override;
    int Getc() override;
    void* GetHandle() override;
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;

    int Puts(const char* text) override;
    int Putc(int c) override;
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;

private:
    std::FILE* mHandle; // null while closed
};

} // namespace zoro
