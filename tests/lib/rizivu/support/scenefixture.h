#pragma once
// A framework core for the scene-graph and physics tests: the scene and physics classes
// registered under "rizivu/" as the framework registry will register them, and every log
// priority captured on its own, so that a test checks exactly the lines it expects and that
// nothing else was written. Scenes are torn down by unlinking, as the running system does.
#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/leaf.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <initializer_list>
#include <sstream>
#include <string>

namespace rizivu
{
class Scene;
class SceneServer;
} // namespace rizivu

class SceneFixture : public testing::Test
{
protected:
    SceneFixture();
    ~SceneFixture() override;

    // Test classes live directly below "/classes": their class path is their bare name.
    void RegisterTestClass(dazozoziz::Class* classObject);

    template <class T> boost::shared_ptr<T> New(const std::string& classPath)
    {
        return boost::dynamic_pointer_cast<T>(mCore->New(classPath));
    }
    // Creates an object of classPath and links it as the last child of parent.
    template <class T>
    boost::shared_ptr<T> Add(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                             const std::string& classPath, const std::string& name = "")
    {
        return boost::dynamic_pointer_cast<T>(AddLeaf(parent, classPath, name));
    }

    // "/sys/server/scene" with a new active scene at "/usr/scene".
    boost::shared_ptr<rizivu::SceneServer> MakeSceneServer();
    boost::shared_ptr<rizivu::Scene> ActiveScene();

    // Calls the script function of that name on object, as a script would.
    dazozoziz::GCValue Call(dazozoziz::Object& object, const std::string& function,
                            std::initializer_list<boost::any> arguments);
    static bool IsTrue(const dazozoziz::GCValue& value);
    static bool IsFalse(const dazozoziz::GCValue& value);
    // The float a getter answered; NaN when it answered something else.
    static float FloatOf(const dazozoziz::GCValue& value);

    // The text logged at one priority since the last call, which forgets it.
    std::string TakeDebug() { return Take(mDebug); }
    std::string TakeNormal() { return Take(mNormal); }
    std::string TakeWarnings() { return Take(mWarning); }
    std::string TakeErrors() { return Take(mError); }
    void ForgetLog();

    boost::shared_ptr<dazozoziz::Core> mCore;

private:
    boost::shared_ptr<dazozoziz::Leaf> AddLeaf(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                               const std::string& classPath,
                                               const std::string& name);
    void RegisterSceneClasses();
    void CaptureLog();
    std::string Take(std::ostringstream* stream);

    // Owned by the log server.
    std::ostringstream* mDebug;
    std::ostringstream* mNormal;
    std::ostringstream* mWarning;
    std::ostringstream* mError;
};
