#pragma once
// zoro::BoundingSphere: a sphere that grows to enclose points; radiusSq is kept equal to radius
// squared by every operation.
#include <zoro/aabb3.h>
#include <zoro/vector3.h>

namespace zoro
{

class BoundingSphere
{
public:
    BoundingSphere(const Vector3f& c, float r) : center(c), radius(r), radiusSq(r * r) {}
    // For callers that already hold the square.
    BoundingSphere(const Vector3f& c, float r, float rSq) : center(c), radius(r), radiusSq(rSq) {}

    // A point on the surface is outside.
    bool Contains(const Vector3f& p) const { return (p - center).SquareLength() < radiusSq; }
    // Grows to the smallest sphere holding both the old sphere and the point.
    void Encapsulate(const Vector3f& p);
    bool Intersects(const AABB3& box) const;
    bool Contains(const AABB3& box) const;

    Vector3f center;
    float radius;
    float radiusSq;
};

} // namespace zoro
