#pragma once
// Placing a whole robot at once: every body of the robot is carried along with its torso, so that
// the torso ends at a given position, upright and turned about the world z axis, while every
// other body keeps its pose relative to the torso. The training server and the soccer helpers
// both move agents this way.
#include <dazozoziz/leaf.h>
#include <zoro/vector3.h>

namespace rizivu
{

class Body;

// torsoPos is the torso's world position before the move (m); pos the torso's new world position
// (m); angle the torso's new heading about the world z axis (degrees, counter-clockwise from the
// world x axis). Every body of bodies that is a Body is set, in list order, to its new position,
// zero linear and angular velocity and its new rotation; bodies are not enabled.
void MoveAndRotateBodies(const Body& torso, const zoro::Vector3f& torsoPos,
                         const dazozoziz::Leaf::TLeafList& bodies, const zoro::Vector3f& pos,
                         float angle);

} // namespace rizivu
