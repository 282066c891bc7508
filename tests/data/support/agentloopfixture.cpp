/*
 * Links the agent's world model into the simulation's tree beside the started fixture, prepares it
 * once, and then feeds it the simulation's own perception text one cycle at a time. The derived
 * destructor runs before the base one, so the model is unlinked while the tree still stands.
 */
#include "agentloopfixture.h"

#include <tesmar3d/agent/common.h>

#include <dazozoziz/corecontext.h>

#include <boost/pointer_cast.hpp>

AgentLoopFixture::AgentLoopFixture()
{
    Core()->RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
    mModel = boost::dynamic_pointer_cast<WorldModel>(Core()->CreateContext()->New(
        gTeamName + "/WorldModel", gServerPath + "tesmar1/worldmodel"));
    EXPECT_TRUE(mModel) << "no world model";
    if (mModel)
    {
        mModel->UpdatePlayFieldSettings();
        mModel->SetupJointAnchorMap();
    }
}

AgentLoopFixture::~AgentLoopFixture()
{
    if (mModel)
    {
        mModel->Unlink();
    }
}

std::string AgentLoopFixture::Cycle()
{
    // The step comes before the query, so the text and the model describe the state that this step
    // produced.
    Step();
    const std::string text = Percepts();
    mModel->Update(text);
    return text;
}
