#pragma once
// zoro::AABB2: axis-aligned rectangle. A new one is empty (inverted at the float limits) so that
// the first point encapsulated becomes the whole rectangle.
#include <cfloat>

#include <zoro/gmath.h>
#include <zoro/vector2.h>

namespace zoro
{

class AABB2
{
public:
    AABB2() { Init(); }
    AABB2(const Vector2f& mn, const Vector2f& mx) : minVec(mn), maxVec(mx) {}

    void Init()
    {
        minVec.Fill(FLT_MAX);
        maxVec.Fill(-FLT_MAX);
    }

    void Encapsulate(float x, float y)
    {
        minVec.Set(gMin(minVec.x(), x), gMin(minVec.y(), y));
        maxVec.Set(gMax(maxVec.x(), x), gMax(maxVec.y(), y));
    }
    void Encapsulate(const Vector2f& p) { Encapsulate(p.x(), p.y()); }
    void Encapsulate(const AABB2& box)
    {
        Encapsulate(box.minVec);
        Encapsulate(box.maxVec);
    }

    // Edges count as inside.
    bool Contains(const Vector2f& p) const
    {
        return gInRange(p.x(), minVec.x(), maxVec.x()) && gInRange(p.y(), minVec.y(), maxVec.y());
    }

    // Touching rectangles intersect.
    bool Intersects(const AABB2& b) const
    {
        return !(minVec.x() > b.maxVec.x() || b.minVec.x() > maxVec.x() ||
                 minVec.y() > b.maxVec.y() || b.minVec.y() > maxVec.y());
    }

    Vector2f minVec;
    Vector2f maxVec;
};

} // namespace zoro
