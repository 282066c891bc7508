/*
 * Tests three rotation helpers: Rodrigues builds a matrix from a unit axis and an angle,
 * RotToOmega turns a matrix back into a rotation vector (axis times angle), and IsRi says whether
 * a matrix is close enough to the identity to count as no rotation. The round trip through
 * Rodrigues and RotToOmega is checked over a fixed set of axes and angles. The half turn and a
 * trace outside any rotation's range are also covered, and both must still give a finite vector.
 */
#include <tesmar3d/utils/rotation.h>

#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// A float value of pi, used for the quarter and half turns below.
const float kPi = 3.14159265f;

// RotToOmega's result is compared with theta times the axis, which only holds for a unit axis, so
// every test axis goes through this first.
zoro::Vector3f Unit(float x, float y, float z)
{
    zoro::Vector3f v(x, y, z);
    v.Normalize();
    return v;
}

// Frame axes, a diagonal, a non-normalised diagonal and a general direction, so no test passes
// only because of zeros in the axis.
const zoro::Vector3f kAxes[] = {
    Unit(1, 0, 0),          Unit(0, 1, 0), Unit(0, 0, 1), Unit(1, 1, 0), Unit(-0.7071f, 0, 0.7071f),
    Unit(0.3f, -0.5f, 0.8f)};

TEST(RotationTest, RodriguesIsAPureRotation)
{
    for (const zoro::Vector3f& axis : kAxes)
    {
        const zoro::Matrix R = Rodrigues(axis, 0.7f);
        // Only the rotation block is filled.
        for (int i : {3, 7, 11, 12, 13, 14, 15})
        {
            // Element 15 is expected to be zero as well, so the matrix is a bare 3x3 rotation, not
            // a homogeneous one with a 1 in the corner.
            EXPECT_EQ(R.m[i], 0.0f) << "element " << i;
        }
        // Orthonormal, and the axis stays where it is.
        for (int a = 0; a < 3; ++a)
        {
            for (int b = 0; b < 3; ++b)
            {
                float dot = 0.0f;
                for (int r = 0; r < 3; ++r)
                {
                    // Dot product of columns a and b; for a rotation, these products form the
                    // identity.
                    dot += R(r, a) * R(r, b);
                }
                EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-6f);
            }
        }
        const zoro::Vector3f image = R.Rotate(axis);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(image[i], axis[i], 1e-6f);
        }
    }
    // Right-handed: a quarter turn about z takes x to y.
    const zoro::Vector3f y =
        Rodrigues(zoro::Vector3f(0, 0, 1), kPi / 2).Rotate(zoro::Vector3f(1, 0, 0));
    EXPECT_NEAR(y.x(), 0.0f, 1e-6f);
    EXPECT_NEAR(y.y(), 1.0f, 1e-6f);
}

TEST(RotationTest, RotToOmegaInvertsRodrigues)
{
    for (const zoro::Vector3f& axis : kAxes)
    {
        for (float theta : {0.5f, -1.2f, 3.0f})
        {
            const zoro::Vector3f omega = RotToOmega(Rodrigues(axis, theta));
            for (int i = 0; i < 3; ++i)
            {
                // The angles include a negative one, whose sign must carry into omega, and 3.0,
                // which is close to a half turn.
                EXPECT_NEAR(omega[i], theta * axis[i], 2e-4f) << "theta " << theta;
            }
        }
    }
}

TEST(RotationTest, RotToOmegaOfAHalfTurnIsFiniteWithLengthPi)
{
    // About a frame axis the half turn's trace is exactly -1, where sin(theta) vanishes.
    for (const zoro::Vector3f& axis : {Unit(1, 0, 0), Unit(0, 1, 0), Unit(0, 0, 1)})
    {
        const zoro::Vector3f omega = RotToOmega(Rodrigues(axis, kPi));
        ASSERT_TRUE(std::isfinite(omega.x()) && std::isfinite(omega.y()) &&
                    std::isfinite(omega.z()));
        // The angle is the vector's length; the sign of the direction is not fixed at a half turn.
        EXPECT_NEAR(omega.Length(), kPi, 1e-5f);
        // Along the axis, either way round.
        EXPECT_NEAR(std::fabs(omega.Dot(axis)), kPi, 1e-3f);
    }
}

TEST(RotationTest, NearIdentityHasNoRotation)
{
    zoro::Matrix R;
    R.Identity();
    EXPECT_TRUE(IsRi(R));
    EXPECT_EQ(RotToOmega(R), zoro::Vector3f(0, 0, 0));
    // Each entry is 0.0009 away from the identity and is still accepted; 0.0011 below is rejected,
    // so the tolerance lies between the two.
    R(0, 1) = 0.0009f;
    R(2, 2) = 0.9991f;
    EXPECT_TRUE(IsRi(R));
    EXPECT_EQ(RotToOmega(R), zoro::Vector3f(0, 0, 0));
    // The translation is not part of the test.
    R.Pos().Set(5, 6, 7);
    EXPECT_TRUE(IsRi(R));

    R(1, 0) = 0.0011f;
    EXPECT_FALSE(IsRi(R));
    // A NaN fails every comparison, so it must not be taken as near the identity.
    R(1, 0) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(IsRi(R));
}

TEST(RotationTest, TraceOutOfRangeHasNoRotation)
{
    zoro::Matrix R;
    R.Identity();
    // The trace becomes -5 + 1 + 1 = -3, below the minimum of -1 for a rotation; a zero vector is
    // expected rather than a non-finite angle.
    R(0, 0) = -5.0f; // trace far below that of any rotation
    EXPECT_EQ(RotToOmega(R), zoro::Vector3f(0, 0, 0));
}

} // namespace
