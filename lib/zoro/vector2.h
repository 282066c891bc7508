#pragma once
// zoro::Vector2f: the 2D float vector of every plane interface (field positions, headings).
#include <zoro/tvector.h>

namespace zoro
{

class Vector2f : public TVector2<float, Vector2f>
{
public:
    // Components stay unset, as for a plain float pair.
    Vector2f() = default;
    Vector2f(float x, float y) { Set(x, y); }
    explicit Vector2f(const float* data) { Set(data[0], data[1]); }
    Vector2f(const Vector2f& v) = default;
    Vector2f& operator=(const Vector2f& v) = default;
};

static_assert(sizeof(Vector2f) == 2 * sizeof(float), "Vector2f must stay a plain float pair");

} // namespace zoro
