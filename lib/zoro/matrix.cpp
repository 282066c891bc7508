/*
 * Implements the column-major 4x4 matrix. Builders such as Identity, the RotationX to RotationZ
 * methods, Translation, Scale, LookAt and the frustums overwrite the whole matrix; RotateX to
 * RotateZ right-multiply in place through MixColumns. The light matrices chain products that apply
 * right to left: a world point first takes the rigid inverse of the light transform, then an
 * optional projection, then the texture bias. The default constructor leaves elements unset, so
 * each builder either starts from Identity() or writes every element.
 */
#include <zoro/matrix.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <zoro/gmath.h>

namespace zoro
{

namespace
{

// Just below 1, so that points at infinity stay inside the depth range.
constexpr float kInfiniteDepth = 0.99999988f;

// Determinant of the 3x3 block formed by `row` and two other rows, over the columns a < b < c,
// expanded along `row`; pairMinor[x][y] are the 2x2 minors of the other two rows.
float Minor3(const float* row, int a, int b, int c, const float pairMinor[4][4])
{
    // The signs alternate +, -, + across a, b, c as in a cofactor expansion; e.g. for columns 0,
    // 1, 3 the middle term pairs row[1] with the minor over columns 0 and 3.
    return row[a] * pairMinor[b][c] - row[b] * pairMinor[a][c] + row[c] * pairMinor[a][b];
}

// Right-multiplying by a rotation in the plane of columns i and j mixes only those two columns:
// col_i' = c col_i + s col_j, col_j' = c col_j - s col_i.
void MixColumns(float* m, int i, int j, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int r = 0; r < 4; ++r)
    {
        // Both old values are read before either column is written, so col_j' is built from the
        // original col_i.
        const float a = m[i * 4 + r];
        const float b = m[j * 4 + r];
        m[i * 4 + r] = c * a + s * b;
        m[j * 4 + r] = c * b - s * a;
    }
}

// The rigid inverse of a transform, as InvertRotationMatrix computes it.
Matrix RigidInverse(const Matrix& transform)
{
    // A copy, so the caller's transform is not changed.
    Matrix inverse(transform);
    inverse.InvertRotationMatrix();
    return inverse;
}

// Bias and scale into texture space: x -> 0.5 + scale * x on every axis.
Matrix TextureBias(float scale)
{
    // Scale() resets to identity first, so the translation has to be set after it.
    Matrix bias;
    bias.Scale(Vector3f(scale, scale, scale));
    bias.Pos().Set(0.5f, 0.5f, 0.5f);
    return bias;
}

} // namespace

// The identity is symmetric, so its column-major order reads the same as row order.
const float Matrix::mIdentity[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

void Matrix::Identity()
{
    std::memcpy(m, mIdentity, sizeof(m));
}

void Matrix::Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                 float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                 float m32, float m33)
{
    // Argument mRC is stored at m[C*4 + R]; e.g. m03 (row 0, column 3) lands in m[12], the x
    // translation.
    m[0] = m00;
    m[4] = m01;
    m[8] = m02;
    m[12] = m03;
    m[1] = m10;
    m[5] = m11;
    m[9] = m12;
    m[13] = m13;
    m[2] = m20;
    m[6] = m21;
    m[10] = m22;
    m[14] = m23;
    m[3] = m30;
    m[7] = m31;
    m[11] = m32;
    m[15] = m33;
}

void Matrix::RotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Identity();
    m[5] = c;
    // Column 1, the image of y, becomes (0, c, s) and column 2 becomes (0, -s, c); e.g. angle pi/2
    // sends y to z.
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

void Matrix::RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Identity();
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void Matrix::RotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Identity();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void Matrix::RotateX(float angle)
{
    MixColumns(m, 1, 2, angle);
}

void Matrix::RotateY(float angle)
{
    // The order (2, 0) gives col_z' = c z + s x and col_x' = c x - s z, which on an identity
    // matrix reproduces RotationY (m[8] = s, m[2] = -s).
    MixColumns(m, 2, 0, angle);
}

