#pragma once
// dazozoziz::FileServer: the node at "/sys/server/file" through which every file the system reads
// at run time is opened. A name is looked up first as given (relative to the working directory)
// and then in the installed data directory. Open files are handed out as shared pointers and
// close when their last holder lets go; the server also keeps files under numeric handles for
// callers that ask it to. Its children are mounted file systems, asked in child order before the
// plain file system.
#include <dazozoziz/classobject.h>
#include <dazozoziz/filesystem.h>
#include <dazozoziz/node.h>

#include <zoro/rfile.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace dazozoziz
{

class FileServer : public Node
{
public:
    typedef std::int64_t THandle;
    typedef std::map<THandle, boost::shared_ptr<zoro::RFile>> TFileMap;
    typedef FileSystem::TCallback TCallback;

    FileServer();

    // The first mounted file system that has the file, else the plain file opened in mode "rb"
    // (a FIFO without a writer opens at once rather than waiting for one); null when none has
    // it. Writes nothing.
    boost::shared_ptr<zoro::RFile> Open(const std::string& inName);
    bool Exist(const std::string& inName);
    // The name as given when it exists, else the installed data directory's file of that name;
    // outName is unchanged when neither exists.
    bool LocateResource(const std::string& inName, std::string& outName);
    boost::shared_ptr<zoro::RFile> OpenResource(const std::string& inName);

    // 0 when the file cannot be opened; handles count up from 1 and start again at 1 once every
    // registered file is closed.
    THandle Register(const std::string& inName);
    boost::shared_ptr<zoro::RFile> Get(THandle handle);
    void Close(THandle handle);

    // inFileSysName is a class path; the file system is the child named inPath.
    bool Mount(const std::string& inFileSysName, const std::string& inPath);
    bool Unmount(const std::string& inFileSysName, const std::string& inPath);
    // Tries the class "FileSystemSTD" first, then unmounts whatever is at inPath.
    bool Unmount(const std::string& inPath);

    // Lists nothing.
    int ForEachFile(const std::string& directory, const std::string& name,
                    const std::string& extension, TCallback callback, void* param);

    void OnUnlink() override;

private:
    // The child of exactly that name: "." and ".." are names like any other here.
    boost::shared_ptr<Leaf> FindMounted(const std::string& inPath);

    TFileMap mFileMap;
    THandle mNextHandle;
};

DECLARE_CLASS(FileServer);

} // namespace dazozoziz
