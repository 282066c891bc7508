#pragma once
// Plane and space geometry shared by the world model, the skills and the tactics: distances and
// projections onto lines, the object-in-the-way test, direction angles, sectors, plane rotation,
// Euler angles of a rotation and a small rotation-matrix toolkit. Free functions, no state.
//
// Angles are degrees (counter-clockwise positive, from +x towards +y) except the ...Rad results.
// Matrices are zoro::Matrix: column-major, translation in elements 12 to 14.
#include <zoro/matrix.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

// The plane cross product of (end1 - O) and (end2 - O).
float Cross(const zoro::Vector2f& O, const zoro::Vector2f& end1, const zoro::Vector2f& end2);
zoro::Vector3f Cross(zoro::Vector3f x, zoro::Vector3f y);
// The dot product of (end1 - O) and (end2 - O).
float Dot(const zoro::Vector2f& O, const zoro::Vector2f& end1, const zoro::Vector2f& end2);

// Signed distance of p from the line, positive on the left of lineStart -> lineEnd. A line of
// zero length gives |p - lineStart|.
float DistanceToLine(const zoro::Vector2f& p, const zoro::Vector2f& lineStart,
                     const zoro::Vector2f& lineEnd);
// Signed distance from lineStart, along the line, of the foot of the perpendicular from p; 0 on
// a line of zero length.
float GetProjectionDistance(const zoro::Vector2f& p, const zoro::Vector2f& lineStart,
                            const zoro::Vector2f& lineEnd);
// Whether an object of that radius (m) blocks the straight way from lineStart to lineEnd. Near
// lineStart it always blocks, near lineEnd only when it is beside the segment.
bool IsObjectInTheWay(const zoro::Vector2f& objectPos, const zoro::Vector2f& lineStart,
                      const zoro::Vector2f& lineEnd, float radius);

// atan2 in degrees, in (-180, 180].
float GetVector2fAngleDeg(const zoro::Vector2f& v);
// Angle from +x in degrees: positive only when vec.y > 0, so (1, 0) gives -0; (0, 0) gives 0.
float GetAng2Xaxis(const zoro::Vector2f& vec);
// Angle from +y in degrees, counter-clockwise positive, in [-180, 180]; (0, 0) gives -90.
float GetAng2Yaxis(const zoro::Vector2f& vec);
// Whether unknown lies in the counter-clockwise sector from `from` to `to` (under 180 degrees),
// borders included. Note the order: to first.
bool IsVecInBetween(zoro::Vector2f to, zoro::Vector2f from, zoro::Vector2f unknown);
// Swaps the vectors when vec2 lies counter-clockwise of vec1, and tells whether it did.
bool TurnToClockWise(zoro::Vector2f& vec1, zoro::Vector2f& vec2);
// v turned counter-clockwise by theta degrees.
zoro::Vector2f RotZaxis(const zoro::Vector2f& v, float theta);

// The angles of R = Rz * Ry * Rx, radians.
float GetMatrixRotateXRad(const zoro::Matrix& m);
float GetMatrixRotateYRad(const zoro::Matrix& m);
float GetMatrixRotateZRad(const zoro::Matrix& m);
// Replaces m by the inverse of its 3x3 block with no translation; false, m unchanged, when that
// block is nearly singular (|det| < 1e-4).
bool InverseMatrix(zoro::Matrix& m);
// Whether the 3x3 block is a rotation within tolerance: unit columns, each pair orthogonal, and
// right-handed.
bool IsNearlyRotation(const zoro::Matrix& m, float tolerance);
// The rotation that turns the direction of from into that of to; the identity when they are
// parallel or one of them is zero.
zoro::Matrix RotationMatrixFrom2Vec(zoro::Vector3f from, zoro::Vector3f to);
