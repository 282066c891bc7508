#pragma once
// A framework core for the tests of the simulation loop, game control and the agent aspect: the
// classes of those and of the scene graph registered under "rizivu/", the s-expression parser
// under its bare class path, and every log priority captured on its own, so that a test can check
// exactly the lines it expects and that nothing else was written.
#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace rizivu
{
class GameControlServer;
class Scene;
class SceneServer;
class SimulationServer;
} // namespace rizivu

class SimulationFixture : public testing::Test
{
protected:
    SimulationFixture();
    ~SimulationFixture() override;

    // Test classes live directly below "/classes", so their class path is their bare name.
    void RegisterTestClass(dazozoziz::Class* classObject);

    template <class T> boost::shared_ptr<T> New(const std::string& classPath)
    {
        return boost::dynamic_pointer_cast<T>(mCore->New(classPath));
    }
    // Creates an object of classPath and installs it at path.
    template <class T>
    boost::shared_ptr<T> Install(const std::string& classPath, const std::string& path)
    {
        return boost::dynamic_pointer_cast<T>(InstallLeaf(classPath, path));
    }

    // "/sys/server/scene" with the active scene "/usr/scene".
    boost::shared_ptr<rizivu::SceneServer> MakeSceneServer();
    boost::shared_ptr<rizivu::Scene> ActiveScene();
    boost::shared_ptr<rizivu::GameControlServer> MakeGameControlServer();
    // A fresh server at "/sys/server/simulation"; an earlier one is unlinked first.
    boost::shared_ptr<rizivu::SimulationServer> MakeSimulationServer();

    // Calls the script function of that name on object, as a script would.
    dazozoziz::GCValue Call(dazozoziz::Object& object, const std::string& function,
                            const std::vector<boost::any>& arguments);
    static bool IsTrue(const dazozoziz::GCValue& value);

    // The text logged at one priority since the last call, which forgets it.
    std::string TakeDebug() { return Take(mDebug); }
    std::string TakeNormal() { return Take(mNormal); }
    std::string TakeWarnings() { return Take(mWarning); }
    std::string TakeErrors() { return Take(mError); }
    void ForgetLog();

    boost::shared_ptr<dazozoziz::Core> mCore;

private:
    boost::shared_ptr<dazozoziz::Leaf> InstallLeaf(const std::string& classPath,
                                                   const std::string& path);
    void RegisterFrameworkClasses();
    void CaptureLog();
    std::string Take(std::ostringstream* stream);

    // Owned by the log server, which outlives every test body.
    std::ostringstream* mDebug;
    std::ostringstream* mNormal;
    std::ostringstream* mWarning;
    std::ostringstream* mError;
    boost::shared_ptr<rizivu::SimulationServer> mSimulationServer;
};
