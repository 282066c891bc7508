#include <dazozoziz/core.h>

#include <dazozoziz/class.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/fileserver.h>
#include <dazozoziz/filesystem.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/node.h>
#include <dazozoziz/randomserver.h>
#include <dazozoziz/scriptserver.h>

#include <zoro/path.h>
#include <zoro/sharedlibrary.h>

#include <boost/pointer_cast.hpp>

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <list>
#include <string>

namespace dazozoziz
{

namespace
{

// The path cache is swept whenever it has doubled since the last sweep, and not below this size.
const Core::TPathCache::size_type kMinSweepSize = 256;

const int kMaxCrashFrames = 200;

// The entry point of a bundle, which appends one class object per class it provides.
typedef void (*TRegisterBundle)(std::list<boost::shared_ptr<Class>>& classes);

// Standard output has writers that go around its buffer: the interpreter writes each puts at
// once, the SIGINT handler straight to the descriptor. Sent to a file or a pipe it would be
// block-buffered and written out in the middle of a line, ahead of their text; line-buffered, as
// on a terminal, it hands on every line whole, as soon as it is complete.
void LineBufferStandardOutput()
{
    if (isatty(STDOUT_FILENO) == 0)
    {
        std::fflush(stdout);
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    }
}

// A backtrace line "module(mangled+0x1f) [0x...]" with the symbol demangled where it can be.
std::string Demangle(const char* description)
{
    std::string line(description);
    std::string::size_type open = line.find('(');
    if (open == std::string::npos)
    {
        return line;
    }
    std::string::size_type end = line.find_first_of("+)", open);
    if (end == std::string::npos || end == open + 1)
    {
        return line;
    }
    std::string mangled = line.substr(open + 1, end - open - 1);
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr)
    {
        line.replace(open + 1, mangled.size(), demangled);
    }
    std::free(demangled);
    return line;
}

// A stack of its own lets the handler report a stack overflow. It is never freed: the handler
// stays installed for the life of the process.
void EnsureAlternateSignalStack()
{
    stack_t current;
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
    {
        // The embedded interpreter may have set one already; it stays.
        return;
    }
    const std::size_t size = std::size_t(256) * 1024;
    static char* const crashStack = new char[size];
    stack_t own;
    own.ss_sp = crashStack;
    own.ss_size = size;
    own.ss_flags = 0;
    sigaltstack(&own, nullptr);
}

} // namespace

Core::CacheKey::CacheKey() : rootAddress(nullptr) {}

Core::CacheKey::CacheKey(const boost::weak_ptr<Leaf>& start, const std::string& pathText)
    : root(start), path(pathText), rootAddress(start.lock().get())
{
}

bool Core::CacheKey::operator<(const CacheKey& key) const
{
    if ((rootAddress == nullptr) != (key.rootAddress == nullptr))
    {
        return rootAddress == nullptr;
    }
    if (rootAddress != key.rootAddress)
    {
        return std::less<const Leaf*>()(rootAddress, key.rootAddress);
    }
    // The same address may have belonged to an object that died since.
    if (root.owner_before(key.root))
    {
        return true;
    }
    if (key.root.owner_before(root))
    {
        return false;
    }
    return path < key.path;
}

bool Core::CacheKey::operator==(const CacheKey& key) const
{
    return rootAddress == key.rootAddress && !root.owner_before(key.root) &&
           !key.root.owner_before(root) && path == key.path;
}

Core::Core() : mSweepSize(kMinSweepSize)
{
    mClassClass.reset(new Class_Class());
    // It becomes its own class when the core registers it.
    mClassClass->Construct(mClassClass, boost::shared_ptr<Class>());
}

Core::~Core()
{
    mBundles.clear();
    ReleaseClassClassSelfHold();
}

void Core::ReleaseClassClassSelfHold()
{
    if (mClassClass)
    {
        mClassClass->mClass.reset();
    }
}

void Core::Construct(const boost::weak_ptr<Core>& self)
{
    mSelf = self;
    mNodeClass.reset(new Class_Node());
    BindClass(mNodeClass);
    mRoot = boost::static_pointer_cast<Leaf>(mNodeClass->Create());
    mRoot->SetName("");
    boost::shared_ptr<CoreContext> context = CreateContext();
    RegisterFrameworkClasses();
    CreateServers(context);
    InstallCrashHandler();
}

void Core::RegisterFrameworkClasses()
{
    RegisterClassObject(mNodeClass, "dazozoziz/");
    RegisterClassObject(mClassClass, "dazozoziz/");
    RegisterClassObject(new Class_Leaf(), "dazozoziz/");
    RegisterClassObject(new Class_FileServer(), "dazozoziz/");
    RegisterClassObject(new Class_FileSystem(), "dazozoziz/");
    RegisterClassObject(new Class_LogServer(), "dazozoziz/");
    RegisterClassObject(new Class_RandomServer(), "dazozoziz/");
    RegisterClassObject(new Class_ScriptServer(), "dazozoziz/");
}

