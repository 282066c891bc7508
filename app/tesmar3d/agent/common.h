#ifndef TESMAR3D_AGENT_COMMON_H
#define TESMAR3D_AGENT_COMMON_H

// The agent's common header: names and enumerations shared by the agent's nodes. The string
// constants have internal linkage on purpose: every module holds its own equal copy, ready
// before any node is created.

#include <string>

const std::string gServerPath = "/sys/server/";  // prefix of every server and agent node path
const std::string gScenePath = "/usr/scene/";    // the local simulation's scene
const std::string gTeamName = "tesmar";          // class namespace and agent node path prefix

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

#endif