void Matrix::RotateZ(float angle)
{
    MixColumns(m, 0, 1, angle);
}

void Matrix::Translation(const Vector3f& v)
{
    Identity();
    // Identity() has already set m[15] to 1, which Pos() does not cover.
    Pos() = v;
}

void Matrix::Scale(const Vector3f& v)
{
    Identity();
    m[0] = v.x();
    m[5] = v.y();
    m[10] = v.z();
}

Matrix Matrix::operator*(const Matrix& other) const
{
    Matrix product;
    // Element (r, c) is row r of this dotted with column c of other, so (A * B) applied to a point
    // applies B first.
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += El(r, k) * other.El(k, c);
            product.El(r, c) = sum;
        }
    }
    return product;
}

Matrix& Matrix::operator*=(const Matrix& other)
{
    *this = *this * other;
    return *this;
}

Vector3f Matrix::Transform(const Vector3f& v) const
{
    return Rotate(v) + Pos();
}

Vector3f Matrix::Rotate(const Vector3f& v) const
{
    return Vector3f(m[0] * v.x() + m[4] * v.y() + m[8] * v.z(),
                    m[1] * v.x() + m[5] * v.y() + m[9] * v.z(),
                    m[2] * v.x() + m[6] * v.y() + m[10] * v.z());
}

Vector3f Matrix::InverseRotate(const Vector3f& v) const
{
    // Row i of the result uses column i, i.e. the transpose of the 3x3 block, which undoes Rotate
    // when that block is orthonormal.
    return Vector3f(m[0] * v.x() + m[1] * v.y() + m[2] * v.z(),
                    m[4] * v.x() + m[5] * v.y() + m[6] * v.z(),
                    m[8] * v.x() + m[9] * v.y() + m[10] * v.z());
}

void Matrix::InvertRotationMatrix()
{
    // Transposing the 3x3 block inverts an orthonormal rotation; the new translation is -R^T t,
    // computed with the block already transposed. E.g. R identity and t = (1, 2, 3) give (-1, -2,
    // -3).
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[6], m[9]);
    const Vector3f t = Pos();
    Pos() = -Rotate(t);
}

void Matrix::InvertMatrix()
{
    // Copied row-major so the cofactor code indexes row, then column.
    float rows[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r][c] = El(r, c);

    // Pair minors [a][b] (a < b) of the lower two rows, then of the upper two rows.
    float lower[4][4] = {};
    float upper[4][4] = {};
    for (int a = 0; a < 4; ++a)
    {
        for (int b = a + 1; b < 4; ++b)
        {
            // Only a < b is filled, which is all Minor3 reads because cols is built in ascending
            // order.
            lower[a][b] = rows[2][a] * rows[3][b] - rows[2][b] * rows[3][a];
            upper[a][b] = rows[0][a] * rows[1][b] - rows[0][b] * rows[1][a];
        }
    }

    // cofactor[r][c] = (-1)^(r+c) times the determinant without row r and column c.
    float cofactor[4][4];
    for (int c = 0; c < 4; ++c)
    {
        int cols[3];
        for (int k = 0, n = 0; k < 4; ++k)
            if (k != c)
                cols[n++] = k;
        const float sign = (c % 2 == 0) ? 1.0f : -1.0f;
        // Rows 0 and 1 expand their 3x3 minors along the other row of that pair using the lower
        // minors; rows 2 and 3 use the upper minors. The sign follows both row and column parity.
        cofactor[0][c] = sign * Minor3(rows[1], cols[0], cols[1], cols[2], lower);
        cofactor[1][c] = -sign * Minor3(rows[0], cols[0], cols[1], cols[2], lower);
        cofactor[2][c] = sign * Minor3(rows[3], cols[0], cols[1], cols[2], upper);
        cofactor[3][c] = -sign * Minor3(rows[2], cols[0], cols[1], cols[2], upper);
    }

    float det = 0.0f;
    // Expansion along row 0.
    for (int c = 0; c < 4; ++c)
        det += rows[0][c] * cofactor[0][c];
    // Only an exactly zero determinant is rejected; nearly singular matrices are still inverted.
    if (det == 0.0f)
        return;

    const float invDet = 1.0f / det;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            El(r, c) = cofactor[c][r] * invDet;
}

