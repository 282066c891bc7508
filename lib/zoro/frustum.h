#pragma once
// zoro::Frustum: a view volume as a base position (the eye) and six planes whose normals point
// into the volume; filled member by member by whoever describes a view.
#include <zoro/plane.h>
#include <zoro/vector3.h>

namespace zoro
{

class Frustum
{
public:
    enum EFrustumPlane
    {
        FP_NEAR = 0,
        FP_LEFT = 1,
        FP_RIGHT = 2,
        FP_FAR = 3,
        FP_BOTTOM = 4,
        FP_TOP = 5
    };

    Vector3f mBasePos;
    Plane mPlanes[6]; // indexed by EFrustumPlane
};

} // namespace zoro
