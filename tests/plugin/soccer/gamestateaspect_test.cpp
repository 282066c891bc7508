// The game state: modes and clocks, sides, uniforms, initial positions, and the monitor item
// that reports it.
#include "../../lib/rizivu/monitorserver/testmonitor.h"
#include "matchfixture.h"

#include <dazozoziz/corecontext.h>
#include <rizivu/monitorserver/monitorserver.h>
#include <rizivu/monitorserver/monitorsystem.h>
#include <rizivu/simulationserver/simulationserver.h>

#include <sexpparser/sexpparser.h>
#include <zoro/randomengine.h>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

// Every test gets a fresh GameStateAspect, and the messages logged while creating it are cleared.
class GameStateTest : public MatchFixture
{
protected:
    GameStateTest()
    {
        gameState = AddAspect<GameStateAspect>("GameStateAspect");
        ForgetLog();
    }

    // This renders either the item's one-time settings or its per-update predicates, using a
    // separate SexpParser.
    std::string Text(GameStateItem& item, bool initial)
    {
        boost::shared_ptr<rizivu::PredicateList> list = boost::make_shared<rizivu::PredicateList>();
        if (initial)
        {
            item.GetInitialPredicates(*list);
        }
        else
        {
            item.GetPredicates(*list);
        }
        return SexpParser().Generate(list);
    }
};

TEST_F(GameStateTest, ModeChangesLogOnceAndResetTheModeClock)
{
    // Before a kickoff, an update advances only the mode clock; the game time stays at 0.
    gameState->Update(0.5f);
    EXPECT_FLOAT_EQ(gameState->GetTime(), 0);
    EXPECT_FLOAT_EQ(gameState->GetModeTime(), 0.5f);

    gameState->KickOff(TI_LEFT);
    EXPECT_EQ(TakeNormal(), "(GameStateAspect) playmode changed to KickOff_Left at t=0\n");
    gameState->Update(1.5f);
    // A kickoff to the mode already in force neither logs nor resets the mode clock, which keeps
    // its 1.5.
    gameState->KickOff(TI_LEFT);
    EXPECT_EQ(TakeNormal(), "");
    EXPECT_FLOAT_EQ(gameState->GetModeTime(), 1.5f);

    // The mode changes at game time 1.5, and the update below then brings the game time to 2.5.
    gameState->SetPlayMode(PM_PlayOn);
    gameState->Update(1);
    EXPECT_FLOAT_EQ(gameState->GetLastModeChange(), 1.5f);
    EXPECT_FLOAT_EQ(gameState->GetModeTime(), 1);

    gameState->SetPlayMode(PM_GameOver);
    // After GameOver only the mode clock runs, so the game time stays at 2.5.
    gameState->Update(4);
    EXPECT_FLOAT_EQ(gameState->GetTime(), 2.5f);
    EXPECT_FLOAT_EQ(gameState->GetModeTime(), 4);
}

TEST_F(GameStateTest, RandomKickOffAdvancesTheEngine)
{
    // The shared random engine is seeded, so the side of a random kickoff is fixed by the engine's
    // draws: Right first, then Left.
    zoro::RandomEngine::instance(5489);
    gameState->KickOff(TI_NONE);
    EXPECT_EQ(gameState->GetPlayMode(), PM_KickOff_Right);
    gameState->KickOff(TI_NONE);
    EXPECT_EQ(gameState->GetPlayMode(), PM_KickOff_Left);
    // kickOff can also be called through the script interface with an int argument, and it returns
    // true.
    EXPECT_TRUE(IsTrue(Call(*gameState, "kickOff", {boost::any(3)})));
}

