#pragma once
// zoro::Vector3f: the 3D float vector of every space interface (positions, axes, velocities).
#include <zoro/tvector.h>

namespace zoro
{

class Vector3f : public TVector3<float, Vector3f>
{
public:
    // Components stay unset, as for a plain float triple.
    Vector3f() = default;
    Vector3f(float x, float y, float z) { Set(x, y, z); }
    explicit Vector3f(const float* data) { Set(data[0], data[1], data[2]); }
    Vector3f(const Vector3f& v) = default;
    Vector3f& operator=(const Vector3f& v) = default;
};

// Matrix::Pos() views three matrix elements as a Vector3f, which needs exactly this layout.
static_assert(sizeof(Vector3f) == 3 * sizeof(float), "Vector3f must stay a plain float triple");

} // namespace zoro
