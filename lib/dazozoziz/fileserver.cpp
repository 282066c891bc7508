/*
 * Opens files for the framework. Open asks each mounted child file system in child order and falls
 * back to the plain file system. LocateResource and OpenResource add the bundle path as a second
 * try, and Register, Get and Close keep opened files alive in a handle map. Mount creates a file
 * system by class path through the core, sets its path and links it as a child, while Unmount
 * finds it by name and unlinks it. The script functions exist, mount and unmount read string
 * arguments and return false on a wrong count.
 */
#include <dazozoziz/fileserver.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/stringarguments.h>

#include <zoro/stdfile.h>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace dazozoziz
{

namespace
{

// fopen waits on a FIFO without a writer before any caller could refuse it; opened without
// waiting, the FIFO reaches the readers, which take regular files only. Reads block as before.
std::FILE* OpenForReading(const std::string& name)
{
    // O_NONBLOCK only keeps open from waiting on a FIFO; O_CLOEXEC keeps the descriptor out of
    // child processes.
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = nullptr;
    // Blocking mode is restored before the stream is made, so reads wait for data as fopen's
    // would; a failure of either fcntl call counts as failing to open.
    if (flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0)
    {
        file = fdopen(descriptor, "rb");
    }
    // Without a stream the descriptor is still ours and is closed here; once fdopen succeeds the
    // FILE owns it.
    if (file == nullptr)
    {
        close(descriptor);
    }
    return file;
}

} // namespace

FileServer::FileServer() : Node(), mNextHandle(1) {}

// Children that are not file systems are passed over.
boost::shared_ptr<zoro::RFile> FileServer::Open(const std::string& inName)
{
    for (TLeafList::iterator i = begin(); i != end(); ++i)
    {
        boost::shared_ptr<FileSystem> fileSystem = boost::dynamic_pointer_cast<FileSystem>(*i);
        if (!fileSystem)
        {
            continue;
        }
        boost::shared_ptr<zoro::RFile> file = fileSystem->Open(inName);
        if (file)
        {
            return file;
        }
    }
    std::FILE* handle = OpenForReading(inName);
    if (handle == nullptr)
    {
        return boost::shared_ptr<zoro::RFile>();
    }
    return boost::make_shared<zoro::StdFile>(handle);
}

// A plain file that cannot be opened for reading counts as missing here.
bool FileServer::Exist(const std::string& inName) { return Open(inName).get() != nullptr; }

bool FileServer::LocateResource(const std::string& inName, std::string& outName)
{
    if (Exist(inName))
    {
        outName = inName;
        return true;
    }
    // The bundle path is joined by plain concatenation, with no separator added.
    const std::string candidate = zoro::RFile::BundlePath() + inName;
    if (Exist(candidate))
    {
        GetLog()->Debug() << "(FileServer::LocateResource) expanded filename to '" << candidate
                          << "'\n";
        outName = candidate;
        return true;
    }
    GetLog()->Debug() << "FileServer::LocateResource) unable to locate resource '" << inName
                      << "'\n";
    return false;
}

boost::shared_ptr<zoro::RFile> FileServer::OpenResource(const std::string& inName)
{
    std::string name;
    if (!LocateResource(inName, name))
    {
        GetLog()->Error() << "(FileServer::OpenResource) Cannot locate file '" << inName << "'\n";
        return boost::shared_ptr<zoro::RFile>();
    }
    // Open runs again on the located name, so a found file is opened twice in all, once inside
    // Exist.
    return Open(name);
}

FileServer::THandle FileServer::Register(const std::string& inName)
{
    boost::shared_ptr<zoro::RFile> file = Open(inName);
    if (!file)
    {
        return 0;
    }
    // Post-increment: the first registration after a reset gets 1, and 0 stays free to mean
    // failure.
    const THandle handle = mNextHandle++;
    mFileMap[handle] = file;
    return handle;
}

boost::shared_ptr<zoro::RFile> FileServer::Get(THandle handle)
{
    TFileMap::const_iterator entry = mFileMap.find(handle);
    if (entry == mFileMap.end())
    {
        GetLog()->Warning() << "(FileServer::Get) Warning: Unknown file handle " << handle << "\n";
        return boost::shared_ptr<zoro::RFile>();
    }
    return entry->second;
}

void FileServer::Close(THandle handle)
{
    TFileMap::iterator entry = mFileMap.find(handle);
    if (entry == mFileMap.end())
    {
        GetLog()->Warning() << "(FileServer::Close) Warning: Unknown file handle " << handle
                            << "\n";
        return;
    }
    mFileMap.erase(entry);
    // Restarting at 1 only when the map is empty keeps a live handle from being handed out twice.
    if (mFileMap.empty())
    {
        mNextHandle = 1;
    }
}

bool FileServer::Mount(const std::string& inFileSysName, const std::string& inPath)
{
    boost::shared_ptr<Leaf> mounted = FindMounted(inPath);
    if (mounted)
    {
        // Mounting the same class at the same path again succeeds without adding a second child.
        if (mounted->GetClass()->GetName() == inFileSysName)
        {
            return true;
        }
        GetLog()->Error() << "(FileServer) ERROR: a FileSystem is already mounted a " << inPath
                          << "\n";
        return false;
    }
    // Two checks follow: null for a class the core cannot make, then a cast for a class that is
    // not a file system.
    boost::shared_ptr<Object> object = GetCore()->New(inFileSysName);
    if (!object)
    {
        return false;
    }
    boost::shared_ptr<FileSystem> fileSystem = boost::dynamic_pointer_cast<FileSystem>(object);
    if (!fileSystem)
    {
        GetLog()->Error() << "(FileServer) ERROR: '" << inFileSysName
                          << "' is not a FileSystem\n";
        return false;
    }
    // SetPath runs before linking; if either step fails, the new object never becomes a child.
    if (!fileSystem->SetPath(inPath) || !AddChildReference(fileSystem))
    {
        return false;
    }
    GetLog()->Normal() << "(FileServer) successfully mounted a '" << inFileSysName << "' at '"
                       << inPath << "'\n";
    return true;
}

bool FileServer::Unmount(const std::string& inFileSysName, const std::string& inPath)
{
    boost::shared_ptr<Leaf> mounted = FindMounted(inPath);
    // Every linked child has a class object.
    if (!mounted || mounted->GetClass()->GetName() != inFileSysName)
    {
        return false;
    }
    mounted->Unlink();
    return true;
}

bool FileServer::Unmount(const std::string& inPath)
{
    // Both branches unlink the child named inPath whatever its class, so the result is false only
    // when no child has that name.
    if (Unmount("FileSystemSTD", inPath))
    {
        return true;
    }
    boost::shared_ptr<Leaf> mounted = FindMounted(inPath);
    if (!mounted)
    {
        return false;
    }
    mounted->Unlink();
    return true;
}

int FileServer::ForEachFile(const std::string& /*directory*/, const std::string& /*name*/,
                            const std::string& /*extension*/, TCallback /*callback*/,
                            void* /*param*/)
{
    return 0;
}

void FileServer::OnUnlink()
{
    // The base unlink runs first; registered files stay in the map and are only counted in the
    // warning.
    Node::OnUnlink();
    if (!mFileMap.empty())
    {
        GetLog()->Warning() << "(FileServer) There are " << mFileMap.size()
                            << " files left in the registry\n";
    }
}

boost::shared_ptr<Leaf> FileServer::FindMounted(const std::string& inPath)
{
    // Linear scan in child order; if names repeat, the first match wins.
    for (TLeafList::iterator i = begin(); i != end(); ++i)
    {
        if ((*i)->GetName() == inPath)
        {
            return *i;
        }
    }
    return boost::shared_ptr<Leaf>();
}

namespace
{

GCValue exist(FileServer* server, const ParameterList& parameter)
{
    std::vector<std::string> arguments;
    // Unreadable arguments or a wrong count yield false rather than raising into the script.
    if (!ReadStringArguments(parameter, arguments) || arguments.size() != 1)
    {
        return GCValue(false);
    }
    return GCValue(server->Exist(arguments[0]));
}

GCValue mount(FileServer* server, const ParameterList& parameter)
{
    std::vector<std::string> arguments;
    if (!ReadStringArguments(parameter, arguments) || arguments.size() != 2)
    {
        return GCValue(false);
    }
    // The class path comes first and the mount path second, in Mount's order.
    return GCValue(server->Mount(arguments[0], arguments[1]));
}

// Either the mount path alone or the file system's class name and the path.
GCValue unmount(FileServer* server, const ParameterList& parameter)
{
    std::vector<std::string> arguments;
    if (!ReadStringArguments(parameter, arguments))
    {
        return GCValue(false);
    }
    if (arguments.size() == 1)
    {
        return GCValue(server->Unmount(arguments[0]));
    }
    if (arguments.size() == 2)
    {
        return GCValue(server->Unmount(arguments[0], arguments[1]));
    }
    // Zero arguments, or three and more, give false.
    return GCValue(false);
}

} // namespace

void Class_FileServer::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&exist>("exist");
    DefineFunction<&mount>("mount");
    DefineFunction<&unmount>("unmount");
}

} // namespace dazozoziz
