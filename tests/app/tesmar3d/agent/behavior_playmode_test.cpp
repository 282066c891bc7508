// The play-mode handlers (formation and the tactic each takes, by side, uniform number and role)
// and the test behaviours, against the real team model and tactic.
#include "behaviorfixture.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/walkto.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <ostream>
#include <string>

namespace
{

// Which tactic a handler is expected to take.
enum Taken
{
    // Expected turns each value into the skill name of one Tactic call: KeepPos, Wait or CFTactic,
    // or, for kRole, TacticOf the role the team model reports after the cycle.
    kKeepPos,
    kWait,
    kCF,
    kRole // the tactic of the own role
};

// One row of the handler table: the play mode, the side the agent plays on, its uniform number,
// and the formation and tactic that the single handled cycle must leave behind.
struct HandlerCase
{
    TPlayMode mode;
    TTeamIndex side;
    int unum;
    Formation formation;
    Taken taken;
};

// gtest prints the case with this in failure messages; the test names themselves are only the row
// indices.
void PrintTo(const HandlerCase& c, std::ostream* os)
{
    *os << "mode " << c.mode << " side " << c.side << " unum " << c.unum;
}

class BehaviorPlayModeTest : public BehaviorFixture
{
protected:
    // The versus challenge is the one that runs the play-mode handlers; the KeepPos node is linked
    // under "keeppos" before any cycle runs.
    BehaviorPlayModeTest()
    {
        mBehavior->mChallengeType = Behavior::eVERSUS;
        LinkNode("KeepPos", "keeppos");
    }

    // One cycle (the second, before any team-model update) in mode for player unum.
    void HandleOnce(TPlayMode mode, TTeamIndex side, int unum)
    {
        // Start runs the first cycle, so the Think below is the second, and the team model has not
        // updated yet.
        Start(unum, mode);
        mModel->mGameState.team_index = side;
        // No tactic answers "before", so mNewActionType only matches a tactic's skill if the
        // handler wrote it in this cycle.
        mBehavior->SetActionType("before");
        // Drops the log of Start, so that TakeErrors in the test sees only this cycle's messages.
        ForgetLog();
        Think();
    }

    // The skill the tactic of role answers now.
    std::string TacticOf(RobotRole role)
    {
        Tactic& tactic = *mBehavior->mTactic;
        // SFL, SFR and CAM share SFTactic; WFL and WFR share WFTactic; CDM, CBL and CBR share
        // DEFTactic. Any other role, NOROLE included, gives "none".
        switch (role)
        {
        case GK:
            return tactic.GKTactic().first;
        case CF:
            return tactic.CFTactic().first;
        case SFL:
        case SFR:
        case CAM:
            return tactic.SFTactic().first;
        case WFL:
        case WFR:
            return tactic.WFTactic().first;
        case CDM:
        case CBL:
        case CBR:
            return tactic.DEFTactic().first;
        case FF:
            return tactic.FFTactic().first;
        default:
            return "none";
        }
    }

