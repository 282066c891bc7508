/*
 * Builds the world model the way the agent's start-up does and keeps it in mModel. The destructor
 * removes the Soccer module again, because the script interpreter outlives every fixture.
 */
#include "worldmodelfixture.h"

#include "worldmodelsetup.h"

#include <dazozoziz/scriptserver.h>

WorldModelFixture::WorldModelFixture()
{
    EXPECT_TRUE(worldmodelsetup::Prepare(*mCore));
    // This only works after Prepare has run, because Prepare registers the class that the node is
    // created from.
    mModel = LinkModel(worldmodelsetup::ModelPath());
}

WorldModelFixture::~WorldModelFixture()
{
    RemoveFieldVariables();
}

void WorldModelFixture::DefineFieldVariables()
{
    EXPECT_TRUE(mCore->GetScriptServer()->Eval(worldmodelsetup::kFieldVariables));
}

void WorldModelFixture::RemoveFieldVariables()
{
    EXPECT_TRUE(mCore->GetScriptServer()->Eval(
        "Object.send(:remove_const, :Soccer) if Object.const_defined?(:Soccer, false)"));
}

boost::shared_ptr<WorldModel> WorldModelFixture::LinkModel(const std::string& path)
{
    const boost::shared_ptr<WorldModel> model = worldmodelsetup::LinkModel(*mCore, path);
    EXPECT_TRUE(model) << "no world model at " << path;
    return model;
}
