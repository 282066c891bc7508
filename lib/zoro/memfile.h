#pragma once
// zoro::MemFile: a whole file served from memory. Its Seek from the end and the two units of Read
// are its own (see below); it never touches memory outside its buffer.
#include <zoro/rfile.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace zoro
{

class MemFile : public RFile
{
public:
    using RFile::Read;

    // With no name the file stays empty until Open.
    explicit MemFile(const char* fileName = nullptr, const char* mode = "rb");
    // Read the whole open file (from its current position) into a new buffer; the caller keeps
    // the file. A file that cannot be read whole leaves the memory file empty.
    explicit MemFile(std::FILE* file);
    explicit MemFile(RFile* file);
    ~MemFile() override;

    // Reads the whole named file into a new buffer; false (and no buffer) when it cannot be
    // opened or read whole.
    bool Open(const char* fileName, const char* mode) override;
    // Takes over a buffer allocated with std::malloc; the memory file frees it.
    bool Open(void* buffer, long size);
    void Close() override;
    void Destroy() override;
    int Eof() override;
    long Tell() override;
    int GetPos(long* pos) override;
    // Origin 0: offset from the start; 2: size - 1 - offset; others: from the current position.
    // The position never goes below 0.
    int Seek(long offset, int origin) override;
    void Rewind() override;
    long Size() override;
    char* Gets(char* buffer, int n) override;
    int Getc() override;
    void* GetHandle() override;
    // Returns count when the read ends before the end of the buffer; otherwise copies the rest,
    // moves to the end and returns the number of bytes copied.
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;

private:
    // Copies text into a new buffer in place of the current one.
    void Take(const std::string& text);
    long Remaining() const;

    void* mHandle;               // the owned buffer, null when empty
    unsigned char* mCharHandle;  // the same buffer as bytes
    long mSize;                  // bytes
    long mPosition;              // bytes from the start
};

} // namespace zoro
