#pragma once
// voraz::Voraz: the base of an application built on the framework. The constructor brings the
// framework up: the object framework's bootstrap (core, servers, "dazozoziz.rb"), then the
// simulation framework's class registry. Init runs "voraz.rb", caches the principal servers and
// hands over to the application's own InitApp.
//
// Ownership: the application owns the bootstrap and the registry. The cached servers are shared
// references to nodes that the object tree owns too; they are dropped first when the application
// goes, so the bootstrap tears the tree down last.
#include <boost/shared_ptr.hpp>

#include <string>

namespace dazozoziz
{
class Core;
class Dazozoziz;
class LogServer;
class ScriptServer;
} // namespace dazozoziz

namespace rizivu
{
class Rizivu;
class Scene;
class SceneServer;
class SimulationServer;
} // namespace rizivu

namespace voraz
{

class Voraz
{
public:
    explicit Voraz(const std::string& relPathPrefix);
    virtual ~Voraz();
    Voraz(const Voraz&) = delete;
    Voraz& operator=(const Voraz&) = delete;

    // Runs "voraz.rb", refreshes the caches and returns InitApp's result whatever was missing.
    bool Init(int argc, char** argv);
    virtual bool InitApp(int argc, char** argv);

    // True when all four servers were found; each missing one is logged.
    bool UpdateCached();
    void ResetCached();

    dazozoziz::Dazozoziz& GetDazozoziz();
    boost::shared_ptr<dazozoziz::Core> GetCore();
    // Asks the core at every call, so it answers after ResetCached too.
    boost::shared_ptr<dazozoziz::LogServer> GetLog();
    boost::shared_ptr<dazozoziz::ScriptServer> GetScriptServer() { return mScriptServer; }
    boost::shared_ptr<rizivu::SceneServer> GetSceneServer() { return mSceneServer; }
    boost::shared_ptr<rizivu::SimulationServer> GetSimulationServer() { return mSimulationServer; }
    // Empty without a cached scene server (silently) or without an active scene (with a warning).
    boost::shared_ptr<rizivu::Scene> GetActiveScene();

private:
    boost::shared_ptr<dazozoziz::LogServer> mLogServer;
    boost::shared_ptr<dazozoziz::ScriptServer> mScriptServer;
    boost::shared_ptr<rizivu::SceneServer> mSceneServer;
    boost::shared_ptr<rizivu::SimulationServer> mSimulationServer;
    boost::shared_ptr<dazozoziz::Dazozoziz> mDazozoziz;
    boost::shared_ptr<rizivu::Rizivu> mRizivu;
};

} // namespace voraz
