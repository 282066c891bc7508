/*
 * Reads a whole file into a string. Both overloads first take a size and then hand ReadSized a
 * read function for that many bytes. An RFile that is a StdFile goes through its C stream, so the
 * regular-file check applies to it.
 */
#include <zoro/stdfile.h>
#include <zoro/wholefile.h>

#include <sys/stat.h>

namespace zoro
{

namespace
{

// Allocates size bytes, lets read fill them and keeps what it delivered.
template <class TRead> bool ReadSized(long size, TRead read, std::string& text)
{
    if (size < 0)
    {
        return false;
    }
    std::string buffer(static_cast<std::string::size_type>(size), '\0');
    // A zero size skips the read, because &buffer[0] needs a non-empty string. The resize trims to
    // what came back: a size of 100 with 60 bytes read gives 60.
    const std::size_t count = buffer.empty() ? 0 : read(&buffer[0], buffer.size());
    buffer.resize(count < buffer.size() ? count : buffer.size());
    text.swap(buffer);
    return true;
}

} // namespace

bool ReadWholeFile(RFile& file, std::string& text)
{
    // A closed StdFile gives a null handle, which the stream overload rejects.
    if (StdFile* stdFile = dynamic_cast<StdFile*>(&file))
    {
        return ReadWholeFile(static_cast<std::FILE*>(stdFile->GetHandle()), text);
    }
    return ReadSized(
        file.Size(), [&file](void* buffer, std::size_t count) { return file.Read(buffer, count); },
        text);
}

bool ReadWholeFile(std::FILE* file, std::string& text)
{
    struct stat info;
    if (file == nullptr || fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
    {
        return false;
    }
    return ReadSized(
        static_cast<long>(info.st_size),
        [file](void* buffer, std::size_t count) { return std::fread(buffer, 1, count, file); },
        text);
}

} // namespace zoro
