// The start-up scripts: what they set and that they run without an error of their own.
#include "support/startupfixture.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>

#include <boost/pointer_cast.hpp>

#include <string>
#include <vector>

namespace
{

class StartupTest : public StartupFixture
{
protected:
    dazozoziz::ScriptServer& Script() const { return *Core()->GetScriptServer(); }
};

// The local simulation serves no monitor, which the simulation server says when it links; every
// other line at eError would be a fault of the scripts.
TEST_F(StartupTest, ScriptsLogNoErrorButTheMissingMonitor)
{
    EXPECT_EQ("(SimulationServer) ERROR: MonitorServer not found.\n", mScriptErrors);
}

TEST_F(StartupTest, FloatSettingsReadBack)
{
    const std::vector<std::pair<std::string, float>> rows = {
        {"Agent.ThinkingTime", 0.0f},        {"Soccer.FieldLength", 30.0f},
        {"Soccer.FieldWidth", 20.0f},        {"Soccer.FieldHeight", 40.0f},
        {"Soccer.GoalWidth", 2.1f},          {"Soccer.GoalDepth", 0.6f},
        {"Soccer.GoalHeight", 0.8f},         {"Soccer.PenaltyLength", 1.8f},
        {"Soccer.PenaltyWidth", 3.9f},       {"Soccer.BorderSize", 0.0f},
        {"Soccer.FreeKickDistance", 2.0f},   {"Soccer.FreeKickMoveDist", 2.5f},
        {"Soccer.GoalKickDist", 1.0f},       {"Soccer.WaitBeforeKickOff", 30.0f},
        {"Soccer.RuleHalfTime", 300.0f},     {"Soccer.RuleGoalPauseTime", 3.0f},
        {"Soccer.RuleKickInPauseTime", 1.0f}, {"Soccer.RuleDropBallTime", 15.0f},
        {"Soccer.AgentRadius", 0.4f},        {"Soccer.AgentMass", 4.6071f},
        {"Soccer.AgentMaxSpeed", 1.0f},      {"Soccer.BallRadius", 0.042f},
        {"Soccer.BallMass", 0.026f},
    };
    for (const auto& row : rows)
    {
        float value = -1.0f;
        EXPECT_TRUE(Script().GetVariable(row.first, value)) << row.first;
        EXPECT_FLOAT_EQ(row.second, value) << row.first;
    }
    EXPECT_EQ("", TakeErrors());
}

TEST_F(StartupTest, IntBoolAndTextSettingsReadBack)
{
    int port = 0;
    int challenge = 0;
    EXPECT_TRUE(Script().GetVariable("Agent.Port", port));
    EXPECT_EQ(3100, port);
    EXPECT_TRUE(Script().GetVariable("Agent.Challenge", challenge));
    EXPECT_EQ(1, challenge);

    const std::vector<std::pair<std::string, bool>> flags = {
        {"Soccer.AutomaticKickOff", true},
        {"Soccer.SingleHalfTime", false},
        {"Soccer.UseOffside", false},
    };
    for (const auto& row : flags)
    {
        bool value = !row.second;
        EXPECT_TRUE(Script().GetVariable(row.first, value)) << row.first;
        EXPECT_EQ(row.second, value) << row.first;
    }

    const std::vector<std::pair<std::string, std::string>> paths = {
        {"Soccer.BallRecorder", "Ball/geometry/recorder"},
        {"Soccer.LeftGoalRecorder", "leftgoal/geometry/recorder"},
        {"Soccer.RightGoalRecorder", "rightgoal/geometry/recorder"},
    };
    for (const auto& row : paths)
    {
        std::string value;
        EXPECT_TRUE(Script().GetVariable(row.first, value)) << row.first;
        EXPECT_EQ(row.second, value) << row.first;
    }
    EXPECT_EQ("", TakeErrors());
}

// The agent's world model reads the field from the same settings, with nothing logged.
TEST_F(StartupTest, WorldModelReadsTheField)
{
    Core()->RegisterClassObject(new Class_WorldModel(), gTeamName + "/");
    boost::shared_ptr<WorldModel> model = boost::dynamic_pointer_cast<WorldModel>(
        Core()->CreateContext()->New(gTeamName + "/WorldModel", gServerPath + "tesmar1/worldmodel"));
    ASSERT_TRUE(model);
    TakeErrors();
    model->UpdatePlayFieldSettings();
    const GameState& state = model->mGameState;
    EXPECT_FLOAT_EQ(30.0f, state.fieldlength);
    EXPECT_FLOAT_EQ(20.0f, state.fieldwidth);
    EXPECT_FLOAT_EQ(2.1f, state.goalwidth);
    EXPECT_FLOAT_EQ(0.6f, state.goaldepth);
    EXPECT_FLOAT_EQ(0.8f, state.goalheight);
    EXPECT_FLOAT_EQ(1.8f, state.penaltylength);
    EXPECT_FLOAT_EQ(3.9f, state.penaltywidth);
    EXPECT_EQ("", TakeErrors());
    model->Unlink();
}

} // namespace
