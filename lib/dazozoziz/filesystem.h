#pragma once
// dazozoziz::FileSystem: the base of file systems that the file server mounts as its children and
// asks for a file before the plain file system. A mounted file system bears its mount path as
// its name (a concrete SetPath renames it), which is how the file server finds it again.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>

#include <zoro/rfile.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace dazozoziz
{

class FileSystem : public Leaf
{
public:
    // Called with each file name and the caller's parameter.
    typedef void (*TCallback)(char* fileName, void* param);

    // Null when this file system does not have the file.
    virtual boost::shared_ptr<zoro::RFile> Open(const std::string& inName) = 0;
    virtual bool SetPath(const std::string& inPath) = 0;
    virtual int ForEachFile(const std::string& expression, TCallback callback, void* param) = 0;
};

DECLARE_ABSTRACTCLASS(FileSystem);

} // namespace dazozoziz
