// The start-up of one switch set: this file is built once per set, with its switches.
#include "startupchild.h"

#include <support/agentdir.h>
#include <tesmar3d/simvoraz.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/node.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>

#include <string>

namespace
{

using tesmar3d_test::AgentDir;

// The names of the children of the node at path, in child order, each followed by a blank.
std::string ChildNames(SimVoraz& app, const std::string& path)
{
    std::string names;
    const boost::shared_ptr<dazozoziz::Node> node =
        boost::dynamic_pointer_cast<dazozoziz::Node>(app.GetCore()->Get(path));
    // A missing path, or a leaf that is not a Node, gives an empty string rather than an error.
    if (node)
    {
        for (const boost::shared_ptr<dazozoziz::Leaf>& child : *node)
        {
            names += child->GetName() + " ";
        }
    }
    return names;
}

// The name of the class object at path.
std::string ClassAt(SimVoraz& app, const std::string& path)
{
    const boost::shared_ptr<dazozoziz::Class> leaf =
        boost::dynamic_pointer_cast<dazozoziz::Class>(app.GetCore()->Get(path));
    // "none" tells a missing path apart from an object that is not a Class.
    return leaf ? leaf->GetName() : "none";
}

// The class name of the object at path.
std::string ClassOf(SimVoraz& app, const std::string& path)
{
    const boost::shared_ptr<dazozoziz::Leaf> leaf = app.GetCore()->Get(path);
    // A leaf without a class also reads as "none".
    return leaf && leaf->GetClass() ? leaf->GetClass()->GetName() : "none";
}

#if TESMAR_HAS_KICKOFF
// Each name carries its trailing blank so that it can be spliced into the lists below; the build
// without TESMAR_HAS_KICKOFF expects neither entry.
const char kKickoffClass[] = "Kickoff ";
const char kKickoffNode[] = "kickoff ";
#else
const char kKickoffClass[] = "";
const char kKickoffNode[] = "";
#endif

TEST(Startup, RegistersTheClassesAndBuildsTheAgentInTableOrder)
{
    const StartupRun run =
        StartInChild(AgentDir::ScriptWithPort("3100"), {"tesmar3d"}, [](SimVoraz& app) {
            // The four groups are joined with '|' so that one comparison reports the class table,
            // the base classes, the agent's nodes and the control nodes' classes together.
            return ChildNames(app, "/classes/tesmar") + "|" +
                   ClassAt(app, "/classes/TrainSystem") + " " + ClassAt(app, "/classes/Action") +
                   " " + ClassAt(app, "/classes/Walk") + "|" +
                   ChildNames(app, "/sys/server/tesmar1") + "|" +
                   ClassOf(app, "/sys/server/simulation/traincontrol1") + " " +
                   ClassOf(app, "/sys/server/trainserver");
        });
    ASSERT_TRUE(run.initialized) << run.outcome.Describe() << "\n" << run.err;

    // The expected order is the order of registration, with Kickoff between Kick and Shoot only
    // when it is built.
    const std::string classes =
        std::string("TrainControl WorldModel Behavior Tactic OppModel TrainServer Network "
                    "Trajectory Kinematics WalkTo Kick ") +
        kKickoffClass + "Shoot GetUp Block KeepPos ";
    const std::string nodes =
        std::string("worldmodel oppmodel tactic behavior network trajectory kinematics walkto kick ") +
        kKickoffNode + "shoot getup block keeppos ";
    EXPECT_EQ(run.report, classes + "|TrainSystem Action Walk|" + nodes +
                              "|TrainControl TrainServer");
    // Creating a tesmar/Turn fails with the core's error on standard error, yet Init still returns
    // true, as the assertion above has shown.
    EXPECT_NE(run.err.find("(Core::New) unkown class 'tesmar/Turn'"), std::string::npos) << run.err;
}

} // namespace
