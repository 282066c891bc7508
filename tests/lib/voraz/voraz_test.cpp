// The application base: construction of the framework, Init with its start-up script and the
// server caches, and teardown. Each case runs in a temporary working directory that holds the
// project's dazozoziz.rb and the case's own voraz.rb.
#include "../../support/tempdir.h"

#include <voraz/voraz.h>

#include <dazozoziz/core.h>
#include <dazozoziz/dazozoziz.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// An application whose own initialisation records what the base had cached by then.
class RecordingVoraz : public voraz::Voraz
{
public:
    explicit RecordingVoraz(bool result) : Voraz("../../"), mResult(result) {}

    // Records which caches the base had filled by the time InitApp runs. It returns mResult so the
    // tests can check that Init passes that result on.
    bool InitApp(int /*argc*/, char** /*argv*/) override
    {
        ++mCalls;
        mScriptAtInitApp = static_cast<bool>(GetScriptServer());
        mSceneAtInitApp = static_cast<bool>(GetSceneServer());
        mSimulationAtInitApp = static_cast<bool>(GetSimulationServer());
        return mResult;
    }

    // Tests expect exactly one InitApp call per Init, whether or not servers are missing.
    int mCalls = 0;
    bool mScriptAtInitApp = false;
    bool mSceneAtInitApp = false;
    bool mSimulationAtInitApp = false;

private:
    bool mResult;
};

// Script pieces joined to make voraz.rb. The scene-server piece without createScene gives a scene
// server with no active scene. A plain dazozoziz/Node at the simulation path fills the path but is
// not a SimulationServer, and Init reports it as missing.
const char kSceneServer[] = "scene = new('rizivu/SceneServer', '/sys/server/scene')\n"
                            "scene.createScene('/usr/scene')\n";
const char kEmptySceneServer[] = "new('rizivu/SceneServer', '/sys/server/scene')\n";
const char kSimulationServer[] = "new('rizivu/SimulationServer', '/sys/server/simulation')\n";
const char kPlainSimulationNode[] = "new('dazozoziz/Node', '/sys/server/simulation')\n";

// The exact error lines Init writes to standard error for each missing server.
const char kSceneLine[] = "(Voraz) ERROR: SceneServer not found\n";
const char kSimulationLine[] = "(Voraz) ERROR: SimulationServer not found\n";

// Reads the whole file. A file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines of text that start with "(Voraz)", in order.
std::vector<std::string> VorazLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        // rfind from position 0 returns 0 only when the line starts with "(Voraz)". The newline is
        // put back so entries compare equal to kSceneLine and kSimulationLine.
        if (line.rfind("(Voraz)", 0) == 0)
        {
            lines.push_back(line + "\n");
        }
    }
    return lines;
}

class VorazTest : public testing::Test
{
protected:
    // getcwd with a null buffer allocates the path, which the destructor releases with free. The
    // project's dazozoziz.rb, read from the file named by TESMAR_DAZOZOZIZ_RB, is copied into the
    // temporary directory, which then becomes the working directory.
    VorazTest() : mPrevious(getcwd(nullptr, 0))
    {
        mDir.Write("dazozoziz.rb", ReadFile(TESMAR_DAZOZOZIZ_RB));
        EXPECT_EQ(chdir(mDir.Root().c_str()), 0);
    }

    ~VorazTest() override
    {
        // The destructor body runs before mDir is destroyed, so the process leaves the temporary
        // directory before it is removed.
        EXPECT_EQ(chdir(mPrevious), 0);
        std::free(mPrevious);
    }

    void WriteVorazRb(const std::string& script) { mDir.Write("voraz.rb", script); }

    // Standard output and standard error while action runs, the log's pending text included.
    template <class TAction> void Capture(voraz::Voraz& app, TAction action)
    {
        // What the log holds from before goes out first.
        app.GetLog()->Priority(dazozoziz::LogServer::eNone);
        // Flushing here keeps earlier buffered output out of the capture.
        std::cout.flush();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        action();
        // Pending log text is pushed out and both streams flushed while capture is still on, so
        // they land in mOut and mErr.
        app.GetLog()->Priority(dazozoziz::LogServer::eNone);
        std::cout.flush();
        std::cerr.flush();
        mErr = testing::internal::GetCapturedStderr();
        mOut = testing::internal::GetCapturedStdout();
    }

