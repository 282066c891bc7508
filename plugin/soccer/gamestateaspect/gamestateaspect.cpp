/*
 * Tracks one match and serves the players joining it. GetTeamIndex turns a player's team name into
 * a side, a uniform number from 1 to 11 is reserved in that side's set, and the agent state
 * receives its number, side and percept names. Uniforms come back through ReturnUniform. Each side
 * hands out initial positions from a moving slot that OnLink places near a corner. Update advances
 * only the clock that belongs to the current play mode.
 */
#include <soccer/gamestateaspect/gamestateaspect.h>

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/soccerbase/soccerbase.h>
#include <zoro/uniformrng.h>

#include <ostream>

namespace
{

// Used when the FieldWidth or FieldLength setting is not found.
const float kDefaultFieldWidth = 64;
const float kDefaultFieldLength = 100;

// The array slot of a side; -1 for any other value.
int Side(TTeamIndex ti)
{
    // Indexes mTeamName, mUnumSet and mScore. Callers skip -1, so TI_NONE and other values touch
    // no slot.
    switch (ti)
    {
    case TI_LEFT:
        return 0;
    case TI_RIGHT:
        return 1;
    default:
        return -1;
    }
}

} // namespace

GameStateAspect::GameStateAspect()
    : mPlayMode(PM_BeforeKickOff), mLastModeChange(0), mTime(0), mLeadTime(0), mFupTime(0),
      mGameHalf(GH_FIRST), mScore{0, 0}, mLeftInit(0, 0, 0), mRightInit(0, 0, 0), mAgentRadius(3.5f)
{
}

GameStateAspect::~GameStateAspect() = default;

void GameStateAspect::Update(float deltaTime)
{
    UpdateTime(deltaTime);
}

void GameStateAspect::UpdateTime(float deltaTime)
{
    switch (mPlayMode)
    {
    case PM_BeforeKickOff:
        mLeadTime += deltaTime;
        break;
    case PM_GameOver:
        mFupTime += deltaTime;
        break;
    default:
        mTime += deltaTime;
        break;
    }
}

void GameStateAspect::SetPlayMode(TPlayMode mode)
{
    if (mode == mPlayMode)
    {
        return;
    }
    GetLog()->Normal() << "(GameStateAspect) playmode changed to " << SoccerBase::PlayMode2Str(mode)
                       << " at t=" << mTime << "\n";
    mPlayMode = mode;
    // The game time of the change. GetModeTime measures play from it, while the lead and follow-up
    // clocks restart at zero.
    mLastModeChange = mTime;
    mLeadTime = 0;
    mFupTime = 0;
}

void GameStateAspect::KickOff(TTeamIndex ti)
{
    if (ti == TI_NONE)
    {
        zoro::UniformRNG<double> draw(0.0, 1.0);
        // A draw of exactly 0.5 still gives the left side.
        ti = draw() <= 0.5 ? TI_LEFT : TI_RIGHT;
    }
    SetPlayMode(ti == TI_LEFT ? PM_KickOff_Left : PM_KickOff_Right);
}

GameStateAspect::TTime GameStateAspect::GetModeTime() const
{
    switch (mPlayMode)
    {
    case PM_BeforeKickOff:
        return mLeadTime;
    case PM_GameOver:
        return mFupTime;
    default:
        // Example: a change at t = 120 read at t = 135 gives 15.
        return mTime - mLastModeChange;
    }
}

void GameStateAspect::SetGameHalf(TGameHalf half)
{
    // Other halves are ignored, so mGameHalf only ever holds GH_FIRST or GH_SECOND.
    if (half == GH_FIRST || half == GH_SECOND)
    {
        mGameHalf = half;
    }
}

void GameStateAspect::SetTeamName(TTeamIndex ti, const std::string& name)
{
    const int side = Side(ti);
    if (side >= 0)
    {
        mTeamName[side] = name;
    }
}

std::string GameStateAspect::GetTeamName(TTeamIndex ti) const
{
    const int side = Side(ti);
    return side >= 0 ? mTeamName[side] : std::string();
}

TTeamIndex GameStateAspect::GetTeamIndex(const std::string& name)
{
    for (TTeamIndex ti : {TI_LEFT, TI_RIGHT})
    {
        // Example: "A" gets TI_LEFT, then "B" gets TI_RIGHT, "A" again gets TI_LEFT and "C" gets
        // TI_NONE. Names set through SetTeamName count as taken.
        std::string& slot = mTeamName[Side(ti)];
        if (slot.empty())
        {
            slot = name;
            return ti;
        }
        if (slot == name)
        {
            return ti;
        }
    }
    return TI_NONE;
}

void GameStateAspect::ScoreTeam(TTeamIndex ti)
{
    const int side = Side(ti);
    if (side >= 0)
    {
        ++mScore[side];
    }
}

int GameStateAspect::GetScore(TTeamIndex ti) const
{
    const int side = Side(ti);
    return side >= 0 ? mScore[side] : 0;
}

