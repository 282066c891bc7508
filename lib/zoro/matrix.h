#pragma once
// zoro::Matrix: 4x4 float matrix for rigid transforms and projections. Column-major: row r, column
// c is m[c*4 + r]; columns 0..2 are the images of the x, y, z axes and the translation is in
// m[12..14]. Points are column vectors multiplied from the right.
#include <zoro/vector3.h>

namespace zoro
{

class Matrix
{
public:
    // Elements stay unset: callers start with Identity() or another setter.
    Matrix() = default;
    Matrix(const Matrix& other) = default;
    Matrix& operator=(const Matrix& other) = default;

    void Identity();
    // Sixteen values in reading order (row by row), stored column-major.
    void Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23, float m30, float m31, float m32,
             float m33);

    float& El(int row, int column) { return m[column * 4 + row]; }
    const float& El(int row, int column) const { return m[column * 4 + row]; }
    float& operator()(int row, int column) { return El(row, column); }
    const float& operator()(int row, int column) const { return El(row, column); }

    // The translation column, viewed in place.
    Vector3f& Pos() { return *reinterpret_cast<Vector3f*>(&m[12]); }
    const Vector3f& Pos() const { return *reinterpret_cast<const Vector3f*>(&m[12]); }

    // Angles in radians, right-handed.
    void RotationX(float angle);
    void RotationY(float angle);
    void RotationZ(float angle);
    // this = this * R(angle): the rotation acts in the matrix's own frame.
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);

    void Translation(const Vector3f& v);
    void Scale(const Vector3f& v);

    Matrix operator*(const Matrix& other) const;
    Matrix& operator*=(const Matrix& other);

    // A point: upper 3x4 block, no division by w.
    Vector3f operator*(const Vector3f& v) const { return Transform(v); }
    Vector3f Transform(const Vector3f& v) const;
    // A direction: upper 3x3 block only.
    Vector3f Rotate(const Vector3f& v) const;
    Vector3f InverseRotate(const Vector3f& v) const;

    // Only correct for an orthonormal rotation block; the bottom row is left as it is.
    void InvertRotationMatrix();
    // A singular matrix (determinant exactly 0) is left unchanged.
    void InvertMatrix();

    bool IsEqual(const Matrix& other) const;
    void Dump() const;

    // inDirection is a direction, not a target point.
    void LookAt(const Vector3f& inEye, const Vector3f& inDirection, const Vector3f& inUp);
    void CalcInfiniteFrustum(float left, float right, float bottom, float top, float zNear);
    // fov: horizontal field of view in degrees.
    void CalcInfiniteProjection(float width, float height, float fov, float zNear);

    // Texture-space matrices that map a light's volume onto the unit cube.
    void CalcAttenuationNoRotation(const Vector3f& pos, float radius);
    void CalcAttenuationWithRotation(const Matrix& lightWorldMatrix, float radius);
    void CalcSpotLight(const Matrix& lightWorldTransform, float fov, float width, float height,
                       float zNear);

    static const float mIdentity[16];

    float m[16];
};

} // namespace zoro
