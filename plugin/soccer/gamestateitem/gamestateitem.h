#pragma once
// GameStateItem: reports the game state to monitors. When a monitor connects: the field and rule
// settings that exist and the play-mode names; on every update: the time, and the team names,
// half, scores and play mode when they differ from what was last reported.
#include <dazozoziz/classobject.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/monitorserver/monitoritem.h>
#include <soccer/soccertypes.h>

#include <boost/shared_ptr.hpp>

#include <string>

class GameStateAspect;

class GameStateItem : public rizivu::MonitorItem
{
public:
    GameStateItem();
    ~GameStateItem() override;

    void OnLink() override;
    void OnUnlink() override;
    // Works without a game state.
    void GetInitialPredicates(rizivu::PredicateList& pList) override;
    // Nothing without a game state.
    void GetPredicates(rizivu::PredicateList& pList) override;

    void ResetSentFlags();
    // Appends (name value) when the setting name exists.
    void PutFloatParam(const std::string& name, rizivu::PredicateList& pList);

protected:
    boost::shared_ptr<GameStateAspect> mGameState;
    bool mSentLeftTeamname;
    bool mSentRightTeamname;
    TGameHalf mLastHalf;
    int mLastLeftScore;
    int mLastRightScore;
    TPlayMode mLastPlayMode;
};

DECLARE_CLASS(GameStateItem);
