#pragma once
// dazozoziz::Dazozoziz: the bootstrap of the object framework. It builds and constructs the core,
// then runs the framework's start-up script through the core's script server when there is one.
//
// Map of the framework (lib/dazozoziz):
//   Object        root of every framework object; holds its class object and a weak self.
//   Leaf, Node    the object tree; a node owns its children, children point back weakly.
//   Class         class objects below "/classes/": factory, script functions, base classes
//                 (classobject.h declares Class_X for a class X).
//   Core          owns the tree and the servers below "/sys/server/"; New, Get and the path
//                 cache (CachedPath<T>, Leaf::CachedPath<T> keep typed paths fresh).
//   CoreContext   the scripts' cursor on the tree; holds the core by shared pointer.
//   LogServer, FileServer, FileSystem   the servers the core creates.
//   ScriptServer  the embedded interpreter; the global script functions (scriptfunctions.h) work
//                 on its context gMyPrivateContext, and handles name objects by number
//                 (HandleRegistry).
//   RandomServer  script access to the one random stream (zoro::RandomEngine).
//   ParameterList, GCValue             the arguments and results of script functions.
// Since contexts keep the core alive, the bootstrap's destructor tears the tree and the servers
// down explicitly (Core::Desctruct).
#include <boost/shared_ptr.hpp>

#include <string>

namespace dazozoziz
{

class Core;
class CoreContext;

class Dazozoziz
{
public:
    Dazozoziz(const std::string& dotName, const std::string& relPathPrefix);
    explicit Dazozoziz(const std::string& dotName);
    ~Dazozoziz();
    Dazozoziz(const Dazozoziz&) = delete;
    Dazozoziz& operator=(const Dazozoziz&) = delete;

    boost::shared_ptr<CoreContext> CreateContext();
    boost::shared_ptr<Core>& GetCore() { return mCore; }

protected:
    void ConstructCore();
    // A core without a script server skips the start-up script.
    void RunInitScript(const std::string& dotName);

private:
    boost::shared_ptr<Core> mCore;
};

} // namespace dazozoziz
