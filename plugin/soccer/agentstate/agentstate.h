#pragma once
// AgentState: the object state of one player: team side, uniform number, battery and the slots
// of the messages it said and heard. It sits in the player's torso transform. Hearing is rationed
// per side: a heard message costs mHearDecay of that side's capacity, each query gives back
// mHearInc up to mHearMax, and a message that finds too little capacity is dropped.
#include <dazozoziz/classobject.h>
#include <soccer/objectstate/objectstate.h>
#include <soccer/soccertypes.h>

#include <string>

class AgentState : public ObjectState
{
public:
    AgentState();
    ~AgentState() override;

    // Reads the leading decimal integer of id into the uniform number and stores id only when
    // that read succeeds: "7abc" gives 7 and the ID "7abc"; "abc" gives 0 and no ID; empty or
    // blank text changes nothing; a number out of range saturates and stores no ID.
    void SetID(const std::string& id, TPerceptType pt) override;
    // Gives the uniform back to the game state.
    void OnUnlink() override;

    void SetTeamIndex(TTeamIndex idx) { mTeamIndex = idx; }
    TTeamIndex GetTeamIndex() const { return mTeamIndex; }
    // Also stores the number's text as the PT_Default ID.
    void SetUniformNumber(int number);
    int GetUniformNumber() const { return mUniformNumber; }

    float GetBattery() const { return mBattery; }
    void SetBattery(float battery) { mBattery = battery; }
    // The stored temperature is never reported: the answer is always 23.
    float GetTemperature() const;
    void SetTemperature(float temperature) { mTemperature = temperature; }
    // false, leaving the battery, when it would go below zero.
    bool ReduceBattery(float consumption);

    // direction: where the message came from, as the hearing rules give it.
    void AddMessage(const std::string& msg, float direction, bool teamMate);
    bool GetMessage(std::string& msg, float& direction, bool teamMate);
    void AddSelfMessage(const std::string& msg);
    bool GetSelfMessage(std::string& msg);

protected:
    TTeamIndex mTeamIndex;
    int mUniformNumber;
    float mTemperature;
    float mBattery;
    std::string mSelfMsg;
    std::string mMateMsg;
    float mMateMsgDir;
    std::string mOppMsg;
    float mOppMsgDir;
    int mHearMax;     // upper bound of both capacities
    int mHearInc;     // capacity regained per query
    int mHearDecay;   // capacity one heard message uses
    int mHearMateCap; // hearing capacity for teammates
    int mHearOppCap;  // hearing capacity for opponents
    bool mIfSelfMsg;  // mSelfMsg unread
    bool mIfMateMsg;  // mMateMsg unread
    bool mIfOppMsg;   // mOppMsg unread
};

DECLARE_CLASS(AgentState);
