/*
 * Growth and box tests for the sphere; the tests sum squared per-axis distances and stop once the
 * sum exceeds radiusSq.
 */
#include <zoro/boundingsphere.h>

#include <zoro/gmath.h>

namespace zoro
{

void BoundingSphere::Encapsulate(const Vector3f& p)
{
    const Vector3f d = p - center;
    const float distSq = d.SquareLength();
    if (distSq <= radiusSq)
        return;
    const float dist = gSqrt(distSq);
    // Moves the centre half the overshoot towards p: with centre 0, radius 1 and p = (3,0,0),
    // delta is (1,0,0) and the radius becomes 2, spanning -1 to 3.
    const Vector3f delta = (d - d * (radius / dist)) * 0.5f;
    center += delta;
    radius += delta.Length();
    radiusSq = radius * radius;
}

bool BoundingSphere::Intersects(const AABB3& box) const
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Only axes where the centre lies outside the box add a gap, so a centre inside the box
        // gives 0 and intersects.
        if (center[i] < box.minVec[i])
        {
            const float gap = center[i] - box.minVec[i];
            sum += gap * gap;
        }
        else if (center[i] > box.maxVec[i])
        {
            const float gap = center[i] - box.maxVec[i];
            sum += gap * gap;
        }
        if (sum > radiusSq)
            return false;
    }
    return true;
}

bool BoundingSphere::Contains(const AABB3& box) const
{
    // The box is inside when its corner farthest from the centre is: per axis, the farther face.
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float toMax = box.maxVec[i] - center[i];
        const float toMin = center[i] - box.minVec[i];
        const float far = gMax(gAbs(toMax), gAbs(toMin));
        sum += far * far;
        // A sum equal to radiusSq still counts as inside, unlike the strict point test.
        if (sum > radiusSq)
            return false;
    }
    return true;
}

} // namespace zoro
