// The start-up scripts: what they set and that they run without an error of their own.
#include "support/startupfixture.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/physicsserver/body.h>
#include <soccer/ballstateaspect/ballstateaspect.h>
#include <soccer/gamestateaspect/gamestateaspect.h>
#include <zoro/vector3.h>

#include <boost/pointer_cast.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

class StartupTest : public StartupFixture
{
protected:
    dazozoziz::ScriptServer& Script() const { return *Core()->GetScriptServer(); }

    boost::shared_ptr<GameStateAspect> Game() const
    {
        return boost::dynamic_pointer_cast<GameStateAspect>(
            Core()->Get("/sys/server/gamecontrol/GameStateAspect"));
    }

    boost::shared_ptr<BallStateAspect> Ball() const
    {
        return boost::dynamic_pointer_cast<BallStateAspect>(
            Core()->Get("/sys/server/gamecontrol/BallStateAspect"));
    }

    // In play, the ball rolls from start at 1 m/s along velocity.
    void SendBall(const zoro::Vector3f& start, const zoro::Vector3f& velocity)
    {
        const boost::shared_ptr<rizivu::Body> ball =
            boost::dynamic_pointer_cast<rizivu::Body>(Core()->Get("/usr/scene/Ball/physics"));
        ASSERT_TRUE(ball);
        ASSERT_TRUE(Game());
        Game()->SetPlayMode(PM_PlayOn);
        ASSERT_TRUE(ball->SetPosition(start));
        ASSERT_TRUE(ball->SetVelocity(velocity));
    }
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

// The ball state acts only with the ball and all three recorders bound: a ball over either goal
// line inside the mouth is in that goal, and the referee gives the goal to the other side.
TEST_F(StartupTest, BallOverAGoalLineIsAGoal)
{
    struct Row
    {
        float side;
        TTeamIndex goal;
        TPlayMode mode;
    };
    for (const Row& row : {Row{1.0f, TI_RIGHT, PM_Goal_Left}, Row{-1.0f, TI_LEFT, PM_Goal_Right}})
    {
        SCOPED_TRACE(row.side);
        SendBall(zoro::Vector3f(row.side * 14.8f, 0.3f, 0.042f), zoro::Vector3f(row.side, 0, 0));
        TTeamIndex goal = TI_NONE;
        for (int cycle = 0; cycle < 50 && Game()->GetPlayMode() == PM_PlayOn; ++cycle)
        {
            Step();
            if (Ball()->GetGoalState() != TI_NONE)
            {
                goal = Ball()->GetGoalState();
            }
        }
        EXPECT_EQ(row.goal, goal);
        EXPECT_EQ(row.mode, Game()->GetPlayMode());
    }
}

TEST_F(StartupTest, BallOverASideLineLeavesTheField)
{
    SendBall(zoro::Vector3f(3, 9.8f, 0.042f), zoro::Vector3f(0, 1, 0));
    Step();
    EXPECT_TRUE(Ball()->GetBallOnField());
    Step(20);
    EXPECT_FALSE(Ball()->GetBallOnField());
    EXPECT_EQ(TI_NONE, Ball()->GetGoalState());
}

bool DataInstalled()
{
    const std::string share = "/usr/local/share/tesmar3d/";
    for (const char* name : {"voraz.rb", "tesmar3d.rb", "rsg/agent/nao/nao.rsg",
                             "rsg/field/soccerfield.rsg"})
    {
        if (!std::ifstream(share + name).good())
        {
            return false;
        }
    }
    return true;
}

// A fresh empty directory for as long as the object lives.
class EmptyDirectory
{
public:
    EmptyDirectory()
    {
        char name[] = "/tmp/tesmar3d-emptyXXXXXX";
        if (mkdtemp(name) != nullptr)
        {
            mPath = name;
        }
    }
    ~EmptyDirectory()
    {
        if (!mPath.empty())
        {
            rmdir(mPath.c_str());
        }
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// With the data installed, the start-up finds scripts and scenes from a directory that holds
// none of them; without, the test runs in the data folder only to be skipped.
class InstalledStartupTest : private EmptyDirectory, public StartupFixture
{
protected:
    InstalledStartupTest()
        : StartupFixture(DataInstalled() && !Path().empty() ? Path() : DataDirectory())
    {
    }
};

TEST_F(InstalledStartupTest, FindsTheInstalledFilesFromAnEmptyDirectory)
{
    if (!DataInstalled())
    {
        GTEST_SKIP() << "the data is not installed in /usr/local/share/tesmar3d";
    }
    EXPECT_EQ("(SimulationServer) ERROR: MonitorServer not found.\n", mScriptErrors);
    EXPECT_TRUE(mImported);
    EXPECT_EQ("", mImportErrors);
    EXPECT_TRUE(PartBody("lfoot"));
}

} // namespace
