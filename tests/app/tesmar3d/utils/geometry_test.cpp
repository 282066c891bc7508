// The shared geometry helpers: the object-in-the-way test, direction angles and their signs,
// sectors and turns, matrix inversion and Euler angles, and what zero-length input gives.
#include <tesmar3d/utils/geometry.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using zoro::Matrix;
using zoro::Vector2f;
using zoro::Vector3f;

TEST(GeometryTest, ObjectInTheWayOfASegment)
{
    struct Case
    {
        Vector2f object;
        float radius;
        bool blocks;
    };
    // Every case uses the segment from (0, 0) to (1, 0), so x is the place along it and y the
    // distance beside it.
    const Case cases[] = {
        {Vector2f(-0.1f, 0.0f), 0.2f, true},  // behind the start, but within reach of it
        {Vector2f(1.1f, 0.0f), 0.2f, false},  // beyond the end: never blocks there
        {Vector2f(0.5f, 0.05f), 0.1f, true},  // beside the segment
        {Vector2f(0.5f, 0.2f), 0.1f, false},  // too far beside it
        {Vector2f(0.5f, -0.1f), 0.1f, false}, // exactly at the radius: comparisons are strict
        {Vector2f(0.5f, 0.0f), 1e-6f, true},  // on the segment, any radius
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsObjectInTheWay(c.object, Vector2f(0, 0), Vector2f(1, 0), c.radius), c.blocks)
            << "object (" << c.object.x() << ", " << c.object.y() << ") radius " << c.radius;
    }
}

TEST(GeometryTest, DistanceAndProjectionAreSigned)
{
    const Vector2f start(1, 1);
    const Vector2f end(3, 1);
    EXPECT_FLOAT_EQ(DistanceToLine(Vector2f(2, 2), start, end), 1.0f);   // left of the way
    EXPECT_FLOAT_EQ(DistanceToLine(Vector2f(2, -1), start, end), -2.0f); // right of it
    // Projection is measured from start toward end and is not clamped to the segment's length of
    // 2: (0, 5) lies 1 before start and (4, 0) lies 3 past it.
    EXPECT_FLOAT_EQ(GetProjectionDistance(Vector2f(0, 5), start, end), -1.0f);
    EXPECT_FLOAT_EQ(GetProjectionDistance(Vector2f(4, 0), start, end), 3.0f);
}

TEST(GeometryTest, AnglesFromTheAxes)
{
    struct Case
    {
        Vector2f vec;
        float toX;
        float toY;
    };
    // Angles are in degrees. In every row the x-axis angle minus the y-axis angle is 90 up to a
    // full turn, for example -180 - 90 = -270.
    const Case cases[] = {{Vector2f(0, 1), 90.0f, 0.0f},
                          {Vector2f(0, -1), -90.0f, -180.0f},
                          {Vector2f(-1, 0), -180.0f, 90.0f},
                          {Vector2f(1, 0), -0.0f, -90.0f},
                          {Vector2f(1, -1), -45.0f, -135.0f}};
    for (const Case& c : cases)
    {
        // A tolerance cannot tell -0 from 0, so the sign of the (1, 0) row is checked separately
        // with signbit.
        EXPECT_NEAR(GetAng2Xaxis(c.vec), c.toX, 1e-4) << c.vec.x() << ", " << c.vec.y();
        EXPECT_NEAR(GetAng2Yaxis(c.vec), c.toY, 1e-4) << c.vec.x() << ", " << c.vec.y();
    }
    // Positive only above the x axis, so straight ahead counts as negative.
    EXPECT_TRUE(std::signbit(GetAng2Xaxis(Vector2f(1, 0))));
    // GetVector2fAngleDeg puts (-1, 0) at +180 where GetAng2Xaxis gives -180, so the two differ on
    // the negative x axis.
    EXPECT_FLOAT_EQ(GetVector2fAngleDeg(Vector2f(0, -1)), -90.0f);
    EXPECT_FLOAT_EQ(GetVector2fAngleDeg(Vector2f(-1, 0)), 180.0f);
}

TEST(GeometryTest, RotationInThePlane)
{
    // A positive angle turns counterclockwise: (1, 0) turned by 90 degrees ends on (0, 1).
    const Vector2f turned = RotZaxis(Vector2f(1, 0), 90.0f);
    EXPECT_NEAR(turned.x(), 0.0f, 1e-5);
    EXPECT_NEAR(turned.y(), 1.0f, 1e-5);
}

TEST(GeometryTest, SectorTakesToBeforeFrom)
{
    const Vector2f to(0, 1);
    const Vector2f from(1, 0);
    // The sector sweeps counterclockwise from `from` to `to`, here the quadrant between the
    // positive axes. Swapping the arguments gives the other three quadrants.
    EXPECT_TRUE(IsVecInBetween(to, from, Vector2f(1, 1)));
    EXPECT_TRUE(IsVecInBetween(to, from, Vector2f(1, 0))); // borders count
    EXPECT_TRUE(IsVecInBetween(to, from, Vector2f(0, 1)));
    EXPECT_FALSE(IsVecInBetween(to, from, Vector2f(-1, -1)));
    EXPECT_FALSE(IsVecInBetween(from, to, Vector2f(1, 1))); // the other order is another sector
}

TEST(GeometryTest, TurnToClockWiseSwapsOnlyCounterClockwisePairs)
{
    Vector2f a(2, 0);
    Vector2f b(1, 0);
    // Both vectors point the same way, so nothing is swapped and the call returns false.
    EXPECT_FALSE(TurnToClockWise(a, b));
    EXPECT_EQ(a, Vector2f(2, 0));
    EXPECT_EQ(b, Vector2f(1, 0));

    Vector2f first(1, 0);
    Vector2f second(0, 1);
    // (1, 0) followed by (0, 1) is a counterclockwise pair, so the two are swapped and the call
    // returns true.
    EXPECT_TRUE(TurnToClockWise(first, second));
    EXPECT_EQ(first, Vector2f(0, 1));
    EXPECT_EQ(second, Vector2f(1, 0));
    EXPECT_FALSE(TurnToClockWise(first, second)); // already clockwise
}