bool Matrix::IsEqual(const Matrix& other) const
{
    for (int i = 0; i < 16; ++i)
        if (!(m[i] == other.m[i]))
            return false;
    return true;
}

void Matrix::Dump() const
{
    for (int r = 0; r < 4; ++r)
        std::printf("%f %f %f %f\n", m[r], m[4 + r], m[8 + r], m[12 + r]);
}

void Matrix::LookAt(const Vector3f& inEye, const Vector3f& inDirection, const Vector3f& inUp)
{
    // s = f x up is the right axis and u = s x f the corrected up. The rows s, u, f with
    // translation -axis.eye invert a frame at the eye; f is not negated, so the viewing direction
    // maps to +z.
    const Vector3f f = inDirection.Normalized();
    const Vector3f s = f.Cross(inUp.Normalized()).Normalized();
    const Vector3f u = s.Cross(f);
    // clang-format off
    Set(s.x(), s.y(), s.z(), -s.Dot(inEye),
        u.x(), u.y(), u.z(), -u.Dot(inEye),
        f.x(), f.y(), f.z(), -f.Dot(inEye),
        0.0f, 0.0f, 0.0f, 1.0f);
    // clang-format on
}

void Matrix::CalcInfiniteFrustum(float left, float right, float bottom, float top, float zNear)
{
    Identity();
    m[0] = 2.0f * zNear / (right - left);
    m[5] = 2.0f * zNear / (top - bottom);
    m[8] = (left + right) / (right - left);
    m[9] = (bottom + top) / (top - bottom);
    // The limits of -(f+n)/(f-n) and -2fn/(f-n) as the far plane recedes, scaled by
    // kInfiniteDepth. A point at z = -zNear gets depth -0.99999988, and depth approaches
    // 0.99999988 as z goes to minus infinity; m[11] = -1 puts -z into w.
    m[10] = -kInfiniteDepth;
    m[11] = -1.0f;
    m[14] = -2.0f * zNear * kInfiniteDepth;
    m[15] = 0.0f;
}

void Matrix::CalcInfiniteProjection(float width, float height, float fov, float zNear)
{
    // x is the half-width of the near plane and y is x scaled by height/width; e.g. fov 90, zNear
    // 1, 800x600 gives x = 1, y = 0.75.
    const float x = std::tan(gDegToRad(fov * 0.5f)) * zNear;
    const float y = x * height / width;
    CalcInfiniteFrustum(-x, x, -y, y, zNear);
}

void Matrix::CalcAttenuationNoRotation(const Vector3f& pos, float radius)
{
    // The translation applies first; e.g. radius 10 and the point pos + (10, 0, 0) give x = 0.5 +
    // 0.05 * 10 = 1, so the light's sphere fits [0, 1] on each axis.
    Matrix toLight;
    toLight.Translation(-pos);
    *this = TextureBias(0.5f / radius) * toLight;
}

// The rigid inverse also turns points into the light's own axes, so the cube turns with the light.
void Matrix::CalcAttenuationWithRotation(const Matrix& lightWorldMatrix, float radius)
{
    *this = TextureBias(0.5f / radius) * RigidInverse(lightWorldMatrix);
}

void Matrix::CalcSpotLight(const Matrix& lightWorldTransform, float fov, float width, float height,
                           float zNear)
{
    // The bias's translation multiplies the projection's w row, so x' = 0.5x + 0.5w, which becomes
    // 0.5 + 0.5 x/w after the division by w.
    Matrix projection;
    projection.CalcInfiniteProjection(width, height, fov, zNear);
    *this = TextureBias(0.5f) * projection * RigidInverse(lightWorldTransform);
}

} // namespace zoro
