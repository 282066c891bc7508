#pragma once
// GameStateAspect: the state of one match: play mode and its clocks, half, team names, uniform
// numbers per team, scores and the initial positions offered to players. One clock runs per
// mode: the lead time before kick-off, the follow-up time after the game, the game time
// otherwise.
#include <dazozoziz/classobject.h>
#include <soccer/soccercontrolaspect/soccercontrolaspect.h>
#include <soccer/soccertypes.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>

class AgentState;

class GameStateAspect : public SoccerControlAspect
{
public:
    typedef float TTime;

    GameStateAspect();
    ~GameStateAspect() override;

    void Update(float deltaTime) override;
    void UpdateTime(float deltaTime);

    TPlayMode GetPlayMode() const { return mPlayMode; }
    // The current mode changes nothing; any other resets the mode clocks.
    void SetPlayMode(TPlayMode mode);
    // TI_NONE draws the side.
    void KickOff(TTeamIndex ti);

    TTime GetTime() const { return mTime; }
    TTime GetModeTime() const;
    TTime GetLastModeChange() const { return mLastModeChange; }

    void SetGameHalf(TGameHalf half);
    TGameHalf GetGameHalf() const { return mGameHalf; }

    void SetTeamName(TTeamIndex ti, const std::string& name);
    std::string GetTeamName(TTeamIndex ti) const;
    // The first new name takes the left side, the second the right; TI_NONE after that.
    TTeamIndex GetTeamIndex(const std::string& name);

    void ScoreTeam(TTeamIndex ti);
    int GetScore(TTeamIndex ti) const;

    bool RequestUniform(boost::shared_ptr<AgentState> agentState, std::string teamName,
                        unsigned int unum);
    bool ReturnUniform(TTeamIndex ti, unsigned int unum);
    // The smallest free number of 1 to 11; 0 when none is free or ti names no side.
    int RequestUniformNumber(TTeamIndex ti) const;
    // Each call steps the team's next position on along its column.
    zoro::Vector3f RequestInitPosition(TTeamIndex ti);
    float RequestInitOrientation(TTeamIndex ti) const;
    // No range check on unum; at most 11 numbers per team.
    bool InsertUnum(TTeamIndex ti, int unum);
    bool EraseUnum(TTeamIndex ti, int unum);

    // Computes the initial positions; the scene path is not needed here.
    void OnLink() override;

protected:
    TPlayMode mPlayMode;
    TTime mLastModeChange;
    TTime mTime;
    TTime mLeadTime;
    TTime mFupTime;
    TGameHalf mGameHalf;
    std::string mTeamName[2];
    std::set<int> mUnumSet[2];
    int mScore[2];
    zoro::Vector3f mLeftInit;
    zoro::Vector3f mRightInit;
    float mAgentRadius;
};

DECLARE_CLASS(GameStateAspect);
