#pragma once
// zoro::Plane: the points p with normal.p + d = 0; the side the normal points to is the front.
#include <zoro/aabb3.h>
#include <zoro/vector3.h>

namespace zoro
{

enum EPlaneSide
{
    PLANESIDE_BACK = 0,
    PLANESIDE_ONPLANE = 1,
    PLANESIDE_FRONT = 2,
    PLANESIDE_SPLIT = 3,
    PLANESIDE_FORCE_32BIT = 0xffffffffu
};

enum EPlane
{
    PLANE_XY = 0,
    PLANE_XZ = 1,
    PLANE_YZ = 2,
    PLANE_FORCE_32BIT = 0xffffffffu
};

class Plane
{
public:
    // Filled member by member; Normalize() afterwards makes distances metric.
    Plane() = default;

    EPlaneSide GetOrientation(const Vector3f& p, float tolerance) const;
    // Never PLANESIDE_ONPLANE: a box touching the plane counts as split.
    EPlaneSide ClassifyBox(const AABB3& box) const;
    void Normalize();

    Vector3f normal;
    float d;

private:
    // Signed: positive in front.
    float GetDistanceTo(const Vector3f& p) const { return normal.Dot(p) + d; }
};

} // namespace zoro
