/*
 * Tests Vector2f and Vector3f: operators that return new values while compound forms change the
 * left side, dot and cross products, lengths, normalizing, element access and equality. Equality
 * is expected to compare the stored bytes, so zeros of different sign differ and identical NaNs
 * match.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <zoro/vector2.h>
#include <zoro/vector3.h>

namespace
{

using zoro::Vector2f;
using zoro::Vector3f;

// EXPECT_FLOAT_EQ allows a few units in the last place, so results of division and square roots
// can be compared with decimal literals.
void ExpectVec(const Vector3f& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
}

TEST(VectorTest, ArithmeticReturnsNewValuesAndCompoundFormsChangeInPlace)
{
    const Vector3f a(1, 2, 3);
    const Vector3f b(4, -5, 6);
    ExpectVec(a + b, 5, -3, 9);
    ExpectVec(a - b, -3, 7, -3);
    ExpectVec(a * 2.0f, 2, 4, 6);
    // A scalar on the left, given as a double, must also compile and give the same result.
    ExpectVec(2.0 * a, 2, 4, 6);
    ExpectVec(a / 2.0f, 0.5f, 1, 1.5f);
    ExpectVec(-a, -1, -2, -3);
    // None of the operators above may change a.
    ExpectVec(a, 1, 2, 3);

    Vector3f c = a;
    c += b;
    ExpectVec(c, 5, -3, 9);
    c -= b;
    c *= 3.0f;
    ExpectVec(c, 3, 6, 9);
    c /= 3.0f;
    ExpectVec(c, 1, 2, 3);

    const Vector2f p(3, 4);
    // (3+1, 4+1) * 2 is (8, 10), and subtracting (8, 10) leaves zero in both parts.
    const Vector2f q = (p + Vector2f(1, 1)) * 2.0f - Vector2f(8, 10);
    EXPECT_FLOAT_EQ(q.x(), 0);
    EXPECT_FLOAT_EQ(q.y(), 0);
}

TEST(VectorTest, DotCrossAndLengths)
{
    const Vector3f a(1, 2, 3);
    const Vector3f b(4, -5, 6);
    // 1*4 + 2*-5 + 3*6 = 4 - 10 + 18 = 12.
    EXPECT_FLOAT_EQ(a.Dot(b), 12);
    ExpectVec(a.Cross(b), 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4);
    // Right-handed: x cross y is z.
    ExpectVec(Vector3f(1, 0, 0).Cross(Vector3f(0, 1, 0)), 0, 0, 1);

    const Vector2f p(3, 4);
    EXPECT_FLOAT_EQ(p.SquareLength(), 25);
    EXPECT_FLOAT_EQ(p.Length(), 5);
    EXPECT_FLOAT_EQ(p.Dot(Vector2f(-4, 3)), 0);
}

TEST(VectorTest, NormalizeInPlaceNormalizedCopies)
{
    Vector3f v(0, 3, 4);
    const Vector3f n = v.Normalized();
    ExpectVec(v, 0, 3, 4);
    // The length of (0, 3, 4) is 5, so the parts become 3/5 and 4/5.
    ExpectVec(n, 0, 0.6f, 0.8f);

    Vector3f& same = v.Normalize();
    // Normalize returns the same object, so calls can be chained on it.
    EXPECT_EQ(&same, &v);
    ExpectVec(v, 0, 0.6f, 0.8f);

    // Callers guard against zero length; the type itself does not.
    Vector3f zero(0, 0, 0);
    zero.Normalize();
    EXPECT_FALSE(std::isfinite(zero.x()));
}

TEST(VectorTest, ComponentAccessAndSetters)
{
    const float data[3] = {7, 8, 9};
    Vector3f v(data);
    ExpectVec(v, 7, 8, 9);
    v[0] = 1;
    v.Get(1) = 2;
    v.El(2) = 3;
    // Writes through operator[], Get and El all reach the same storage that is read back here.
    EXPECT_EQ(v.mData[0], 1);
    EXPECT_EQ(v.y(), 2);
    EXPECT_EQ(v.z(), 3);

    v.Fill(5);
    ExpectVec(v, 5, 5, 5);
    v.Zero();
    ExpectVec(v, 0, 0, 0);
    v.Set(Vector3f(4, 5, 6));
    ExpectVec(v, 4, 5, 6);

    Vector2f p;
    p.Set(1, 2);
    const float pd[2] = {1, 2};
    EXPECT_EQ(p, Vector2f(pd));
}

TEST(VectorTest, EqualityComparesStoredBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector3f a;
        Vector3f b;
        bool equal;
    };
    // The second case differs only slightly in z, the third only in the sign of a zero, which
    // equals as floats but not as bytes, and the fourth carries the same NaN in both.
    const Case cases[] = {
        {Vector3f(1, 2, 3), Vector3f(1, 2, 3), true},
        {Vector3f(1, 2, 3), Vector3f(1, 2, 3.0000005f), false},
        {Vector3f(0, 0, 0), Vector3f(0, -0.0f, 0), false},
        {Vector3f(nan, 0, 0), Vector3f(nan, 0, 0), true},
    };
    for (const Case& c : cases)
    {
        // The streamed values only label a failing case.
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.x() << " " << c.b.y() << " " << c.b.z();
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // The sign of a zero counts for Vector2f as well.
    EXPECT_NE(Vector2f(0, 1), Vector2f(-0.0f, 1));
}

} // namespace