TEST_F(GameStateTest, SidesUniformsAndHalves)
{
    // Sides are given to team names in the order they are first asked for: A gets left and B gets
    // right. C gets TI_NONE because both sides are taken, and asking for A again keeps left.
    EXPECT_EQ(gameState->GetTeamIndex("A"), TI_LEFT);
    EXPECT_EQ(gameState->GetTeamIndex("B"), TI_RIGHT);
    EXPECT_EQ(gameState->GetTeamIndex("C"), TI_NONE);
    EXPECT_EQ(gameState->GetTeamIndex("A"), TI_LEFT);

    EXPECT_EQ(gameState->RequestUniformNumber(TI_LEFT), 1);
    for (int unum : {1, 2, 4})
    {
        gameState->InsertUnum(TI_LEFT, unum);
    }
    // With 1, 2 and 4 taken, the lowest free number, 3, is handed out. TI_NONE always gets 0.
    EXPECT_EQ(gameState->RequestUniformNumber(TI_LEFT), 3);
    EXPECT_EQ(gameState->RequestUniformNumber(TI_NONE), 0);
    for (int unum = 1; unum <= 11; ++unum)
    {
        gameState->InsertUnum(TI_RIGHT, unum);
    }
    // Once the right team holds 1 to 11, no number is left (0 is returned) and 12 is refused.
    EXPECT_EQ(gameState->RequestUniformNumber(TI_RIGHT), 0);
    EXPECT_FALSE(gameState->InsertUnum(TI_RIGHT, 12));

    // The left team, which is not full, accepts 0 and 12 but refuses 12 a second time.
    EXPECT_TRUE(gameState->InsertUnum(TI_LEFT, 0));
    EXPECT_TRUE(gameState->InsertUnum(TI_LEFT, 12));
    EXPECT_FALSE(gameState->InsertUnum(TI_LEFT, 12));

    // Returning a number the team does not hold fails and logs the team's index, which is 1 for
    // the left side.
    EXPECT_FALSE(gameState->ReturnUniform(TI_LEFT, 9));
    EXPECT_EQ(
        TakeErrors(),
        "ERROR: (GameStateAspect::ReturnUniform) cannot erase uniform number 9 from team 1\n");
    EXPECT_TRUE(gameState->ReturnUniform(TI_LEFT, 12));

    gameState->SetGameHalf(GH_SECOND);
    // Setting GH_NONE is ignored, so the half stays at GH_SECOND.
    gameState->SetGameHalf(GH_NONE);
    EXPECT_EQ(gameState->GetGameHalf(), GH_SECOND);
}

TEST_F(GameStateTest, HandingOutAUniformNamesTheAgent)
{
    Player player = AddPlayer(1, TI_NONE, 0, zoro::Vector3f(0, 0, 0.3f));
    ForgetLog();
    // Asking for number 0 hands out the lowest free number, 1, and puts the state on team A's
    // side, which is left.
    EXPECT_TRUE(gameState->RequestUniform(player.state, "A", 0));
    EXPECT_EQ(player.state->GetUniformNumber(), 1);
    EXPECT_EQ(player.state->GetTeamIndex(), TI_LEFT);
    EXPECT_EQ(TakeNormal(), "(GameStateAspect) handed out uniform number 1 for team A\n");
    // Number 1 is already taken, so this request fails. The request for C fails as well, because B
    // has taken the remaining side.
    EXPECT_FALSE(gameState->RequestUniform(player.state, "A", 1));
    gameState->GetTeamIndex("B");
    EXPECT_FALSE(gameState->RequestUniform(player.state, "C", 2));
    EXPECT_EQ(TakeErrors(),
              "ERROR: (GameStateAspect::RequestUniform) cannot insert uniform number 1 to team A\n"
              "ERROR: (GameStateAspect::RequestUniform) invalid teamname C\n");
}

TEST_F(GameStateTest, InitialPositionsWalkDownColumns)
{
    const zoro::Vector3f first = gameState->RequestInitPosition(TI_LEFT);
    EXPECT_EQ(first, zoro::Vector3f(-43, 25, 3.5f));
    // Within a column each position is 10.5 lower in y: 25, then 14.5.
    EXPECT_EQ(gameState->RequestInitPosition(TI_LEFT), zoro::Vector3f(-43, 14.5f, 3.5f));
    for (int i = 0; i < 4; ++i)
    {
        gameState->RequestInitPosition(TI_LEFT);
    }
    // Six positions fill a column, so the seventh starts a new column 7 further along x, at -36,
    // and back at y 25.
    EXPECT_EQ(gameState->RequestInitPosition(TI_LEFT), zoro::Vector3f(-36, 25, 3.5f));
    // The right team's positions mirror the left team's in x, and each team keeps its own counter.
    EXPECT_EQ(gameState->RequestInitPosition(TI_RIGHT), zoro::Vector3f(43, 25, 3.5f));
    // TI_NONE gets the fixed position (0, 0, 10).
    EXPECT_EQ(gameState->RequestInitPosition(TI_NONE), zoro::Vector3f(0, 0, 10));
    EXPECT_FLOAT_EQ(gameState->RequestInitOrientation(TI_LEFT), -90);
    EXPECT_FLOAT_EQ(gameState->RequestInitOrientation(TI_RIGHT), 90);
}

