#pragma once
// zoro::SharedLibrary: a dynamic library loaded by base name, with a fallback to the plug-in
// folder of the installed data directory.
#include <string>

namespace zoro
{

class SharedLibrary
{
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Open(const std::string& libName);
    void* GetProcAddress(const std::string& procName) const;
    void Close();
    const std::string& GetName() const { return mName; }

private:
    void* mLibHandle = nullptr;
    std::string mName;
};

} // namespace zoro
