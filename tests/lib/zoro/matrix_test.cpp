/*
 * Tests zoro::Matrix, a 4x4 float matrix whose m[16] array is column-major while Set takes its
 * values row by row. Builders such as RotationX, Translation, LookAt and the projection and light
 * matrices are checked by transforming Vector3f points and comparing within a tolerance. Rotate*
 * is checked as right multiplication, and the inverses as products that give the identity.
 * RigidPose supplies one rotation-plus-translation that the inverse, transform and light tests
 * share.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <zoro/gmath.h>
#include <zoro/matrix.h>

namespace
{

using zoro::Matrix;
using zoro::Vector3f;

// A float copy of gHalfPI, because the rotation methods take float angles.
const float kHalfPi = static_cast<float>(zoro::gHalfPI);

void ExpectVecNear(const Vector3f& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x(), x, tol);
    EXPECT_NEAR(v.y(), y, tol);
    EXPECT_NEAR(v.z(), z, tol);
}

void ExpectIdentityNear(const Matrix& m, float tol)
{
    // Compares every element with Matrix::mIdentity, within tol.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], Matrix::mIdentity[i], tol) << "element " << i;
}

// A rigid transform with all rotation axes involved and a translation.
Matrix RigidPose()
{
    Matrix m;
    // The rotations after Translation multiply on the right, so for a transformed point they act
    // before the translation.
    m.Translation(Vector3f(1.5f, -2, 0.25f));
    m.RotateZ(0.7f);
    m.RotateX(-1.1f);
    m.RotateY(0.3f);
    return m;
}

TEST(MatrixTest, SetTakesRowsAndStoresColumnMajor)
{
    Matrix m;
    m.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // Element (r, c) sits at m[c * 4 + r]. The second value, row 0 column 1, lands at m[4]. Row 1
    // column 0 (value 5) lands at m[1], and row 3 column 0 (value 13) at m[3].
    EXPECT_EQ(m.m[4], 2);
    EXPECT_EQ(m.m[12], 4);
    EXPECT_EQ(m.m[1], 5);
    EXPECT_EQ(m.m[3], 13);
    EXPECT_EQ(m.m[15], 16);
    // El and operator() both return references into m, not copies.
    EXPECT_EQ(&m.El(0, 3), &m.m[12]);
    EXPECT_EQ(&m(2, 1), &m.m[6]);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m(r, c), r * 4 + c + 1);

    // Pos() is the translation column itself, not a copy.
    m.Pos() = Vector3f(-1, -2, -3);
    // Pos covers m[12..14] only, so m[15] keeps its 16.
    EXPECT_EQ(m.m[12], -1);
    EXPECT_EQ(m.m[14], -3);
    EXPECT_EQ(m.m[15], 16);
}

TEST(MatrixTest, RotationsAreRightHandedInRadians)
{
    struct Case
    {
        void (Matrix::*rotation)(float);
        Vector3f in;
        Vector3f out;
    };
    // A quarter turn about X takes y to z, about Y takes z to x, and about Z takes x to y, the
    // right-handed convention.
    const Case cases[] = {
        {&Matrix::RotationX, Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
        {&Matrix::RotationY, Vector3f(0, 0, 1), Vector3f(1, 0, 0)},
        {&Matrix::RotationZ, Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        Matrix m;
        // Filling with 9 shows that each Rotation* overwrites every element, including the
        // translation column and m[15].
        m.Set(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        (m.*c.rotation)(kHalfPi);
        ExpectVecNear(m * c.in, c.out.x(), c.out.y(), c.out.z());
        ExpectVecNear(m.Pos(), 0, 0, 0, 0);
        EXPECT_EQ(m.m[15], 1);
    }

    Matrix x;
    x.RotationX(0.5f);
    // m[6] is row 2, column 1 (sin) and m[9] is row 1, column 2 (-sin).
    EXPECT_FLOAT_EQ(x.m[6], std::sin(0.5f));
    EXPECT_FLOAT_EQ(x.m[9], -std::sin(0.5f));
}

TEST(MatrixTest, RotateMultipliesOnTheRight)
{
    struct Case
    {
        void (Matrix::*rotate)(float);
        void (Matrix::*rotation)(float);
    };
    const Case cases[] = {
        {&Matrix::RotateX, &Matrix::RotationX},
        {&Matrix::RotateY, &Matrix::RotationY},
        {&Matrix::RotateZ, &Matrix::RotationZ},
    };
    Matrix base;
    base.Set(1, 2, 3, 4, -2, 1, 0.5f, 6, 3, -1, 2, 7, 0.1f, 0.2f, 0.3f, 1);
    for (const Case& c : cases)
    {
        Matrix r;
        (r.*c.rotation)(0.4f);
        // RotateX(a) on base must equal base * RotationX(a), that is, multiplication on the right.
        const Matrix expected = base * r;
        Matrix m = base;
        (m.*c.rotate)(0.4f);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.m[i], expected.m[i], 1e-5f) << "element " << i;
    }

    // Turning after a translation keeps the translation and turns the axes.
    Matrix t;
    t.Translation(Vector3f(1, 2, 3));
    t.RotateZ(kHalfPi);
    ExpectVecNear(t.Pos(), 1, 2, 3, 0);
    ExpectVecNear(t.Rotate(Vector3f(1, 0, 0)), 0, 1, 0);
    // (1,0,0) is first turned to (0,1,0), then moved by (1,2,3), giving (1,3,3).
    ExpectVecNear(t * Vector3f(1, 0, 0), 1, 3, 3);
}

TEST(MatrixTest, ProductTransformAndInverseRotate)
{
    Matrix a;
    a.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Matrix b;
    b.Set(2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 0, 0, 2, 0, 1);
    const Matrix p = a * b;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, c);
            // Every product here is a sum of small integers, so exact equality holds whatever the
            // summation order.
            EXPECT_EQ(p(r, c), sum) << r << "," << c;
        }
    }
    Matrix c = a;
    // *= must multiply on the right in place, giving the same result as a * b.
    c *= b;
    EXPECT_TRUE(c.IsEqual(p));

    // Translation applied after the rotation: the product order decides.
    Matrix move;
    move.Translation(Vector3f(10, 0, 0));
    Matrix turn;
    turn.RotationZ(kHalfPi);
    // move * turn turns (1,0,0) to (0,1,0) and then adds 10 in x. turn * move first moves it to
    // (11,0,0) and then turns that to (0,11,0).
    ExpectVecNear((move * turn) * Vector3f(1, 0, 0), 10, 1, 0);
    ExpectVecNear((turn * move) * Vector3f(1, 0, 0), 0, 11, 0);

    const Matrix pose = RigidPose();
    const Vector3f v(0.3f, -0.7f, 2);
    const Vector3f back = pose.InverseRotate(pose.Rotate(v));
    ExpectVecNear(back, v.x(), v.y(), v.z());
    // Rotate ignores the translation column: Transform minus Pos equals Rotate.
    const Vector3f moved = pose.Transform(v) - pose.Pos();
    const Vector3f turned = pose.Rotate(v);
    ExpectVecNear(moved, turned.x(), turned.y(), turned.z());

    Matrix scale;
    scale.Scale(Vector3f(2, 3, 4));
    // Scale puts the factors on the diagonal exactly, so no tolerance is needed.
    ExpectVecNear(scale * Vector3f(1, 1, 1), 2, 3, 4, 0);
}

TEST(MatrixTest, InvertRotationMatrixInvertsRigidTransforms)
{
    const Matrix pose = RigidPose();
    Matrix inverse = pose;
    inverse.InvertRotationMatrix();
    ExpectIdentityNear(pose * inverse, 1e-5f);
    ExpectIdentityNear(inverse * pose, 1e-5f);
    // The rotation block is transposed by copying: (1,0) takes (0,1) and (1,2) takes (2,1), so the
    // values match exactly.
    EXPECT_EQ(inverse.m[1], pose.m[4]);
    EXPECT_EQ(inverse.m[9], pose.m[6]);

    // The bottom row is not touched, and a scaled block is not inverted.
    Matrix scaled;
    scaled.Scale(Vector3f(2, 2, 2));
    // m[3] is row 3, column 0, in the bottom row, which InvertRotationMatrix leaves alone.
    scaled.m[3] = 0.5f;
    Matrix notInverse = scaled;
    notInverse.InvertRotationMatrix();
    EXPECT_EQ(notInverse.m[3], 0.5f);
    // Transposing a diagonal leaves it unchanged, so the scale of 2 stays and the product gives 4
    // rather than 1.
    EXPECT_EQ(notInverse.m[0], 2);
    EXPECT_FLOAT_EQ((scaled * notInverse).m[0], 4);
}

TEST(MatrixTest, InvertMatrixGeneralAndSingular)
{
    Matrix general;
    // A non-singular matrix whose bottom row is not (0,0,0,1), so only a general inverse passes.
    general.Set(2, 1, 0, 3, 1, 3, 1, -1, 0, 1, 4, 2, 0.5f, 0, 1, 1);
    Matrix inverse = general;
    inverse.InvertMatrix();
    ExpectIdentityNear(general * inverse, 1e-5f);
    ExpectIdentityNear(inverse * general, 1e-5f);

    Matrix rigid = RigidPose();
    Matrix rigidInverse = rigid;
    rigidInverse.InvertRotationMatrix();
    // For a rigid transform the general inverse must agree with the transpose-based one within
    // 1e-5.
    rigid.InvertMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(rigid.m[i], rigidInverse.m[i], 1e-5f) << "element " << i;

    // Singular (two equal rows): left exactly as it was.
    Matrix singular;
    // Rows 0 and 1 are equal, so the determinant is zero. memcmp requires the matrix to be left
    // unchanged bit for bit.
    singular.Set(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 1, 5, 0, 2, 1);
    const Matrix before = singular;
    singular.InvertMatrix();
    EXPECT_EQ(std::memcmp(singular.m, before.m, sizeof(before.m)), 0);
}

TEST(MatrixTest, IsEqualComparesFloats)
{
    Matrix a;
    a.Identity();
    Matrix b = a;
    EXPECT_TRUE(a.IsEqual(b));
    b.m[12] = -0.0f;
    // -0.0 compares equal to 0.0, so IsEqual compares values, not bits. The 1e-7 difference shows
    // there is no tolerance, and NaN is never equal, even to itself.
    EXPECT_TRUE(a.IsEqual(b));
    b.m[7] = 1e-7f;
    EXPECT_FALSE(a.IsEqual(b));
    Matrix n = a;
    n.m[5] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(n.IsEqual(n));
}

TEST(MatrixTest, DumpPrintsRows)
{
    Matrix m;
    m.Translation(Vector3f(1, 2, 3.5f));
    // Capturing stdout shows that Dump prints row by row, with the translation in the last column.
    testing::internal::CaptureStdout();
    m.Dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1.000000 0.000000 0.000000 1.000000\n"
                                                      "0.000000 1.000000 0.000000 2.000000\n"
                                                      "0.000000 0.000000 1.000000 3.500000\n"
                                                      "0.000000 0.000000 0.000000 1.000000\n");
}

TEST(MatrixTest, LookAtTakesADirection)
{
    const Vector3f eye(1, 2, 3);
    Matrix view;
    // The arguments are eye, a view direction of length 5 and an up vector of length 2. The
    // expected points show that both vectors are normalised, the direction maps to +z, up maps to
    // +y and world x stays x.
    view.LookAt(eye, Vector3f(0, 5, 0), Vector3f(0, 0, 2));
    ExpectVecNear(view * eye, 0, 0, 0);
    ExpectVecNear(view * (eye + Vector3f(0, 4, 0)), 0, 0, 4);
    ExpectVecNear(view * (eye + Vector3f(1, 0, 0)), 1, 0, 0);
    ExpectVecNear(view * (eye + Vector3f(0, 0, 1)), 0, 1, 0);
    EXPECT_EQ(view.m[3], 0);
    EXPECT_EQ(view.m[15], 1);
}

TEST(MatrixTest, InfiniteProjections)
{
    Matrix f;
    f.CalcInfiniteFrustum(-1, 3, -2, 2, 0.5f);
    // With left -1, right 3, bottom -2, top 2 and near 0.5, the scales are 2*0.5/4 = 0.25 and the
    // x offset is (3 + -1)/4 = 0.5. m[11] = -1 and m[15] = 0 make w equal -z.
    EXPECT_FLOAT_EQ(f.m[0], 0.25f);
    EXPECT_FLOAT_EQ(f.m[5], 0.25f);
    EXPECT_FLOAT_EQ(f.m[8], 0.5f);
    EXPECT_FLOAT_EQ(f.m[9], 0);
    EXPECT_EQ(f.m[10], -0.99999988f);
    EXPECT_EQ(f.m[11], -1);
    EXPECT_FLOAT_EQ(f.m[14], -0.99999988f);
    EXPECT_EQ(f.m[15], 0);
    EXPECT_EQ(f.m[12], 0);

    // Field of view in degrees: 90 degrees wide gives x = zNear.
    Matrix p;
    p.CalcInfiniteProjection(2, 1, 90, 1);
    // Here the y scale comes out twice the x scale.
    EXPECT_FLOAT_EQ(p.m[0], 1);
    EXPECT_FLOAT_EQ(p.m[5], 2);
}

TEST(MatrixTest, LightMatricesMapTheLightVolumeToTheUnitCube)
{
    Matrix a;
    a.CalcAttenuationNoRotation(Vector3f(1, 2, 3), 4);
    // The box of half-width 4 around the centre maps to [0,1]: (5-1)/8 + 0.5 = 1 and (-1-3)/8 +
    // 0.5 = 0.
    ExpectVecNear(a * Vector3f(1, 2, 3), 0.5f, 0.5f, 0.5f);
    ExpectVecNear(a * Vector3f(5, 2, -1), 1, 0.5f, 0);

    const Matrix light = RigidPose();
    Matrix r;
    // The light's own axes are used, so light-local (0,2,0), at radius 2, reaches y = 1.
    r.CalcAttenuationWithRotation(light, 2);
    ExpectVecNear(r * light.Pos(), 0.5f, 0.5f, 0.5f);
    ExpectVecNear(r * (light * Vector3f(0, 2, 0)), 0.5f, 1, 0.5f);

    // A point on the spot light's viewing axis (-z) lands on the texture centre, in homogeneous
    // coordinates (scaled by its depth).
    Matrix s;
    s.CalcSpotLight(light, 60, 4, 3, 0.1f);
    const Vector3f onAxis = s * (light * Vector3f(0, 0, -5));
    // 2.5 is the texture centre 0.5 times the depth of 5. z is not checked.
    EXPECT_NEAR(onAxis.x(), 2.5f, 1e-4f);
    EXPECT_NEAR(onAxis.y(), 2.5f, 1e-4f);
}

} // namespace
