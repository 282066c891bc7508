/*
 * Classifies points and boxes by the signed distance normal.p + d, and rescales the plane to a
 * unit normal.
 */
#include <zoro/plane.h>

namespace zoro
{

EPlaneSide Plane::GetOrientation(const Vector3f& p, float tolerance) const
{
    const float dist = GetDistanceTo(p);
    if (dist > tolerance)
        return PLANESIDE_FRONT;
    if (dist < -tolerance)
        return PLANESIDE_BACK;
    return PLANESIDE_ONPLANE;
}

EPlaneSide Plane::ClassifyBox(const AABB3& box) const
{
    Vector3f nearCorner;
    Vector3f farCorner;
    for (int i = 0; i < 3; ++i)
    {
        // On each axis the near corner takes the side giving the lowest signed distance and the
        // far corner the highest. If even the lowest is positive, the whole box is in front; if
        // even the highest is negative, the whole box is behind.
        const bool positive = normal[i] > 0.0f;
        nearCorner[i] = positive ? box.minVec[i] : box.maxVec[i];
        farCorner[i] = positive ? box.maxVec[i] : box.minVec[i];
    }
    if (GetDistanceTo(nearCorner) > 0.0f)
        return PLANESIDE_FRONT;
    if (GetDistanceTo(farCorner) < 0.0f)
        return PLANESIDE_BACK;
    return PLANESIDE_SPLIT;
}

void Plane::Normalize()
{
    const float inv = 1.0f / normal.Length();
    normal *= inv;
    d *= inv;
}

} // namespace zoro
