#pragma once
// Rotation helpers of the leg kinematics. Only the 3x3 rotation block of a zoro::Matrix is read;
// angles are radians.
#include <zoro/matrix.h>
#include <zoro/vector3.h>

// True when the rotation block equals the identity within 0.001 in every element.
bool IsRi(const zoro::Matrix& R);

// The rotation vector (unit axis times angle) of the rotation block; (0, 0, 0) for a block near
// the identity and for one whose trace is out of a rotation's range.
zoro::Vector3f RotToOmega(const zoro::Matrix& R);

// The rotation by theta about the unit vector axis. Only the rotation block is filled: the
// translation and element 15 are 0, so that products of these stay pure rotations.
zoro::Matrix Rodrigues(const zoro::Vector3f& axis, float theta);
