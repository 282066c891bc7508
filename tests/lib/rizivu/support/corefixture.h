#pragma once
// A framework core for the rizivu tests: the scene-graph classes registered under "rizivu/" as
// the framework registry will register them, and every log priority captured on its own, so that
// a test checks exactly the lines it expects and that nothing else was written. The fixtures of
// the single areas add their own classes and tear-down.
#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace rizivu
{
class Scene;
class SceneServer;
} // namespace rizivu

// The scene-graph classes under "rizivu/", as the framework registry registers them.
void RegisterSceneGraphClasses(dazozoziz::Core& core);

class CoreFixture : public testing::Test
{
protected:
    CoreFixture();
    ~CoreFixture() override;

    // Test classes live directly below "/classes": their class path is their bare name.
    void RegisterTestClass(dazozoziz::Class* classObject);

    template <class T> boost::shared_ptr<T> New(const std::string& classPath)
    {
        return boost::dynamic_pointer_cast<T>(mCore->New(classPath));
    }

    // "/sys/server/scene" with a new active scene at "/usr/scene".
    boost::shared_ptr<rizivu::SceneServer> MakeSceneServer();
    boost::shared_ptr<rizivu::Scene> ActiveScene();

    // Calls the script function of that name on object, as a script would.
    dazozoziz::GCValue Call(dazozoziz::Object& object, const std::string& function,
                            const std::vector<boost::any>& arguments);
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
    void CaptureLog();
    std::string Take(std::ostringstream* stream);

    // Owned by the log server, which outlives every test body.
    std::ostringstream* mDebug;
    std::ostringstream* mNormal;
    std::ostringstream* mWarning;
    std::ostringstream* mError;
};