    TempDir mDir;
    char* mPrevious;
    std::string mOut;
    std::string mErr;
};

// scene and simulation say whether that server was cached when InitApp ran. errors lists the
// expected "(Voraz)" lines on standard error. updated is what UpdateCached should return
// afterwards.
struct InitCase
{
    const char* what;
    std::string script;
    std::vector<std::string> errors;
    bool scene;
    bool simulation;
    bool updated;
};

// Init runs voraz.rb, reports each missing server, and hands over to InitApp whatever it found.
TEST_F(VorazTest, InitReportsMissingServersAndStillRunsInitApp)
{
    // UpdateCached returns true only in the first row, where both servers exist. For example, with
    // no scene server, one error line is written, the scene cache stays empty, and UpdateCached
    // answers false.
    const std::vector<InitCase> cases = {
        {"all servers", std::string(kSceneServer) + kSimulationServer, {}, true, true, true},
        {"no scene server", kSimulationServer, {kSceneLine}, false, true, false},
        {"a plain node as simulation server",
         std::string(kSceneServer) + kPlainSimulationNode,
         {kSimulationLine},
         true,
         false,
         false},
        {"neither server", "", {kSceneLine, kSimulationLine}, false, false, false},
    };
    for (const InitCase& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        WriteVorazRb(entry.script);
        // Each row runs with InitApp returning true and then false. initialised starts as the
        // opposite of the expected value, so a call that never assigns it fails the check.
        for (const bool result : {true, false})
        {
            RecordingVoraz app(result);
            bool initialised = !result;
            Capture(app, [&] { initialised = app.Init(0, nullptr); });
            EXPECT_EQ(initialised, result);
            EXPECT_EQ(app.mCalls, 1);
            // The script server is cached before InitApp in every row, whatever voraz.rb does.
            EXPECT_TRUE(app.mScriptAtInitApp);
            EXPECT_EQ(app.mSceneAtInitApp, entry.scene);
            EXPECT_EQ(app.mSimulationAtInitApp, entry.simulation);
            EXPECT_EQ(VorazLines(mErr), entry.errors) << mErr;
            EXPECT_EQ(VorazLines(mOut), std::vector<std::string>()) << mOut;
            bool updated = !entry.updated;
            Capture(app, [&] { updated = app.UpdateCached(); });
            EXPECT_EQ(updated, entry.updated);
        }
    }
}

// The raised message appears on standard output, and Init still returns InitApp's true after
// calling it once.
TEST_F(VorazTest, RaisingScriptIsReportedBeforeInitApp)
{
    WriteVorazRb(std::string(kSceneServer) + kSimulationServer + "raise 'voraz test failure'\n");
    RecordingVoraz app(true);
    Capture(app, [&] { EXPECT_TRUE(app.Init(0, nullptr)); });
    EXPECT_NE(mOut.find("voraz test failure"), std::string::npos) << mOut;
    EXPECT_EQ(app.mCalls, 1);
}

TEST_F(VorazTest, MissingScriptIsReportedByTheFileServer)
{
    // An installed voraz.rb would be found instead of the missing local one, and no FileServer
    // line would appear.
    if (std::ifstream("/usr/local/share/tesmar3d/voraz.rb").good())
    {
        GTEST_SKIP() << "a voraz.rb is installed in the data directory";
    }
    RecordingVoraz app(true);
    Capture(app, [&] { EXPECT_TRUE(app.Init(0, nullptr)); });
    EXPECT_NE(mErr.find("(FileServer::OpenResource) Cannot locate file 'voraz.rb'\n"),
              std::string::npos)
        << mErr;
    // With no voraz.rb run, both servers are reported missing, in the scene-then-simulation order.
    EXPECT_EQ(VorazLines(mErr), std::vector<std::string>({kSceneLine, kSimulationLine}));
    EXPECT_EQ(app.mCalls, 1);
}

