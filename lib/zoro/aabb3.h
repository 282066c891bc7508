#pragma once
// zoro::AABB3: axis-aligned box. A new one is empty (inverted at the float limits) so that the
// first point encapsulated becomes the whole box.
#include <zoro/matrix.h>
#include <zoro/vector3.h>

namespace zoro
{

class AABB3
{
public:
    AABB3() { Init(); }
    AABB3(const Vector3f& mn, const Vector3f& mx) : minVec(mn), maxVec(mx) {}

    void Init();

    void Encapsulate(float x, float y, float z);
    void Encapsulate(const Vector3f& p) { Encapsulate(p.x(), p.y(), p.z()); }
    void Encapsulate(const AABB3& box)
    {
        Encapsulate(box.minVec);
        Encapsulate(box.maxVec);
    }

    // The axis-aligned box around the transformed box (in general larger than it).
    void TransformBy(const Matrix& matrix);

    Vector3f minVec;
    Vector3f maxVec;
};

} // namespace zoro
