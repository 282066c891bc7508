#include <tesmar3d/utils/rotation.h>

#include <cmath>

namespace
{

constexpr float kIdentityTolerance = 0.001f;
constexpr float kPi = 3.14159265358979f;

// At an angle of pi the usual formula divides by sin(pi) = 0. The block is then 2aa' - I: the
// largest diagonal element gives the axis component that is safest to divide by.
zoro::Vector3f HalfTurnOmega(const zoro::Matrix& R)
{
    int i = 0;
    for (int k = 1; k < 3; ++k)
    {
        if (R(k, k) > R(i, i))
        {
            i = k;
        }
    }
    float axis[3];
    axis[i] = std::sqrt((R(i, i) + 1.0f) * 0.5f);
    for (int k = 0; k < 3; ++k)
    {
        if (k != i)
        {
            axis[k] = (R(i, k) + R(k, i)) / (4.0f * axis[i]);
        }
    }
    zoro::Vector3f omega(axis[0], axis[1], axis[2]);
    omega.Normalize();
    return omega * kPi;
}

} // namespace

bool IsRi(const zoro::Matrix& R)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            const float expected = (r == c) ? 1.0f : 0.0f;
            if (!(std::fabs(R(r, c) - expected) <= kIdentityTolerance))
            {
                return false;
            }
        }
    }
    return true;
}

zoro::Vector3f RotToOmega(const zoro::Matrix& R)
{
    const zoro::Vector3f zero(0.0f, 0.0f, 0.0f);
    if (IsRi(R))
    {
        return zero;
    }
    const float c = (R(0, 0) + R(1, 1) + R(2, 2) - 1.0f) * 0.5f;
    if (std::fabs(c) > 1.0f)
    {
        return zero;
    }
    if (c == -1.0f)
    {
        return HalfTurnOmega(R);
    }
    const float theta = std::acos(c);
    const zoro::Vector3f skew(R(2, 1) - R(1, 2), R(0, 2) - R(2, 0), R(1, 0) - R(0, 1));
    return skew * (theta / (2.0f * std::sin(theta)));
}

zoro::Matrix Rodrigues(const zoro::Vector3f& axis, float theta)
{
    const float s = std::sin(theta);
    const float v = 1.0f - std::cos(theta);
    const float x = axis.x();
    const float y = axis.y();
    const float z = axis.z();
    // I + s [a]x + v [a]x^2, with [a]x^2 = a a' - |a|^2 I.
    const float sq = x * x + y * y + z * z;
    zoro::Matrix R;
    R.Set(1.0f + v * (x * x - sq), -s * z + v * x * y, s * y + v * x * z, 0.0f, s * z + v * x * y,
          1.0f + v * (y * y - sq), -s * x + v * y * z, 0.0f, -s * y + v * x * z, s * x + v * y * z,
          1.0f + v * (z * z - sq), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    return R;
}
