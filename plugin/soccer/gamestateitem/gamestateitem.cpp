/*
 * Builds monitor predicates as (name value) pairs from the game state aspect found at link time.
 * Each value sent only on change has a last-sent field. ResetSentFlags sets these fields to values
 * no score or half can take, so the next GetPredicates sends the team names, half and scores
 * again, and also the play mode unless it is PM_NONE. GetInitialPredicates calls ResetSentFlags,
 * so each newly connected monitor gets the full state on its next update.
 */
#include <soccer/gamestateitem/gamestateitem.h>

#include <soccer/gamestateaspect/gamestateaspect.h>
#include <soccer/soccerbase/soccerbase.h>

namespace
{

// Settings are sent to a new monitor in this order; names the soccer settings lack are left out.
const char* const kFloatParams[] = {"FieldLength",         "FieldWidth",       "FieldHeight",
                                    "GoalWidth",           "GoalDepth",        "GoalHeight",
                                    "BorderSize",          "FreeKickDistance", "WaitBeforeKickOff",
                                    "AgentMass",           "AgentRadius",      "AgentMaxSpeed",
                                    "BallRadius",          "BallMass",         "RuleGoalPauseTime",
                                    "RuleKickInPauseTime", "RuleHalfTime"};

template <typename T>
void AddPredicate(rizivu::PredicateList& pList, const std::string& name, const T& value)
{
    rizivu::Predicate& predicate = pList.AddPredicate();
    predicate.name = name;
    predicate.parameter.AddValue(value);
}

// Reports value under name when it differs from last, which then follows it.
template <typename T>
void AddOnChange(rizivu::PredicateList& pList, const std::string& name, T value, T& last)
{
    if (value != last)
    {
        last = value;
        // Enums and scores are sent as integers.
        AddPredicate(pList, name, static_cast<int>(value));
    }
}

} // namespace

GameStateItem::GameStateItem()
{
    ResetSentFlags();
}

GameStateItem::~GameStateItem() = default;

void GameStateItem::OnLink()
{
    SoccerBase::GetGameState(*this, mGameState);
}

void GameStateItem::OnUnlink()
{
    mGameState.reset();
}

void GameStateItem::ResetSentFlags()
{
    mSentLeftTeamname = false;
    mSentRightTeamname = false;
    mLastHalf = GH_NONE;
    mLastLeftScore = -1;
    mLastRightScore = -1;
    mLastPlayMode = PM_NONE;
}

void GameStateItem::PutFloatParam(const std::string& name, rizivu::PredicateList& pList)
{
    float value = 0;
    if (SoccerBase::GetSoccerVar(*this, name, value))
    {
        AddPredicate(pList, name, value);
    }
}

void GameStateItem::GetInitialPredicates(rizivu::PredicateList& pList)
{
    // A monitor connecting now has seen nothing yet, so change tracking starts over.
    ResetSentFlags();
    for (const char* name : kFloatParams)
    {
        PutFloatParam(name, pList);
    }
    rizivu::Predicate& playModes = pList.AddPredicate();
    playModes.name = "play_modes";
    // The names are in mode value order from PM_BeforeKickOff, so a monitor can map the integer
    // play_mode it gets later to its name.
    for (int mode = PM_BeforeKickOff; mode <= PM_FREE_KICK_RIGHT; ++mode)
    {
        playModes.parameter.AddValue(SoccerBase::PlayMode2Str(static_cast<TPlayMode>(mode)));
    }
}

void GameStateItem::GetPredicates(rizivu::PredicateList& pList)
{
    if (!mGameState)
    {
        return;
    }
    // Sent on every update.
    AddPredicate(pList, "time", static_cast<float>(mGameState->GetTime()));
    const std::string left = mGameState->GetTeamName(TI_LEFT);
    // A name that is still empty is retried on later updates. Once sent, it is not sent again
    // until the flags are reset, even if it changes.
    if (!mSentLeftTeamname && !left.empty())
    {
        AddPredicate(pList, "team_left", left);
        mSentLeftTeamname = true;
    }
    const std::string right = mGameState->GetTeamName(TI_RIGHT);
    if (!mSentRightTeamname && !right.empty())
    {
        AddPredicate(pList, "team_right", right);
        mSentRightTeamname = true;
    }
    AddOnChange(pList, "half", mGameState->GetGameHalf(), mLastHalf);
    AddOnChange(pList, "score_left", mGameState->GetScore(TI_LEFT), mLastLeftScore);
    AddOnChange(pList, "score_right", mGameState->GetScore(TI_RIGHT), mLastRightScore);
    AddOnChange(pList, "play_mode", mGameState->GetPlayMode(), mLastPlayMode);
}

void Class_GameStateItem::DefineClass()
{
    DefineBaseClass("rizivu/MonitorItem");
}