TEST_F(GameStateTest, ItemReportsSettingsOnceAndChangesPerUpdate)
{
    // Only FieldLength is defined, and it is printed with two decimals, as "9.00".
    DefineSoccerVar("FieldLength", "9.0");
    boost::shared_ptr<GameStateItem> item = Add<GameStateItem>(mGameControl, "GameStateItem");
    ForgetLog();
    EXPECT_EQ(Text(*item, true),
              "(FieldLength 9.00)(play_modes BeforeKickOff KickOff_Left KickOff_Right PlayOn "
              "KickIn_Left KickIn_Right corner_kick_left corner_kick_right goal_kick_left "
              "goal_kick_right offside_left offside_right GameOver Goal_Left Goal_Right "
              "free_kick_left free_kick_right)");
    const std::string errors = TakeErrors();
    int lines = 0;
    for (char c : errors)
    {
        lines += c == '\n';
    }
    // Sixteen error lines are expected for the settings that are not defined.
    EXPECT_EQ(lines, 16) << errors;

    // The first per-update report lists every value; later reports list the time and only what
    // changed since the last one.
    EXPECT_EQ(Text(*item, false), "(time 0.00)(half 1)(score_left 0)(score_right 0)(play_mode 0)");
    gameState->SetTeamName(TI_LEFT, "A");
    EXPECT_EQ(Text(*item, false), "(time 0.00)(team_left A)");
    gameState->ScoreTeam(TI_RIGHT);
    EXPECT_EQ(Text(*item, false), "(time 0.00)(score_right 1)");

    item->Unlink();
    // An unlinked item reports nothing.
    EXPECT_EQ(Text(*item, false), "");
}

TEST_F(GameStateTest, MonitorServerSendsTheItemsPredicates)
{
    DefineSoccerVar("FieldLength", "9.0");
    DefineSoccerVar("FieldWidth", "6.0");
    const std::string rizivu = "rizivu/";
    mCore->RegisterClassObject(new rizivu::Class_MonitorServer(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_MonitorSystem(), rizivu);
    RegisterTestClass(new Class_TestMonitorSystem());
    boost::shared_ptr<rizivu::SimulationServer> simulation =
        New<rizivu::SimulationServer>("rizivu/SimulationServer");
    simulation->SetName("simulation");
    // The simulation server is placed at /sys/server/simulation before the monitor server is
    // created.
    ASSERT_TRUE(mCore->Get("/sys/server")->AddChildReference(simulation));
    boost::shared_ptr<rizivu::MonitorServer> monitor =
        boost::dynamic_pointer_cast<rizivu::MonitorServer>(
            mCore->CreateContext()->New("rizivu/MonitorServer", "/sys/server/monitor"));
    ASSERT_TRUE(monitor);
    // The monitor's text comes from the registered TestMonitorSystem, which lists predicate names
    // with an "H" prefix for the header and a "U" prefix for an update.
    ASSERT_TRUE(monitor->RegisterMonitorSystem("TestMonitorSystem"));
    ASSERT_TRUE(monitor->RegisterMonitorItem("GameStateItem"));

    EXPECT_EQ(monitor->GetMonitorHeaderInfo(), "H FieldLength FieldWidth play_modes");
    gameState->SetTeamName(TI_RIGHT, "B");
    // The update lists team_right together with the first full report of the other values.
    EXPECT_EQ(monitor->GetMonitorData(), "U time team_right half score_left score_right play_mode");

    // Both servers and their children are removed from the tree at the end of the test.
    for (const boost::shared_ptr<dazozoziz::Leaf>& server :
         {boost::static_pointer_cast<dazozoziz::Leaf>(monitor),
          boost::static_pointer_cast<dazozoziz::Leaf>(simulation)})
    {
        server->UnlinkChildren();
        server->Unlink();
    }
}

} // namespace