bool GameStateAspect::RequestUniform(boost::shared_ptr<AgentState> agentState, std::string teamName,
                                     unsigned int unum)
{
    if (!agentState)
    {
        return false;
    }
    // The side is claimed here, before the number is checked, so a failed request can still leave
    // the team name registered.
    const TTeamIndex ti = GetTeamIndex(teamName);
    if (ti == TI_NONE)
    {
        GetLog()->Error() << "ERROR: (GameStateAspect::RequestUniform) invalid teamname "
                          << teamName << "\n";
        return false;
    }
    if (unum == 0)
    {
        // When 1 to 11 are all taken this gives 0, and InsertUnum then fails because the set
        // already holds 11 numbers.
        unum = static_cast<unsigned int>(RequestUniformNumber(ti));
    }
    if (!InsertUnum(ti, static_cast<int>(unum)))
    {
        GetLog()->Error()
            << "ERROR: (GameStateAspect::RequestUniform) cannot insert uniform number " << unum
            << " to team " << teamName << "\n";
        return false;
    }
    agentState->SetUniformNumber(static_cast<int>(unum));
    agentState->SetTeamIndex(ti);
    // Stores "P" under PT_Default and the team name under PT_Player.
    agentState->SetPerceptName(teamName, ObjectState::PT_Default, ObjectState::PT_Player);
    agentState->SetPerceptName("player", ObjectState::PT_TooFar);
    GetLog()->Normal() << "(GameStateAspect) handed out uniform number " << unum << " for team "
                       << teamName << "\n";
    return true;
}

bool GameStateAspect::ReturnUniform(TTeamIndex ti, unsigned int unum)
{
    if (!EraseUnum(ti, static_cast<int>(unum)))
    {
        GetLog()->Error() << "ERROR: (GameStateAspect::ReturnUniform) cannot erase uniform number "
                          << unum << " from team " << static_cast<int>(ti) << "\n";
        return false;
    }
    return true;
}

int GameStateAspect::RequestUniformNumber(TTeamIndex ti) const
{
    const int side = Side(ti);
    if (side < 0)
    {
        return 0;
    }
    for (int unum = 1; unum <= 11; ++unum)
    {
        if (mUnumSet[side].count(unum) == 0)
        {
            return unum;
        }
    }
    return 0;
}

zoro::Vector3f GameStateAspect::RequestInitPosition(TTeamIndex ti)
{
    if (ti == TI_NONE)
    {
        GetLog()->Debug() << "(GameStateAspect) RequestInitPosition called with "
                          << "ti=TI_NONE\n";
        return zoro::Vector3f(0, 0, 10);
    }
    zoro::Vector3f& init = ti == TI_LEFT ? mLeftInit : mRightInit;
    const zoro::Vector3f pos = init;
    // The position returned is the one from before this step. Example with a 100 × 64 field and
    // radius 3.5: the left slot starts at (-43, 25, 3.5) and y falls by 10.5 per call, giving 25,
    // 14.5, 4, -6.5, -17 and -27.5. The next y, -38, is below -32, so the slot wraps to y = 25 and
    // x = -36.
    init[1] -= 3 * mAgentRadius;
    float fieldWidth = kDefaultFieldWidth;
    SoccerBase::GetSoccerVar(*this, "FieldWidth", fieldWidth);
    if (init[1] < -fieldWidth / 2)
    {
        init[1] = fieldWidth / 2 - 2 * mAgentRadius;
        init[0] += 2 * mAgentRadius;
    }
    return pos;
}

float GameStateAspect::RequestInitOrientation(TTeamIndex ti) const
{
    switch (ti)
    {
    case TI_LEFT:
        return -90;
    case TI_RIGHT:
        return 90;
    default:
        return 0;
    }
}

bool GameStateAspect::InsertUnum(TTeamIndex ti, int unum)
{
    const int side = Side(ti);
    // The size check comes first, so once 11 numbers are held every number is refused. Below that,
    // insert's second is false for a duplicate.
    if (side < 0 || mUnumSet[side].size() >= 11)
    {
        return false;
    }
    return mUnumSet[side].insert(unum).second;
}

bool GameStateAspect::EraseUnum(TTeamIndex ti, int unum)
{
    const int side = Side(ti);
    return side >= 0 && mUnumSet[side].erase(unum) > 0;
}

void GameStateAspect::OnLink()
{
    float fieldWidth = kDefaultFieldWidth;
    SoccerBase::GetSoccerVar(*this, "FieldWidth", fieldWidth);
    float fieldLength = kDefaultFieldLength;
    SoccerBase::GetSoccerVar(*this, "FieldLength", fieldLength);
    SoccerBase::GetSoccerVar(*this, "AgentRadius", mAgentRadius);
    const float r = mAgentRadius;
    // Each slot starts 2r in from the goal line and the side line, at height r, where r is the
    // AgentRadius just read.
    mLeftInit = zoro::Vector3f(-fieldLength / 2 + 2 * r, fieldWidth / 2 - 2 * r, r);
    mRightInit = zoro::Vector3f(fieldLength / 2 - 2 * r, fieldWidth / 2 - 2 * r, r);
}

namespace
{

// Arguments are ignored.
dazozoziz::GCValue kickOff(GameStateAspect* self, const dazozoziz::ParameterList& /*in*/)
{
    // Always reports success.
    self->KickOff(TI_NONE);
    return true;
}

} // namespace

void Class_GameStateAspect::DefineClass()
{
    DefineBaseClass("SoccerControlAspect");
    DefineFunction<&kickOff>("kickOff");
}
