/*
 * Keeps one player's team, uniform number, battery and message slots, and ties the uniform number
 * to the PT_Default ID: SetUniformNumber writes both, and SetID derives the number from the text.
 * Teammates and opponents each have one message slot with an unread flag, so a newer message
 * overwrites an unread one and reading clears the flag. Unlinking hands the uniform back to the
 * game state, which keeps the numbers by team.
 */
#include <soccer/agentstate/agentstate.h>

#include <dazozoziz/logserver.h>
#include <soccer/gamestateaspect/gamestateaspect.h>
#include <soccer/soccerbase/soccerbase.h>

#include <boost/shared_ptr.hpp>

#include <ostream>

#include <sstream>

AgentState::AgentState()
    : mTeamIndex(TI_NONE), mUniformNumber(0), mTemperature(20), mBattery(100), mMateMsgDir(0),
      mOppMsgDir(0), mHearMax(2), mHearInc(1), mHearDecay(2), mHearMateCap(2), mHearOppCap(2),
      mIfSelfMsg(false), mIfMateMsg(false), mIfOppMsg(false)
{
    // Makes the PT_Default ID "0" from the start, matching mUniformNumber.
    SetUniformNumber(0);
}

AgentState::~AgentState() = default;

void AgentState::SetID(const std::string& id, TPerceptType pt)
{
    // Extraction stores 0 for text that is no number, the saturated value for one out of range
    // (both a failure), and leaves the number alone when the text is empty or blank.
    std::istringstream stream(id);
    stream >> mUniformNumber;
    if (!stream.fail())
    {
        ObjectState::SetID(id, pt);
    }
}

void AgentState::OnUnlink()
{
    SoccerNode::OnUnlink();
    boost::shared_ptr<GameStateAspect> gameState;
    if (!SoccerBase::GetGameState(*this, gameState))
    {
        GetLog()->Error() << "ERROR: (AgentState::OnUnlink) could not get game state" << std::endl;
        return;
    }
    // For a state that never got a team (TI_NONE), the game state logs an error and frees nothing.
    gameState->ReturnUniform(mTeamIndex, static_cast<unsigned int>(mUniformNumber));
}

void AgentState::SetUniformNumber(int number)
{
    mUniformNumber = number;
    ObjectState::SetID(std::to_string(number), PT_Default);
}

float AgentState::GetTemperature() const
{
    return 23;
}

bool AgentState::ReduceBattery(float consumption)
{
    // Reaching exactly zero is allowed: battery 10 and consumption 10 give 0 and true, while
    // consumption 10.5 gives false and leaves the battery at 10.
    if (mBattery - consumption < 0)
    {
        return false;
    }
    mBattery -= consumption;
    return true;
}

void AgentState::AddMessage(const std::string& msg, float direction, bool teamMate)
{
    int& capacity = teamMate ? mHearMateCap : mHearOppCap;
    // With the defaults (capacity 2, decay 2, inc 1, max 2), one message empties the capacity, so
    // a second one that comes before two GetMessage calls is dropped.
    if (capacity < mHearDecay)
    {
        return;
    }
    capacity -= mHearDecay;
    (teamMate ? mMateMsg : mOppMsg) = msg;
    (teamMate ? mMateMsgDir : mOppMsgDir) = direction;
    (teamMate ? mIfMateMsg : mIfOppMsg) = true;
}

bool AgentState::GetMessage(std::string& msg, float& direction, bool teamMate)
{
    // Capacity comes back on every query, whether or not a message is waiting, and before the
    // unread check.
    int& capacity = teamMate ? mHearMateCap : mHearOppCap;
    if (capacity < mHearMax)
    {
        capacity += mHearInc;
    }
    bool& unread = teamMate ? mIfMateMsg : mIfOppMsg;
    if (!unread)
    {
        return false;
    }
    msg = teamMate ? mMateMsg : mOppMsg;
    direction = teamMate ? mMateMsgDir : mOppMsgDir;
    unread = false;
    return true;
}

void AgentState::AddSelfMessage(const std::string& msg)
{
    mSelfMsg = msg;
    mIfSelfMsg = true;
}

bool AgentState::GetSelfMessage(std::string& msg)
{
    if (!mIfSelfMsg)
    {
        return false;
    }
    msg = mSelfMsg;
    mIfSelfMsg = false;
    return true;
}

void Class_AgentState::DefineClass()
{
    DefineBaseClass("ObjectState");
}
