/*
 * Brings the two framework layers up and down and keeps shared references to four servers looked
 * up through the core. Only UpdateCached fills these caches and only ResetCached empties them, so
 * their getters return empty pointers before Init.
 */
#include <voraz/voraz.h>

#include <dazozoziz/core.h>
#include <dazozoziz/dazozoziz.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/rizivu.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <boost/pointer_cast.hpp>

#include <iostream>
#include <ostream>

namespace voraz
{

Voraz::Voraz(const std::string& relPathPrefix)
{
    mDazozoziz.reset(new dazozoziz::Dazozoziz(".tesmar3d", relPathPrefix));
    // Built second because it is made from the bootstrap it refers to.
    mRizivu.reset(new rizivu::Rizivu(*mDazozoziz));
}

// The registry goes before the bootstrap, which tears down the core and the tree with it.
Voraz::~Voraz()
{
    ResetCached();
    mRizivu.reset();
    mDazozoziz.reset();
}

bool Voraz::Init(int argc, char** argv)
{
    // A missing or failing script and a missing server are reported where they are found.
    const boost::shared_ptr<dazozoziz::ScriptServer> script = GetCore()->GetScriptServer();
    if (script)
    {
        // The result of Run is not checked; Init goes on either way.
        script->Run("voraz.rb");
    }
    UpdateCached();
    return InitApp(argc, argv);
}

bool Voraz::InitApp(int /*argc*/, char** /*argv*/)
{
    return true;
}

bool Voraz::UpdateCached()
{
    const boost::shared_ptr<dazozoziz::Core> core = GetCore();
    bool found = true;

    // Reported on standard error, since GetLog asks the same core and would return an empty
    // pointer too.
    mLogServer = core->GetLogServer();
    if (!mLogServer)
    {
        std::cerr << "(Voraz) ERROR: LogServer not found" << std::endl;
        found = false;
    }

    mScriptServer = core->GetScriptServer();
    if (!mScriptServer)
    {
        GetLog()->Error() << "(Voraz) ERROR: ScriptServer not found" << std::endl;
        found = false;
    }

    // The cast makes a node of another type at this path count as missing.
    mSceneServer = boost::dynamic_pointer_cast<rizivu::SceneServer>(core->Get("/sys/server/scene"));
    if (!mSceneServer)
    {
        GetLog()->Error() << "(Voraz) ERROR: SceneServer not found" << std::endl;
        found = false;
    }

    mSimulationServer =
        boost::dynamic_pointer_cast<rizivu::SimulationServer>(core->Get("/sys/server/simulation"));
    if (!mSimulationServer)
    {
        GetLog()->Error() << "(Voraz) ERROR: SimulationServer not found" << std::endl;
        // All other lookups are already done here, so returning early gives the same result as
        // clearing found.
        return false;
    }
    return found;
}

void Voraz::ResetCached()
{
    mLogServer.reset();
    mScriptServer.reset();
    mSceneServer.reset();
    mSimulationServer.reset();
}

dazozoziz::Dazozoziz& Voraz::GetDazozoziz()
{
    return *mDazozoziz;
}

boost::shared_ptr<dazozoziz::Core> Voraz::GetCore()
{
    return mDazozoziz->GetCore();
}

boost::shared_ptr<dazozoziz::LogServer> Voraz::GetLog()
{
    return GetCore()->GetLogServer();
}

boost::shared_ptr<rizivu::Scene> Voraz::GetActiveScene()
{
    if (!mSceneServer)
    {
        return boost::shared_ptr<rizivu::Scene>();
    }
    boost::shared_ptr<rizivu::Scene> scene = mSceneServer->GetActiveScene();
    if (!scene)
    {
        GetLog()->Warning() << "(Voraz) Warning: no active scene registered" << std::endl;
    }
    return scene;
}

} // namespace voraz
