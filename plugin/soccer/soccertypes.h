#ifndef SOCCER_SOCCERTYPES_H
#define SOCCER_SOCCERTYPES_H

// The vocabulary of a match, shared by the soccer plugins and the agent. Header only, so the
// agent can include it without linking the framework. Values are part of the wire and script
// interfaces: never renumber.

#include <cstdint>

enum TPlayMode : std::int32_t {
  PM_BeforeKickOff = 0,
  PM_KickOff_Left = 1,
  PM_KickOff_Right = 2,
  PM_PlayOn = 3,
  PM_KickIn_Left = 4,
  PM_KickIn_Right = 5,
  PM_CORNER_KICK_LEFT = 6,
  PM_CORNER_KICK_RIGHT = 7,
  PM_GOAL_KICK_LEFT = 8,
  PM_GOAL_KICK_RIGHT = 9,
  PM_OFFSIDE_LEFT = 10,
  PM_OFFSIDE_RIGHT = 11,
  PM_GameOver = 12,
  PM_Goal_Left = 13,
  PM_Goal_Right = 14,
  PM_FREE_KICK_LEFT = 15,
  PM_FREE_KICK_RIGHT = 16,
  PM_NONE = 17  // no play mode
};

// TI_NONE also means "both teams" where a helper takes the index as a filter.
enum TTeamIndex : std::int32_t { TI_NONE = 0, TI_LEFT = 1, TI_RIGHT = 2 };

enum TGameHalf : std::int32_t { GH_NONE = 0, GH_FIRST = 1, GH_SECOND = 2 };

#endif