// Nothing logs before the log server exists.
void Core::CreateServers(const boost::shared_ptr<CoreContext>& context)
{
    mLogServer = boost::dynamic_pointer_cast<LogServer>(
        context->New("dazozoziz/LogServer", "/sys/server/log"));
    mLogServer->AddStream(&std::cerr, LogServer::eError);
    LineBufferStandardOutput();
    mLogServer->AddStream(&std::cout, LogServer::eNormal | LogServer::eWarning);
    mFileServer = boost::dynamic_pointer_cast<FileServer>(
        context->New("dazozoziz/FileServer", "/sys/server/file"));
    // The script server starts the interpreter, whose own signal handlers the crash handler
    // installed after it replaces.
    mScriptServer = boost::dynamic_pointer_cast<ScriptServer>(
        context->New("dazozoziz/ScriptServer", "/sys/server/script"));
    mRandomServer = boost::dynamic_pointer_cast<RandomServer>(
        context->New("dazozoziz/RandomServer", "/sys/server/random"));
}

void Core::InstallCrashHandler()
{
    // The first backtrace loads the unwinder; doing it now keeps the handler from loading it.
    void* frames[1];
    backtrace(frames, 1);
    EnsureAlternateSignalStack();

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &Core::CatchSignal;
    sigemptyset(&action.sa_mask);
    // A second fault inside the report ends the process instead of re-entering it.
    sigaddset(&action.sa_mask, SIGSEGV);
    sigaddset(&action.sa_mask, SIGABRT);
    action.sa_flags = SA_ONSTACK;
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGABRT, &action, nullptr);
}

void Core::CatchSignal(int signal)
{
    std::cerr << "(Core) caught signal " << signal << std::endl;
    void* frames[kMaxCrashFrames];
    const int count = backtrace(frames, kMaxCrashFrames);
    char** descriptions = backtrace_symbols(frames, count);
    std::cerr << "(Core) dumping " << count << " stack frames." << std::endl;
    for (int i = 0; i < count; ++i)
    {
        std::cerr << "[" << i << "] "
                  << (descriptions != nullptr ? Demangle(descriptions[i]) : std::string()) << "\n"
                  << std::endl;
    }
    std::free(descriptions);
    std::cerr << "(Core) exit" << std::endl;
    // Static destructors of a crashed process may hang or fault again: flush and leave.
    std::cout.flush();
    std::fflush(nullptr);
    _exit(1);
}

void Core::Desctruct()
{
    mRoot.reset();
    mRandomServer.reset();
    ReleaseClassClassSelfHold();
    mClassClass.reset();
    mNodeClass.reset();
    mFileServer.reset();
    if (mLogServer)
    {
        // Someone may still hold the server: its last line arrives now.
        mLogServer->flush();
    }
    mLogServer.reset();
    mScriptServer.reset();
}

boost::shared_ptr<CoreContext> Core::CreateContext()
{
    return boost::shared_ptr<CoreContext>(new CoreContext(mSelf.lock(), mRoot));
}

boost::shared_ptr<Object> Core::New(const std::string& className)
{
    // The same lookup as a fresh context's, which starts at the root.
    boost::shared_ptr<Class> classObject =
        boost::dynamic_pointer_cast<Class>(Get("/classes/" + className, mRoot));
    if (classObject)
    {
        return classObject->Create();
    }
    LogError("(Core::New) unkown class '" + className + "'");
    return boost::shared_ptr<Object>();
}

bool Core::ExistsClass(const std::string& className)
{
    return Test("/classes/" + className);
}

bool Core::RegisterClassObject(const boost::shared_ptr<Class>& classObject,
                               const std::string& subDir)
{
    if (!classObject)
    {
        return false;
    }
    boost::shared_ptr<CoreContext> context = CreateContext();
    BindClass(classObject);
    return context->Install(classObject, "/classes/" + subDir, true);
}

bool Core::RegisterClassObject(Class* classObject, const std::string& subDir)
{
    return RegisterClassObject(boost::shared_ptr<Class>(classObject), subDir);
}

