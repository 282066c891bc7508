#pragma once
// The world model's sense records: plain values, copied freely. Each default state is the state
// of a reading that has not arrived yet; -1000 marks a value that is not available.
#include <tesmar3d/agent/common.h>

#include <soccer/soccertypes.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <map>
#include <string>

struct GameState
{
    int unum = 0;            // own uniform number, 0 until the server sends it
    float match_time = 0.0f; // s, game time as sent
    TTeamIndex team_index = TI_NONE;
    TPlayMode play_mode = PM_NONE;
    float fieldlength = -1.0f; // m; the sizes stay -1 until the field settings are read
    float fieldwidth = -1.0f;
    float goalwidth = -1.0f;
    float goaldepth = -1.0f;
    float goalheight = -1.0f;
    float penaltylength = -1.0f;
    float penaltywidth = -1.0f;
};

struct VisionSense
{
    VisionSense() : localPos(0.0f, 0.0f, 0.0f), realPos(0.0f, 0.0f, 0.0f) {}

    double distance = -1000.0; // m, as received
    double theta = -1000.0;    // degrees, horizontal angle
    double phi = -1000.0;      // degrees, vertical angle
    zoro::Vector3f localPos;   // torso frame
    zoro::Vector3f realPos;    // field frame
};

struct HingeJointSense
{
    float angle = 0.0f; // degrees
    float rate = 0.0f;  // never read from messages
};

struct UniversalJointSense
{
    float angle1 = 0.0f; // degrees
    float angle2 = 0.0f;
    float rate1 = 0.0f; // never read from messages
    float rate2 = 0.0f;
};

// The tracked state of the ball or of one player; (-30, -30, -30) is off every field.
struct ObjectStates
{
    ObjectStates()
        : lp(-30.0f, -30.0f, -30.0f), rp(-30.0f, -30.0f, -30.0f), rv(0.0f, 0.0f, 0.0f),
          ra(0.0f, 0.0f, 0.0f)
    {
    }

    zoro::Vector3f lp; // m, torso frame
    zoro::Vector3f rp; // m, field frame
    zoro::Vector3f rv; // m/s, field frame
    zoro::Vector3f ra; // m/s^2, field frame
    float time = 0.0f;
    bool seen = false;
};

// The last hear predicate as read.
struct HearInfo
{
    float time = 0.0f; // s
    std::string sender;
    std::string msg;
};

// One decoded teammate message.
struct sHearInfo
{
    sHearInfo() : ballReal(-30.0f, -30.0f), selfPos(-30.0f, -30.0f)
    {
        for (int player = 1; player <= static_cast<int>(gTeamSize); ++player)
        {
            roles[player] = NOROLE;
        }
    }

    long timeStamp = 0; // server cycle in which it was said
    int AgentNum = 0;   // sender's uniform number
    bool isFall = false;
    bool seeBall = false;
    zoro::Vector2f ballReal;        // m, field frame, as the sender saw it
    zoro::Vector2f selfPos;         // m, field frame, the sender's own position
    std::map<int, RobotRole> roles; // player number 1..11 to the sender's role for it
    int num_mates_seen = 0;         // never written
    float ang2ball = 180.0f;        // degrees from the sender's local y axis
};
