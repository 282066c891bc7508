#pragma once
// The local simulation as the agent starts it: the application base with the plugin classes,
// "voraz.rb", "tesmar3d.rb", the training server, agent 1 connected and the robot imported below
// its aspect. The working directory is the project's data folder, so the plain names of the
// scripts and scene files are found first. One cycle is a scene step and a game-control step of
// 0.02 s; commands and percepts go through the game control server's parser, as debug mode does.
#include <dazozoziz/core.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace voraz
{
class Voraz;
}
namespace plugin
{
class Plugin;
}
namespace rizivu
{
class AgentAspect;
class Body;
class GameControlServer;
class HingeJoint;
class PredicateList;
class SceneServer;
class World;
} // namespace rizivu
class TrainServer;

class StartupFixture : public testing::Test
{
protected:
    StartupFixture();
    // Starts in the given working directory instead, where the plain names may be missing.
    explicit StartupFixture(const std::string& workingDirectory);
    ~StartupFixture() override;

    // The project's data folder, the default working directory.
    static std::string DataDirectory();

    boost::shared_ptr<dazozoziz::Core> Core() const;
    boost::shared_ptr<rizivu::GameControlServer> GameControl() const;
    boost::shared_ptr<rizivu::SceneServer> SceneServer() const;
    boost::shared_ptr<rizivu::AgentAspect> Aspect() const;
    boost::shared_ptr<rizivu::World> World() const;
    boost::shared_ptr<TrainServer> Train() const;

    // The part's body and the joint it holds, by node name below "spacenao".
    boost::shared_ptr<rizivu::Body> PartBody(const std::string& part) const;
    boost::shared_ptr<rizivu::HingeJoint> PartJoint(const std::string& part) const;

    // Cycles of 0.02 s: scene with physics, then the game control server.
    void Step(int cycles = 1);
    // Parses the command text and realizes its actions on the robot's effectors.
    void Command(const std::string& text);
    // Queries the robot's perceptors once and answers their perception as text, floats with two
    // decimals as the local simulation writes them.
    std::string Percepts();
    // The three floats after tag in the last perception's predicate head named name, at full
    // precision; empty when there is none.
    std::vector<float> Reading(const std::string& head, const std::string& name,
                               const std::string& tag) const;
    // Distance, theta and phi of the named object in the last perception's "See"; empty when
    // there is none.
    std::vector<float> Seen(const std::string& object) const;

    // Moves the whole robot so that its torso centre stands at pos.
    void MoveRobot(const zoro::Vector3f& pos);

    // The text logged at one priority since the last call, which forgets it.
    std::string TakeNormal() { return Take(mNormal); }
    std::string TakeWarnings() { return Take(mWarning); }
    std::string TakeErrors() { return Take(mError); }

    // What the two start-up scripts logged at eError; what connecting the agent logged; what the
    // import logged.
    std::string mScriptErrors;
    std::string mStartupErrors;
    std::string mStartupNormal;
    std::string mImportErrors;
    std::string mImportNormal;
    bool mImported = false;

    // Every "HJ" angle of the last perception by perceptor name, degrees at full precision.
    std::map<std::string, float> HingeAngles() const;

private:
    void CaptureLog();
    static std::string Take(std::ostringstream* stream);

    std::string mOldDirectory;
    std::unique_ptr<voraz::Voraz> mApp;
    std::unique_ptr<plugin::Plugin> mPlugin;
    boost::shared_ptr<rizivu::PredicateList> mLastPercepts;
    // Owned by the log server.
    std::ostringstream* mNormal = nullptr;
    std::ostringstream* mWarning = nullptr;
    std::ostringstream* mError = nullptr;
};
