#include <zoro/rfile.h>
#include <zoro/sharedlibrary.h>

#include <dlfcn.h>

#include <iostream>

namespace zoro
{

namespace
{
// RTLD_NODELETE keeps the code mapped after dlclose: objects made by a library's classes can
// outlive the handle and still run the library's destructors.
void* Load(const std::string& file) { return dlopen(file.c_str(), RTLD_LAZY | RTLD_NODELETE); }
} // namespace

SharedLibrary::~SharedLibrary() { Close(); }

bool SharedLibrary::Open(const std::string& libName)
{
    Close();
    mLibHandle = Load(libName + ".so");
    if (mLibHandle == nullptr)
    {
        mLibHandle = Load(RFile::BundlePath() + "Contents/plugins/" + libName + ".so");
    }
    if (mLibHandle == nullptr)
    {
        const char* error = dlerror();
        std::cerr << "(SharedLibrary) ERROR: dlopen failed for " << libName << " with: \n\t"
                  << (error != nullptr ? error : "") << std::endl;
    }
    mName = libName;
    return mLibHandle != nullptr;
}

void* SharedLibrary::GetProcAddress(const std::string& procName) const
{
    if (mLibHandle == nullptr)
    {
        return nullptr;
    }
    return dlsym(mLibHandle, procName.c_str());
}

void SharedLibrary::Close()
{
    if (mLibHandle == nullptr)
    {
        return;
    }
    mName.clear();
    dlclose(mLibHandle);
    mLibHandle = nullptr;
}

} // namespace zoro
