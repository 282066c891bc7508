/*
 * Implements the header's plane and space helpers on top of three local helpers. PlaneCross is the
 * 2-D cross product behind Cross, IsVecInBetween and TurnToClockWise. ClampUnit keeps the
 * arguments of asin and acos inside [-1, 1], and Determinant3 serves InverseMatrix. The line
 * functions divide by the segment length and handle a zero-length segment themselves. The matrix
 * functions read only the 3x3 block through m(row, col).
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace
{

// The short factors are part of the behaviour the tactics were tuned with.
const float kDegToRad = 0.0174532f;
const float kRadToDeg = 57.2958f;
// Only GetVector2fAngleDeg uses this full-precision factor; GetAng2Xaxis and GetAng2Yaxis use
// kRadToDeg.
const double kRadToDegExact = 57.29577951308232;

float PlaneCross(const zoro::Vector2f& a, const zoro::Vector2f& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

float ClampUnit(float value)
{
    return std::max(-1.0f, std::min(1.0f, value));
}

// The 3x3 block's determinant, expanded along the first row.
float Determinant3(const zoro::Matrix& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

} // namespace

float Cross(const zoro::Vector2f& O, const zoro::Vector2f& end1, const zoro::Vector2f& end2)
{
    return PlaneCross(end1 - O, end2 - O);
}

zoro::Vector3f Cross(zoro::Vector3f x, zoro::Vector3f y)
{
    return x.Cross(y);
}

float Dot(const zoro::Vector2f& O, const zoro::Vector2f& end1, const zoro::Vector2f& end2)
{
    return (end1 - O).Dot(end2 - O);
}

float DistanceToLine(const zoro::Vector2f& p, const zoro::Vector2f& lineStart,
                     const zoro::Vector2f& lineEnd)
{
    const float length = (lineEnd - lineStart).Length();
    if (length == 0.0f)
    {
        return (p - lineStart).Length();
    }
    // Cross(start, end, p) is the line's length times the distance of p, positive left of the
    // direction. For example, start (0, 0), end (2, 0) and p (1, 3) give 6 / 2 = 3.
    return Cross(lineStart, lineEnd, p) / length;
}

float GetProjectionDistance(const zoro::Vector2f& p, const zoro::Vector2f& lineStart,
                            const zoro::Vector2f& lineEnd)
{
    const float length = (lineEnd - lineStart).Length();
    if (length == 0.0f)
    {
        return 0.0f;
    }
    return Dot(lineStart, lineEnd, p) / length;
}

bool IsObjectInTheWay(const zoro::Vector2f& objectPos, const zoro::Vector2f& lineStart,
                      const zoro::Vector2f& lineEnd, float radius)
{
    const float segmentLength = (lineStart - lineEnd).Length();
    const float startDistance = (lineStart - objectPos).Length();
    const float distance = DistanceToLine(objectPos, lineStart, lineEnd);
    const float projection = GetProjectionDistance(objectPos, lineStart, lineEnd);
    // The object blocks when the foot of its perpendicular lies strictly inside the segment and it
    // is nearer than radius to the line; otherwise only nearness to lineStart counts. For segment
    // (0, 0) to (4, 0) with radius 0.5, the point (2, 0.3) gives projection 2 and distance 0.3, so
    // it blocks; the point (4.2, 0) has projection 4.2 > 4, so it does not.
    if (projection > 0.0f && std::fabs(distance) < radius && projection < segmentLength)
    {
        return true;
    }
    return startDistance < radius;
}

float GetVector2fAngleDeg(const zoro::Vector2f& v)
{
    return static_cast<float>(std::atan2(v.y(), v.x()) * kRadToDegExact);
}

float GetAng2Xaxis(const zoro::Vector2f& vec)
{
    const float length = vec.Length();
    if (length == 0.0f)
    {
        return 0.0f;
    }
    // acos gives 0 to 180 from the x share and y supplies the sign, so (0, -1) gives -90 and (-1,
    // 0) gives -180.
    const float angle = std::acos(ClampUnit(vec.x() / length)) * kRadToDeg;
    return vec.y() > 0.0f ? angle : -angle;
}

float GetAng2Yaxis(const zoro::Vector2f& vec)
{
    const float length = vec.Length();
    // asin of -x / length is the turn from +y towards -x, within [-90, 90]; below the x axis the
    // angle is folded to the back half. For (-1, -1), asin(0.7071) gives 45, and y < 0 turns that
    // into 180 - 45 = 135.
    const float s = length == 0.0f ? -1.0f : ClampUnit(-vec.x() / length);
    float angle = std::asin(s) * kRadToDeg;
    if (vec.y() < 0.0f)
    {
        angle = angle > 0.0f ? 180.0f - angle : -180.0f - angle;
    }
    return angle;
}

bool IsVecInBetween(zoro::Vector2f to, zoro::Vector2f from, zoro::Vector2f unknown)
{
    // from × unknown >= 0 puts unknown counter-clockwise of from, and to × unknown <= 0 puts it
    // clockwise of to.
    return PlaneCross(from, unknown) >= 0.0f && PlaneCross(to, unknown) <= 0.0f;
}

bool TurnToClockWise(zoro::Vector2f& vec1, zoro::Vector2f& vec2)
{
    if (PlaneCross(vec1, vec2) > 0.0f)
    {
        std::swap(vec1, vec2);
        return true;
    }
    return false;
}

zoro::Vector2f RotZaxis(const zoro::Vector2f& v, float theta)
{
    // Uses the short degree factor and the standard counter-clockwise rotation.
    const float angle = theta * kDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return zoro::Vector2f(v.x() * c - v.y() * s, v.x() * s + v.y() * c);
}

float GetMatrixRotateXRad(const zoro::Matrix& m)
{
    // For R = Rz * Ry * Rx, row 2 is (-sin y, cos y sin x, cos y cos x), so the last two elements
    // give x while cos y > 0.
    return std::atan2(m(2, 1), m(2, 2));
}

float GetMatrixRotateYRad(const zoro::Matrix& m)
{
    // Rounding can push a unit element just past 1, where asin has no value.
    return std::asin(ClampUnit(-m(2, 0)));
}

float GetMatrixRotateZRad(const zoro::Matrix& m)
{
    // Column 0 is (cos z cos y, sin z cos y, -sin y), so the first two elements give z.
    return std::atan2(m(1, 0), m(0, 0));
}

bool InverseMatrix(zoro::Matrix& m)
{
    const float det = Determinant3(m);
    if (std::fabs(det) < 0.0001f)
    {
        return false;
    }
    // Each entry is a cofactor over the determinant; the copy a keeps the input readable while m
    // is overwritten.
    const zoro::Matrix a = m;
    m(0, 0) = (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) / det;
    m(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) / det;
    m(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) / det;
    m(1, 0) = (a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2)) / det;
    m(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) / det;
    m(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) / det;
    m(2, 0) = (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)) / det;
    m(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) / det;
    m(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) / det;
    // Elements 3, 7 and 11 and the translation in 12 to 14 are zeroed and element 15 is set to 1,
    // so any translation is dropped.
    m.m[3] = m.m[7] = m.m[11] = 0.0f;
    m.m[12] = m.m[13] = m.m[14] = 0.0f;
    m.m[15] = 1.0f;
    return true;
}

bool IsNearlyRotation(const zoro::Matrix& m, float tolerance)
{
    zoro::Vector3f column[3];
    for (int j = 0; j < 3; ++j)
    {
        column[j] = zoro::Vector3f(m(0, j), m(1, j), m(2, j));
    }
    for (int j = 0; j < 3; ++j)
    {
        const zoro::Vector3f& next = column[(j + 1) % 3];
        // Each column's squared length is checked, along with its dot product with the next column
        // taken cyclically, which covers the pairs (0,1), (1,2) and (2,0) once each. The negated
        // comparisons also reject NaN.
        if (!(std::fabs(column[j].Dot(column[j]) - 1.0f) <= tolerance) ||
            !(std::fabs(column[j].Dot(next)) <= tolerance))
        {
            return false;
        }
    }
    // A positive triple product rules out reflections.
    return Cross(column[0], column[1]).Dot(column[2]) > 0.0f;
}

zoro::Matrix RotationMatrixFrom2Vec(zoro::Vector3f from, zoro::Vector3f to)
{
    zoro::Matrix result;
    result.Identity();
    from.Normalize();
    to.Normalize();
    zoro::Vector3f axis = from.Cross(to);
    const float axisLength = axis.Length();
    // Also false for NaN, which a zero input leaves behind.
    if (!(axisLength > 0.0f))
    {
        return result;
    }
    axis /= axisLength;
    // Builds the axis-angle rotation about the unit axis from × to; the clamp keeps acos defined
    // when rounding pushes the dot product just past 1. For from +x and to +y, the axis is +z and
    // the angle 90 degrees, so result(0,1) = -1 and result(1,0) = 1, which maps +x onto +y.
    const float angle = std::acos(ClampUnit(from.Dot(to)));
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x();
    const float y = axis.y();
    const float z = axis.z();
    result(0, 0) = x * x * t + c;
    result(1, 1) = y * y * t + c;
    result(2, 2) = z * z * t + c;
    result(0, 1) = x * y * t - z * s;
    result(1, 0) = x * y * t + z * s;
    result(0, 2) = x * z * t + y * s;
    result(2, 0) = x * z * t - y * s;
    result(1, 2) = y * z * t - x * s;
    result(2, 1) = y * z * t + x * s;
    return result;
}