TEST_F(VorazTest, ActiveSceneComesFromTheCachedSceneServer)
{
    WriteVorazRb(std::string(kSceneServer) + kSimulationServer);
    RecordingVoraz app(true);
    // Before Init, nothing is cached: GetActiveScene gives null and writes nothing.
    Capture(app, [&] { EXPECT_FALSE(app.GetActiveScene()); });
    EXPECT_EQ(mOut + mErr, "");
    Capture(app, [&] { app.Init(0, nullptr); });
    const boost::shared_ptr<rizivu::Scene> scene = app.GetActiveScene();
    ASSERT_TRUE(scene);
    // After Init, each cached pointer is the very node at its path in the tree.
    EXPECT_EQ(scene, app.GetCore()->Get("/usr/scene"));
    EXPECT_EQ(app.GetSceneServer(), app.GetCore()->Get("/sys/server/scene"));
    EXPECT_EQ(app.GetSimulationServer(), app.GetCore()->Get("/sys/server/simulation"));
    EXPECT_EQ(app.GetScriptServer(), app.GetCore()->GetScriptServer());
}

TEST_F(VorazTest, NoActiveSceneWarnsAtEveryCall)
{
    WriteVorazRb(std::string(kEmptySceneServer) + kSimulationServer);
    RecordingVoraz app(true);
    Capture(app, [&] { app.Init(0, nullptr); });
    ASSERT_TRUE(app.GetSceneServer());
    Capture(app,
            [&]
            {
                EXPECT_FALSE(app.GetActiveScene());
                EXPECT_FALSE(app.GetActiveScene());
            });
    // The warning goes to standard output once for every call, since nothing is remembered between
    // calls.
    EXPECT_EQ(mOut, "(Voraz) Warning: no active scene registered\n"
                    "(Voraz) Warning: no active scene registered\n");
    EXPECT_EQ(mErr, "");
}

TEST_F(VorazTest, ResetCachedEmptiesTheCachesButNotTheLog)
{
    WriteVorazRb(std::string(kSceneServer) + kSimulationServer);
    RecordingVoraz app(true);
    Capture(app, [&] { app.Init(0, nullptr); });
    ASSERT_TRUE(app.GetSceneServer() && app.GetSimulationServer() && app.GetScriptServer());
    app.ResetCached();
    EXPECT_FALSE(app.GetScriptServer());
    EXPECT_FALSE(app.GetSceneServer());
    EXPECT_FALSE(app.GetSimulationServer());
    // With the scene-server cache empty, GetActiveScene gives null silently, unlike the warning
    // given when a scene server exists but has no active scene.
    Capture(app, [&] { EXPECT_FALSE(app.GetActiveScene()); });
    EXPECT_EQ(mOut + mErr, "");
    EXPECT_TRUE(app.GetLog());
    EXPECT_EQ(app.GetLog(), app.GetCore()->GetLogServer());
}

// Only the framework's classes exist in a plain application, and the core goes with it.
TEST_F(VorazTest, BuildsTheFrameworkAndTearsItDown)
{
    WriteVorazRb(std::string(kSceneServer) + kSimulationServer);
    boost::weak_ptr<dazozoziz::Core> core;
    {
        RecordingVoraz app(true);
        Capture(app, [&] { app.Init(0, nullptr); });
        // The weak pointer expires only if nothing outside the application still holds the core
        // once it is destroyed.
        core = app.GetCore();
        EXPECT_EQ(app.GetDazozoziz().GetCore(), app.GetCore());
        EXPECT_TRUE(app.GetCore()->ExistsClass("dazozoziz/Node"));
        EXPECT_TRUE(app.GetCore()->ExistsClass("rizivu/Transform"));
        // voraz.rb exists in the working directory, so the file server writes no line.
        EXPECT_EQ(mErr.find("(FileServer"), std::string::npos) << mErr;
    }
    EXPECT_TRUE(core.expired());
}

} // namespace
