#ifndef TESMAR3D_AGENT_COMMON_H
#define TESMAR3D_AGENT_COMMON_H

// The agent's common header: names and enumerations shared by the agent's nodes. The string
// constants have internal linkage on purpose: every module holds its own equal copy, ready
// before any node is created.

#include <string>

const std::string gServerPath = "/sys/server/";  // prefix of every server and agent node path
const std::string gScenePath = "/usr/scene/";    // the local simulation's scene
const std::string gTeamName = "tesmar";          // class namespace and agent node path prefix
// The uniform number the init message asks for; 0 lets the server choose, and the agent takes
// its number from the game state.
const unsigned int gUnum = 0;

// The soccer server's host, set once from the command line before any node exists. One object
// for the whole program, unlike the constants.
inline std::string gHost = "127.0.0.1";
// The team name sent in the init message; perceived players of this team are teammates.
const std::string kOwnTeamName = "Tesmar3D";

// Skill names: a skill is the node of this name under the agent node path, and the tactics and
// the decision cycle ask for skills by them. "turn", "sidewalk" and "action" name no node. The
// kick-off kick exists only in the builds that have it; no other build holds its name.
const std::string ACTION_TURN = "turn";
const std::string ACTION_KICK = "kick";
#ifdef TESMAR_HAS_KICKOFF
#if TESMAR_HAS_KICKOFF
const std::string ACTION_KICKOFF = "kickoff";
#endif
#endif
const std::string ACTION_SHOOT = "shoot";
const std::string ACTION_WALK_TO = "walkto";
const std::string ACTION_SIDE_WALK = "sidewalk";
const std::string ACTION_BLOCK = "block";
const std::string ACTION_GETUP = "getup";
const std::string ACTION_KEEPPOS = "keeppos";
const std::string ACTION = "action";

// The robot's body parts, named by their node names in the robot scene file. The underlying type
// is fixed, so that any int from a script is a value of it: one outside 1-23 is an unknown part.
enum RobotPart : int {
  PART_HEAD = 1,
  PART_NECK = 2,
  PART_BODY = 3,  // the torso
  PART_LSHOULDER = 4,
  PART_RSHOULDER = 5,
  PART_LUPPERARM = 6,
  PART_RUPPERARM = 7,
  PART_LELBOW = 8,  // same node as PART_LUPPERARM
  PART_RELBOW = 9,  // same node as PART_RUPPERARM
  PART_LLOWERARM = 10,
  PART_RLOWERARM = 11,
  PART_LHIP_1 = 12,
  PART_RHIP_1 = 13,
  PART_LHIP_2 = 14,
  PART_RHIP_2 = 15,
  PART_LTHIGH = 16,
  PART_RTHIGH = 17,
  PART_LSHANK = 18,
  PART_RSHANK = 19,
  PART_LANKLE = 20,
  PART_RANKLE = 21,
  PART_LFOOT = 22,
  PART_RFOOT = 23
};
const int PART_NUM = 23;

// The robot's hinge joints. There is no value 0; from the arms on, left and right alternate.
// Fixed underlying type: a number from a script converts to any value without undefined behaviour.
enum JointID : int {
  JID_HEAD_2 = 1,
  JID_HEAD_1 = 2,
  JID_LARM_1 = 3,
  JID_RARM_1 = 4,
  JID_LARM_2 = 5,
  JID_RARM_2 = 6,
  JID_LARM_3 = 7,
  JID_RARM_3 = 8,
  JID_LARM_4 = 9,
  JID_RARM_4 = 10,
  JID_LLEG_1 = 11,
  JID_RLEG_1 = 12,
  JID_LLEG_2 = 13,
  JID_RLEG_2 = 14,
  JID_LLEG_3 = 15,
  JID_RLEG_3 = 16,
  JID_LLEG_4 = 17,
  JID_RLEG_4 = 18,
  JID_LLEG_5 = 19,
  JID_RLEG_5 = 20,
  JID_LLEG_6 = 21,
  JID_RLEG_6 = 22
};
const int JOINT_NUM = 22;

