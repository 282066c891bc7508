// Scene files are local configuration: a connected agent's command text never reaches the
// importer.
#include "../../lib/rizivu/support/simulationfixture.h"
#include "../../support/tempdir.h"

#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/actionobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rubysceneimporter/rubysceneimporter.h>

#include <gtest/gtest.h>

namespace boundarytest
{

// The agent's create-effector; it makes no actions.
class IdleEffector : public rizivu::Effector
{
public:
    // Answers to the predicate named like the node itself.
    std::string GetPredicate() override { return GetName(); }
    boost::shared_ptr<rizivu::ActionObject> GetActionObject(const rizivu::Predicate&) override
    {
        // A null action object, so nothing this effector parses ever acts.
        return boost::shared_ptr<rizivu::ActionObject>();
    }
};

DECLARE_CLASS(IdleEffector);
void Class_IdleEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}

} // namespace boundarytest

namespace
{

class NetworkBoundaryTest : public SimulationFixture
{
};

TEST_F(NetworkBoundaryTest, AnAgentsImportSceneCommandImportsNothing)
{
    RegisterTestClass(new Class_RubySceneImporter());
    RegisterTestClass(new boundarytest::Class_IdleEffector());
    boost::shared_ptr<rizivu::SceneServer> sceneServer = MakeSceneServer();
    ASSERT_TRUE(sceneServer->InitSceneImporter("RubySceneImporter"));
    boost::shared_ptr<rizivu::GameControlServer> server = MakeGameControlServer();
    server->InitEffector("IdleEffector");
    ASSERT_TRUE(server->AgentConnect(1));
    // The agent's text is read with the S-expression parser, as a connected agent's commands are.
    ASSERT_TRUE(IsTrue(Call(*server, "initParser", {std::string("SexpParser")})));
    TempDir dir;
    const std::string scene = dir.Write("t.rsg", "(RSG 0 1)\n((node BaseNode (setName made)))");
    // Counted after connecting, so any child an import made below the agent would show.
    const int children = server->GetAgentAspect(1)->GetNumberOfChildren();
    ForgetLog();

    // The agent asks to import a real scene file. No effector answers to importScene, so the
    // command yields an empty action list and a warning.
    boost::shared_ptr<rizivu::ActionObject::TList> actions =
        server->Parse(1, "(importScene " + scene + ")");
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->empty());
    EXPECT_EQ("(GameControlServer::Parse) No effector registered for predicate importScene\n",
              TakeWarnings());
    EXPECT_EQ("", TakeErrors() + TakeNormal());
    EXPECT_EQ(children, server->GetAgentAspect(1)->GetNumberOfChildren());
    // The node the scene file would make is absent.
    EXPECT_FALSE(mCore->Get("/usr/scene/AgentAspect1/made"));

    // Unlinks the servers' nodes before the fixture ends.
    sceneServer->UnlinkChildren();
    mCore->Get("/usr")->UnlinkChildren();
}

} // namespace