    std::string Expected(Taken taken)
    {
        switch (taken)
        {
        case kKeepPos:
            return mBehavior->mTactic->KeepPos().first;
        case kWait:
            return mBehavior->mTactic->Wait().first;
        case kCF:
            return mBehavior->mTactic->CFTactic().first;
        default:
            // The role is read when the expectation is built, after Think, so it is whatever role
            // the team model holds at that point.
            return TacticOf(mOppM->GetMyRole());
        }
    }
};

class BehaviorHandlerTest : public BehaviorPlayModeTest,
                            public testing::WithParamInterface<HandlerCase>
{
};

TEST_P(BehaviorHandlerTest, FormationAndTacticBySide)
{
    const HandlerCase& c = GetParam();
    HandleOnce(c.mode, c.side, c.unum);
    EXPECT_EQ(mBehavior->mFormation, c.formation);
    EXPECT_EQ(mBehavior->mNewActionType, Expected(c.taken));
    // The handlers log under this tag as it is spelled; none of the listed cases may log anything
    // with it.
    EXPECT_EQ(TakeErrors().find("Behaivor"), std::string::npos);
}

// Kick-off for the own side (left mode, left team) switches to open play: player 2 takes the
// centre forward's tactic and 3 keeps its position. Kick-off for the other side, or with no side
// (TI_NONE), keeps the kick-off layout. PM_NONE and the unknown mode 99 are handled like before
// kick-off. An own goal kick sends players 1 and 0 to the centre forward's tactic and has 3 wait.
// Set pieces for the other side, or with no side, make the player wait.
INSTANTIATE_TEST_SUITE_P(
    Modes, BehaviorHandlerTest,
    testing::Values(HandlerCase{PM_BeforeKickOff, TI_LEFT, 3, FM_Kick_Off, kKeepPos},
                    HandlerCase{PM_NONE, TI_LEFT, 3, FM_Kick_Off, kKeepPos},
                    HandlerCase{TPlayMode(99), TI_LEFT, 3, FM_Kick_Off, kKeepPos},
                    HandlerCase{PM_KickOff_Left, TI_LEFT, 3, FM_Play_On, kKeepPos},
                    HandlerCase{PM_KickOff_Left, TI_LEFT, 2, FM_Play_On, kCF},
                    HandlerCase{PM_KickOff_Right, TI_LEFT, 2, FM_Kick_Off, kKeepPos},
                    HandlerCase{PM_KickOff_Left, TI_RIGHT, 7, FM_Kick_Off, kKeepPos},
                    HandlerCase{PM_KickOff_Right, TI_NONE, 2, FM_Kick_Off, kKeepPos},
                    HandlerCase{PM_PlayOn, TI_LEFT, 3, FM_Play_On, kRole},
                    HandlerCase{PM_KickIn_Left, TI_LEFT, 3, FM_Our_Kick_In, kRole},
                    HandlerCase{PM_KickIn_Right, TI_LEFT, 3, FM_Opp_Kick_In, kWait},
                    HandlerCase{PM_KickIn_Left, TI_NONE, 3, FM_Opp_Kick_In, kWait},
                    HandlerCase{PM_KickIn_Right, TI_NONE, 3, FM_Opp_Kick_In, kWait},
                    HandlerCase{PM_CORNER_KICK_RIGHT, TI_RIGHT, 3, FM_Our_Corner, kRole},
                    HandlerCase{PM_CORNER_KICK_LEFT, TI_RIGHT, 3, FM_Opp_Corner, kWait},
                    HandlerCase{PM_GOAL_KICK_LEFT, TI_LEFT, 1, FM_Our_Goal, kCF},
                    HandlerCase{PM_GOAL_KICK_LEFT, TI_LEFT, 0, FM_Our_Goal, kCF},
                    HandlerCase{PM_GOAL_KICK_LEFT, TI_LEFT, 3, FM_Our_Goal, kWait},
                    HandlerCase{PM_GOAL_KICK_RIGHT, TI_LEFT, 1, FM_Opp_Goal, kWait},
                    HandlerCase{PM_OFFSIDE_LEFT, TI_LEFT, 3, FM_Play_On, kRole},
                    HandlerCase{PM_OFFSIDE_RIGHT, TI_LEFT, 3, FM_Play_On, kRole},
                    HandlerCase{PM_GameOver, TI_LEFT, 3, FM_Play_On, kWait},
                    HandlerCase{PM_Goal_Left, TI_LEFT, 3, FM_Kick_Off, kKeepPos},
                    HandlerCase{PM_Goal_Right, TI_LEFT, 3, FM_Kick_Off, kKeepPos},
                    HandlerCase{PM_FREE_KICK_LEFT, TI_LEFT, 3, FM_Play_On, kRole},
                    HandlerCase{PM_FREE_KICK_RIGHT, TI_LEFT, 3, FM_Play_On, kRole}),
    [](const testing::TestParamInfo<HandlerCase>& info) { return std::to_string(info.index); });

class BehaviorRoleTest : public BehaviorPlayModeTest, public testing::WithParamInterface<RobotRole>
{
};

TEST_P(BehaviorRoleTest, EachRoleTakesItsTactic)
{
    Start(3, PM_PlayOn);
    // The role is set straight in the team model's map for uniform number 3, so the tactic follows
    // from the role alone.
    mOppM->mRoleMap[3] = GetParam();
    Think();
    EXPECT_EQ(mBehavior->mNewActionType, TacticOf(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Roles, BehaviorRoleTest,
                         testing::Values(GK, CF, SFL, SFR, WFL, WFR, CAM, CDM, CBL, CBR, FF));

TEST_F(BehaviorPlayModeTest, NoRoleLogsAndKeepsTheWantedSkill)
{
    Start(3, PM_PlayOn);
    mOppM->mRoleMap[3] = NOROLE;
    mBehavior->SetActionType("before");
    mBehavior->SetActionParam(7);
    ForgetLog();
    Think();
    const std::string errors = TakeErrors();
    // The log tag and the message are spelled exactly as the code writes them.
    EXPECT_NE(errors.find("ERROR: (Behaivor) Wrong uniform number!\n"), std::string::npos)
        << errors;
    // With no role, the handler leaves both the wanted skill and its parameter as they were.
    EXPECT_EQ(mBehavior->mNewActionType, "before");
    EXPECT_EQ(boost::any_cast<int>(mBehavior->mParam), 7);
}

TEST_F(BehaviorPlayModeTest, DebugBehaviourTakesTheCentreForwardAfterTwentyCycles)
{
    mBehavior->mChallengeType = Behavior::eDEBUG;
    Start(3, PM_PlayOn);
    mBehavior->mFormation = FM_Opp_Corner;
    mBehavior->SetActionType("before");
    mModel->CurrentCycle = 19; // the update makes it 20
    Think();
    // After the update the cycle is 20, and the debug behaviour does not yet choose anything.
    EXPECT_EQ(mBehavior->mNewActionType, "before");
    mModel->CurrentCycle = 20;
    // Here the update makes the cycle 21, and the centre forward's tactic is taken. The formation
    // is never touched.
    Think();
    EXPECT_EQ(mBehavior->mNewActionType, mBehavior->mTactic->CFTactic().first);
    EXPECT_EQ(mBehavior->mFormation, FM_Opp_Corner);
}

TEST_F(BehaviorPlayModeTest, WalkChallengeBeamsThenWalksToTheCentreEveryCycle)
{
    mBehavior->mChallengeType = Behavior::eWALK;
    Start(3, PM_BeforeKickOff);
    mBehavior->mFormation = FM_Opp_Corner;
    // The walk challenge's first handled cycle is a beam to (-5, 0) and wants no skill.
    EXPECT_EQ(Think().rfind("(beam -5 0 0)", 0), 0u);
    EXPECT_EQ(mBehavior->mNewActionType, "");

    mModel->mGameState.play_mode = PM_PlayOn;
    // The wanted skill is reset before each of the two cycles, so each pass shows the walk being
    // chosen again in that cycle.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        mBehavior->SetActionType("before");
        mBehavior->SetActionParam(0);
        EXPECT_EQ(Think().find("(beam"), std::string::npos);
        EXPECT_EQ(mBehavior->mNewActionType, "walkto");
        const WalkToParam* param = boost::any_cast<WalkToParam>(&mBehavior->mParam);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->TgtPnt, zoro::Vector2f(-1, 0));
        EXPECT_EQ(param->DirAng, 0.0f);
        EXPECT_EQ(param->DirVec, zoro::Vector2f(0, 1));
        EXPECT_EQ(param->type, WALK_TO_POINT);
        EXPECT_TRUE(param->UseWorldInf);
        EXPECT_EQ(param->ErrBnd, zoro::Vector2f(0, 0));
    }
    EXPECT_EQ(mBehavior->mFormation, FM_Opp_Corner);
}

TEST_F(BehaviorPlayModeTest, KickChallengeBeamsBesideTheBallThenKicksWithTheIntOne)
{
    mBehavior->mChallengeType = Behavior::eKICK;
    Start(3, PM_BeforeKickOff);
    mBehavior->mFormation = FM_Opp_Corner;
    // The kick challenge beams to (-0.15, 0.055) and then, in play on, wants "kick" with the int
    // parameter 1.
    EXPECT_EQ(Think().rfind("(beam -0.15 0.055 0)", 0), 0u);

    mModel->mGameState.play_mode = PM_PlayOn;
    Think();
    EXPECT_EQ(mBehavior->mNewActionType, "kick");
    EXPECT_EQ(boost::any_cast<int>(mBehavior->mParam), 1);
    EXPECT_EQ(mBehavior->mFormation, FM_Opp_Corner);
}

} // namespace