// Everything the vision sensor can name: flags, goal posts, the ball, then five points of every
// teammate (9..63) and every opponent (64..118): head, lower arms, feet.
enum VisionObject : int {
  FLAG_1_L = 0,
  FLAG_1_R = 1,
  FLAG_2_L = 2,
  FLAG_2_R = 3,
  GOAL_1_L = 4,
  GOAL_1_R = 5,
  GOAL_2_L = 6,
  GOAL_2_R = 7,
  BALL = 8,
  TEAMMATE_1_HEAD = 9, TEAMMATE_1_LLA, TEAMMATE_1_RLA, TEAMMATE_1_LF, TEAMMATE_1_RF,
  TEAMMATE_2_HEAD = 14, TEAMMATE_2_LLA, TEAMMATE_2_RLA, TEAMMATE_2_LF, TEAMMATE_2_RF,
  TEAMMATE_3_HEAD = 19, TEAMMATE_3_LLA, TEAMMATE_3_RLA, TEAMMATE_3_LF, TEAMMATE_3_RF,
  TEAMMATE_4_HEAD = 24, TEAMMATE_4_LLA, TEAMMATE_4_RLA, TEAMMATE_4_LF, TEAMMATE_4_RF,
  TEAMMATE_5_HEAD = 29, TEAMMATE_5_LLA, TEAMMATE_5_RLA, TEAMMATE_5_LF, TEAMMATE_5_RF,
  TEAMMATE_6_HEAD = 34, TEAMMATE_6_LLA, TEAMMATE_6_RLA, TEAMMATE_6_LF, TEAMMATE_6_RF,
  TEAMMATE_7_HEAD = 39, TEAMMATE_7_LLA, TEAMMATE_7_RLA, TEAMMATE_7_LF, TEAMMATE_7_RF,
  TEAMMATE_8_HEAD = 44, TEAMMATE_8_LLA, TEAMMATE_8_RLA, TEAMMATE_8_LF, TEAMMATE_8_RF,
  TEAMMATE_9_HEAD = 49, TEAMMATE_9_LLA, TEAMMATE_9_RLA, TEAMMATE_9_LF, TEAMMATE_9_RF,
  TEAMMATE_10_HEAD = 54, TEAMMATE_10_LLA, TEAMMATE_10_RLA, TEAMMATE_10_LF, TEAMMATE_10_RF,
  TEAMMATE_11_HEAD = 59, TEAMMATE_11_LLA, TEAMMATE_11_RLA, TEAMMATE_11_LF, TEAMMATE_11_RF,
  OPPONENT_1_HEAD = 64, OPPONENT_1_LLA, OPPONENT_1_RLA, OPPONENT_1_LF, OPPONENT_1_RF,
  OPPONENT_2_HEAD = 69, OPPONENT_2_LLA, OPPONENT_2_RLA, OPPONENT_2_LF, OPPONENT_2_RF,
  OPPONENT_3_HEAD = 74, OPPONENT_3_LLA, OPPONENT_3_RLA, OPPONENT_3_LF, OPPONENT_3_RF,
  OPPONENT_4_HEAD = 79, OPPONENT_4_LLA, OPPONENT_4_RLA, OPPONENT_4_LF, OPPONENT_4_RF,
  OPPONENT_5_HEAD = 84, OPPONENT_5_LLA, OPPONENT_5_RLA, OPPONENT_5_LF, OPPONENT_5_RF,
  OPPONENT_6_HEAD = 89, OPPONENT_6_LLA, OPPONENT_6_RLA, OPPONENT_6_LF, OPPONENT_6_RF,
  OPPONENT_7_HEAD = 94, OPPONENT_7_LLA, OPPONENT_7_RLA, OPPONENT_7_LF, OPPONENT_7_RF,
  OPPONENT_8_HEAD = 99, OPPONENT_8_LLA, OPPONENT_8_RLA, OPPONENT_8_LF, OPPONENT_8_RF,
  OPPONENT_9_HEAD = 104, OPPONENT_9_LLA, OPPONENT_9_RLA, OPPONENT_9_LF, OPPONENT_9_RF,
  OPPONENT_10_HEAD = 109, OPPONENT_10_LLA, OPPONENT_10_RLA, OPPONENT_10_LF, OPPONENT_10_RF,
  OPPONENT_11_HEAD = 114, OPPONENT_11_LLA, OPPONENT_11_RLA, OPPONENT_11_LF, OPPONENT_11_RF
};
// The objects of the field and the own team (flags, posts, ball, teammate parts), not all 119.
const unsigned int VO_NUM = 64;
const unsigned int gTeamSize = 11;

// The roles a player can hold; a say message carries them as these values.
enum RobotRole : int {
  NOROLE = 0,
  GK = 1,  // goalkeeper
  CF = 2,  // the player that goes to the ball
  SFL = 3,
  SFR = 4,
  WFL = 5,
  WFR = 6,
  CAM = 7,
  CDM = 8,
  CBL = 9,
  CBR = 10,
  FF = 11
};
const unsigned int NUM_ROLES = 12;  // NOROLE included

// The fields of the team say message by their first position. Every position from H_TIME on
// carries one digit 0..83 as the character with the code digit + 42; a field of several
// positions is a base-84 number, least significant digit first.
enum HIChar : int {
  H_SIGNATURE = 0,     // 'A' + sender number
  H_IDENTITY = 1,      // '0' + sender number
  H_TIME = 2,          // sender's cycle modulo 84
  H_BIN = 3,           // bit 0 fallen, bit 1 sees the ball
  H_BALL = 4,          // four digits: ball X + 5000 Y
  H_SELF = 8,          // four digits: own X + 5000 Y
  H_ANGLE_2_BALL = 12, // ball direction in steps of 5 degrees
  H_ROLE = 13          // the rest: the role table, base 12 per player
};

const float BodyWalkingHeight = 0.3431f;  // m, torso height of a walking robot
const float BallHeight = 0.0403f;         // m, centre of the resting ball
const int LEFT_SIDE = 1;
const int RIGHT_SIDE = -1;
const int UP_SIDE = 1;
const int DOWN_SIDE = -1;
const float InvalidAngle = 360.0f;  // degrees: no angle
const float PI = 3.14159f;          // the agent's tuning was made with this short value
const float FLOAT_EPS = 0.00001f;

#endif
