#pragma once
// dazozoziz::Core: the hub of the object framework. It owns the root of the object tree, in which
// the class objects live below "/classes/" and the servers below "/sys/server/"; it creates
// objects by class path (New), finds them by path through its path cache (Get, Test), loads class
// bundles and installs the crash handler.
//
// Ownership: the core owns the tree through mRoot and holds its servers a second time; objects
// and class objects reach the core only by weak pointer, contexts hold it by shared pointer. So
// the tree and the servers are released by Desctruct, not by the destructor.
//
// The path cache maps (start object, path text as passed) to the object found. A miss is never
// cached; an entry whose object died is erased when met. Renaming or moving an object does not
// invalidate its entries: an old path keeps returning the object while it exists.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <string>

namespace zoro
{
class SharedLibrary;
}

namespace dazozoziz
{

class Class;
class CoreContext;
class FileServer;
class Leaf;
class LogServer;
class Object;
class RandomServer;
class ScriptServer;

class Core
{
public:
    // A path lookup: the start object and the path text exactly as the caller passed it. The
    // start's address and ownership identity are recorded when the key is made, so a key keeps
    // its place in the cache when its start dies, and a key never equals one made from another
    // start object, alive or not.
    struct CacheKey
    {
        CacheKey();
        CacheKey(const boost::weak_ptr<Leaf>& start, const std::string& pathText);

        // Keys without a start object first, then by the start's address, then by its ownership
        // identity, then by path.
        bool operator<(const CacheKey& key) const;
        bool operator==(const CacheKey& key) const;

        boost::weak_ptr<Leaf> root;
        std::string path;
        // Address of root when the key was made; null for a key without a live start object.
        const Leaf* rootAddress;
    };

    class CachedLeafPath;
    template <class T> class CachedPath;

    typedef std::map<std::string, boost::shared_ptr<zoro::SharedLibrary>> TBundleMap;
    typedef std::map<CacheKey, boost::weak_ptr<Leaf>> TPathCache;

    Core();
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    void Construct(const boost::weak_ptr<Core>& self);
    void Desctruct();

    boost::shared_ptr<CoreContext> CreateContext();

    // A new, not yet installed instance of the class at "/classes/" + className.
    boost::shared_ptr<Object> New(const std::string& className);
    bool ExistsClass(const std::string& className);
    bool RegisterClassObject(const boost::shared_ptr<Class>& classObject,
                             const std::string& subDir);
    // Takes ownership of classObject.
    bool RegisterClassObject(Class* classObject, const std::string& subDir);
    bool ImportBundle(const std::string& bundleName);
    void GarbageCollectBundles();
    void BindClass(const boost::shared_ptr<Class>& classObject) const;

    const boost::shared_ptr<FileServer>& GetFileServer() const { return mFileServer; }
    const boost::shared_ptr<LogServer>& GetLogServer() const { return mLogServer; }
    const boost::shared_ptr<ScriptServer>& GetScriptServer() const { return mScriptServer; }

    boost::shared_ptr<Leaf> GetRoot() { return mRoot; }
    // Lookups log a miss at debug level; Test never writes.
    boost::shared_ptr<Leaf> Get(const std::string& path);
    boost::shared_ptr<Leaf> Get(const std::string& path, const boost::shared_ptr<Leaf>& start);
    bool Test(const std::string& path);
    bool Test(const std::string& path, const boost::shared_ptr<Leaf>& start);
    // The child of that name, created as a plain node when missing.
    boost::shared_ptr<Leaf> GetChild(const boost::shared_ptr<Leaf>& parent,
                                     const std::string& name);

    static void CatchSignal(int signal);

    boost::shared_ptr<Leaf> GetInternal(const std::string& path,
                                        const boost::shared_ptr<Leaf>& start);
    boost::weak_ptr<Leaf> GetCachedInternal(const CacheKey& key);
    boost::shared_ptr<Leaf> GetUncachedInternal(const CacheKey& key);
    void PutCachedInternal(const CacheKey& key, const boost::weak_ptr<Leaf>& leaf);

private:
    void RegisterFrameworkClasses();
    void CreateServers(const boost::shared_ptr<CoreContext>& context);
    void InstallCrashHandler();
    void LogError(const std::string& line);
    // The class of classes holds itself; whoever drops it last breaks that cycle first.
    void ReleaseClassClassSelfHold();
    // Drops entries whose object or start object is gone.
    void SweepPathCache();

    boost::shared_ptr<Leaf> mRoot;
    boost::shared_ptr<Class> mNodeClass;
    boost::shared_ptr<Class> mClassClass;
    boost::shared_ptr<FileServer> mFileServer;
    boost::shared_ptr<LogServer> mLogServer;
    boost::shared_ptr<ScriptServer> mScriptServer;
    boost::shared_ptr<RandomServer> mRandomServer;
    boost::weak_ptr<Core> mSelf;
    TBundleMap mBundles;
    TPathCache mPathCache;
    // Size of the path cache at which it is swept next.
    TPathCache::size_type mSweepSize;
};

} // namespace dazozoziz
