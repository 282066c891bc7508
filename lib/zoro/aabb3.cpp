/*
 * Out-of-line parts of the 3-D box: reset to empty, per-axis growth, and re-bounding of its eight
 * corners after a transform.
 */
#include <zoro/aabb3.h>

#include <cfloat>

#include <zoro/gmath.h>

namespace zoro
{

void AABB3::Init()
{
    minVec.Fill(FLT_MAX);
    maxVec.Fill(-FLT_MAX);
}

void AABB3::Encapsulate(float x, float y, float z)
{
    minVec.Set(gMin(minVec.x(), x), gMin(minVec.y(), y), gMin(minVec.z(), z));
    maxVec.Set(gMax(maxVec.x(), x), gMax(maxVec.y(), y), gMax(maxVec.z(), z));
}

void AABB3::TransformBy(const Matrix& matrix)
{
    const Vector3f corners[2] = {minVec, maxVec};
    Init();
    // Bits 0, 1 and 2 of i pick min or max for x, y and z, so i = 6 gives (min.x, max.y, max.z).
    for (int i = 0; i < 8; ++i)
        Encapsulate(matrix.Transform(
            Vector3f(corners[i & 1].x(), corners[(i >> 1) & 1].y(), corners[(i >> 2) & 1].z())));
}

} // namespace zoro