bool Core::ImportBundle(const std::string& bundleName)
{
    if (mBundles.find(bundleName) != mBundles.end())
    {
        return true;
    }
    boost::shared_ptr<zoro::SharedLibrary> bundle(new zoro::SharedLibrary());
    if (!bundle->Open(bundleName))
    {
        LogError("(Core) ERROR: Could not open '" + bundleName + "'");
        return false;
    }
    void* entry = bundle->GetProcAddress("Dazozoziz_RegisterBundle");
    if (entry == nullptr)
    {
        LogError("ERROR: (Core) No entry point!");
        return false;
    }
    std::list<boost::shared_ptr<Class>> classes;
    reinterpret_cast<TRegisterBundle>(entry)(classes);
    bool registered = false;
    while (!classes.empty())
    {
        boost::shared_ptr<Class> classObject = classes.front();
        classes.pop_front();
        if (RegisterClassObject(classObject, ""))
        {
            // The library stays loaded while any of its class objects lives.
            classObject->SetBundle(bundle);
            registered = true;
        }
    }
    if (registered)
    {
        mBundles[bundleName] = bundle;
    }
    return true;
}

void Core::GarbageCollectBundles()
{
    for (TBundleMap::iterator i = mBundles.begin(); i != mBundles.end();)
    {
        if (i->second.use_count() == 1)
        {
            i = mBundles.erase(i);
        }
        else
        {
            ++i;
        }
    }
}

void Core::LogError(const std::string& line)
{
    if (mLogServer)
    {
        mLogServer->Error() << line << std::endl;
    }
}

void Core::BindClass(const boost::shared_ptr<Class>& classObject) const
{
    classObject->Construct(classObject, mClassClass);
    classObject->AttachTo(mSelf);
}

boost::shared_ptr<Leaf> Core::Get(const std::string& path)
{
    return Get(path, mRoot);
}

boost::shared_ptr<Leaf> Core::Get(const std::string& path, const boost::shared_ptr<Leaf>& start)
{
    boost::shared_ptr<Leaf> found = GetInternal(path, start);
    if (!found && mLogServer)
    {
        mLogServer->Debug() << "(Core::Get) Could not find object '" << path << "'" << std::endl;
    }
    return found;
}

bool Core::Test(const std::string& path)
{
    return Test(path, mRoot);
}

bool Core::Test(const std::string& path, const boost::shared_ptr<Leaf>& start)
{
    return static_cast<bool>(GetInternal(path, start));
}

boost::shared_ptr<Leaf> Core::GetChild(const boost::shared_ptr<Leaf>& parent,
                                       const std::string& name)
{
    if (!parent || parent->IsLeaf())
    {
        return boost::shared_ptr<Leaf>();
    }
    boost::shared_ptr<Leaf> child = parent->GetChild(name, false);
    if (child || !mNodeClass)
    {
        return child;
    }
    child = boost::static_pointer_cast<Leaf>(mNodeClass->Create());
    child->SetName(name);
    if (!parent->AddChildReference(child))
    {
        return boost::shared_ptr<Leaf>();
    }
    return child;
}

boost::shared_ptr<Leaf> Core::GetInternal(const std::string& path,
                                          const boost::shared_ptr<Leaf>& start)
{
    CacheKey key(start, path);
    boost::shared_ptr<Leaf> cached = GetCachedInternal(key).lock();
    if (cached)
    {
        return cached;
    }
    return GetUncachedInternal(key);
}

boost::weak_ptr<Leaf> Core::GetCachedInternal(const CacheKey& key)
{
    TPathCache::iterator entry = mPathCache.find(key);
    if (entry == mPathCache.end())
    {
        return boost::weak_ptr<Leaf>();
    }
    if (entry->second.expired())
    {
        mPathCache.erase(entry);
        return boost::weak_ptr<Leaf>();
    }
    return entry->second;
}

boost::shared_ptr<Leaf> Core::GetUncachedInternal(const CacheKey& key)
{
    zoro::Path components(key.path);
    boost::shared_ptr<Leaf> current = key.root.lock();
    if (components.IsAbsolute() || !current)
    {
        current = mRoot;
    }
    while (current && !components.IsEmpty())
    {
        current = current->GetChild(components.Front(), false);
        components.PopFront();
    }
    PutCachedInternal(key, current);
    return current;
}

void Core::PutCachedInternal(const CacheKey& key, const boost::weak_ptr<Leaf>& leaf)
{
    if (leaf.expired())
    {
        return;
    }
    mPathCache[key] = leaf;
    if (mPathCache.size() >= mSweepSize)
    {
        SweepPathCache();
        mSweepSize = std::max(kMinSweepSize, 2 * mPathCache.size());
    }
}

// Entries of dead objects or dead start objects can never be answered again.
void Core::SweepPathCache()
{
    for (TPathCache::iterator i = mPathCache.begin(); i != mPathCache.end();)
    {
        bool startGone = i->first.rootAddress != nullptr && i->first.root.expired();
        if (startGone || i->second.expired())
        {
            i = mPathCache.erase(i);
        }
        else
        {
            ++i;
        }
    }
}

} // namespace dazozoziz
