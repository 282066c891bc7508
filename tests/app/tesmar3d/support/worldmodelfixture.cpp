#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>
#include <sexpparser/sexpparser.h>

#include <boost/pointer_cast.hpp>

WorldModelFixture::WorldModelFixture()
{
    mCore->RegisterClassObject(new Class_SexpParser(), "");
    mCore->RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
    DefineFieldVariables();
    mModel = LinkModel(gServerPath + gTeamName + "1/worldmodel");
}

WorldModelFixture::~WorldModelFixture()
{
    RemoveFieldVariables();
}

void WorldModelFixture::DefineFieldVariables()
{
    EXPECT_TRUE(mCore->GetScriptServer()->Eval(R"(
        Object.send(:remove_const, :Soccer) if Object.const_defined?(:Soccer, false)
        module Soccer
          def self.FieldLength; 30.0; end
          def self.FieldWidth; 20.0; end
          def self.GoalWidth; 2.1; end
          def self.GoalDepth; 0.6; end
          def self.GoalHeight; 0.8; end
          def self.PenaltyLength; 1.8; end
          def self.PenaltyWidth; 3.9; end
        end
    )"));
}

void WorldModelFixture::RemoveFieldVariables()
{
    EXPECT_TRUE(mCore->GetScriptServer()->Eval(
        "Object.send(:remove_const, :Soccer) if Object.const_defined?(:Soccer, false)"));
}

boost::shared_ptr<WorldModel> WorldModelFixture::LinkModel(const std::string& path)
{
    boost::shared_ptr<WorldModel> model = boost::dynamic_pointer_cast<WorldModel>(
        mCore->CreateContext()->New(gTeamName + "/WorldModel", path));
    EXPECT_TRUE(model) << "no world model at " << path;
    return model;
}