Matrix Turn30AboutZWithTranslation()
{
    Matrix m;
    m.Identity();
    m.RotateZ(static_cast<float>(M_PI / 6.0));
    m.m[12] = 1.0f;
    m.m[13] = 2.0f;
    m.m[14] = 3.0f;
    return m;
}

TEST(GeometryTest, InverseMatrixOfATurnIsItsTranspose)
{
    const Matrix original = Turn30AboutZWithTranslation();
    Matrix m = original;
    ASSERT_TRUE(InverseMatrix(m));
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_NEAR(m(row, column), original(column, row), 1e-6) << row << ", " << column;
        }
    }
    // Besides the transposed rotation block, every other element is checked: 3, 7, 11 and the
    // translation elements 12 to 14 come back 0, and 15 stays 1.
    for (int element : {3, 7, 11, 12, 13, 14})
    {
        EXPECT_EQ(m.m[element], 0.0f) << element;
    }
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(GeometryTest, InverseMatrixLeavesANearlySingularMatrixAlone)
{
    Matrix m;
    m.Identity();
    m(0, 0) = 0.00005f; // determinant 5e-5
    m.m[12] = 7.0f;
    const Matrix original = m;
    // With a determinant this small InverseMatrix refuses and leaves every element as it was,
    // translation included.
    EXPECT_FALSE(InverseMatrix(m));
    EXPECT_TRUE(m.IsEqual(original));
}

TEST(GeometryTest, NearlyRotationTellsTurnsFromOtherMatrices)
{
    // with copies the 30-degree turn and changes one element. At tolerance 0.1 a 3% stretch still
    // counts as a rotation, while a 20% stretch, a 0.3 shear, the reflection with determinant -1
    // and NaN do not.
    const auto with = [](int row, int column, float value) {
        Matrix m = Turn30AboutZWithTranslation();
        m(row, column) = value;
        return m;
    };
    Matrix mirrored;
    mirrored.Identity();
    mirrored(2, 2) = -1.0f;
    const struct
    {
        const char* name;
        Matrix m;
        bool rotation;
    } cases[] = {
        {"turn", Turn30AboutZWithTranslation(), true},
        {"slightly off", with(2, 2, 1.03f), true},
        {"stretched", with(2, 2, 1.2f), false},
        {"sheared", with(2, 0, 0.3f), false},
        {"mirrored", mirrored, false},
        {"not a number", with(1, 1, std::nanf("")), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsNearlyRotation(c.m, 0.1f), c.rotation) << c.name;
    }
}

TEST(GeometryTest, EulerAnglesOfZYXRotation)
{
    Matrix m;
    m.Identity();
    m.RotateZ(0.3f);
    m.RotateY(-0.2f);
    m.RotateX(0.1f);
    // The turns are applied Z, then Y, then X, and each getter recovers its own angle within 1e-6.
    EXPECT_NEAR(GetMatrixRotateZRad(m), 0.3f, 1e-6);
    EXPECT_NEAR(GetMatrixRotateYRad(m), -0.2f, 1e-6);
    EXPECT_NEAR(GetMatrixRotateXRad(m), 0.1f, 1e-6);
}

TEST(GeometryTest, RotationBetweenTwoVectors)
{
    // Only directions count: vectors of lengths 2 and 3 along x and z give the quarter turn that
    // takes (1, 0, 0) to (0, 0, 1).
    const Matrix m = RotationMatrixFrom2Vec(Vector3f(2, 0, 0), Vector3f(0, 0, 3));
    const Vector3f turned = m.Rotate(Vector3f(1, 0, 0));
    EXPECT_NEAR(turned.x(), 0.0f, 1e-6);
    EXPECT_NEAR(turned.y(), 0.0f, 1e-6);
    EXPECT_NEAR(turned.z(), 1.0f, 1e-6);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(GeometryTest, ZeroLengthInputGivesFiniteAnswers)
{
    const Vector2f origin(0, 0);
    const Vector2f point(3, 4);
    EXPECT_EQ(GetAng2Xaxis(origin), 0.0f);
    EXPECT_NEAR(GetAng2Yaxis(origin), -90.0f, 1e-4);
    // With start equal to end, the distance falls back to the distance from start, which is 5 for
    // (3, 4), and the projection falls back to 0.
    EXPECT_FLOAT_EQ(DistanceToLine(point, origin, origin), 5.0f);
    EXPECT_EQ(GetProjectionDistance(point, origin, origin), 0.0f);
    // On a line of no length only the distance from the start decides.
    EXPECT_TRUE(IsObjectInTheWay(Vector2f(0.1f, 0), origin, origin, 0.2f));
    EXPECT_FALSE(IsObjectInTheWay(point, origin, origin, 0.2f));

    Matrix identity;
    identity.Identity();
    const Vector3f zero(0, 0, 0);
    const Vector3f x(1, 0, 0);
    // A zero vector, a parallel pair and an opposite pair all give the identity, so x to -x yields
    // no half turn.
    EXPECT_TRUE(RotationMatrixFrom2Vec(zero, x).IsEqual(identity));
    EXPECT_TRUE(RotationMatrixFrom2Vec(x, x * 2.0f).IsEqual(identity));
    EXPECT_TRUE(RotationMatrixFrom2Vec(x, x * -1.0f).IsEqual(identity));
}

} // namespace
