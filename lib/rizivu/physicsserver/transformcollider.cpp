#include <rizivu/physicsserver/transformcollider.h>

namespace rizivu
{

TransformCollider::TransformCollider() = default;

bool TransformCollider::ConstructInternal()
{
    StartEngine();
// The geometry transform is deprecated in ODE 0.16 but is still its only way to offset a
// geometry from its body.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    mODEGeom = dCreateGeomTransform(nullptr);
    if (mODEGeom)
    {
        // The wrapped geometry belongs to the child collider; contacts name the transform.
        dGeomTransformSetCleanup(mODEGeom, 0);
        dGeomTransformSetInfo(mODEGeom, 1);
    }
#pragma GCC diagnostic pop
    return mODEGeom != nullptr;
}

void Class_TransformCollider::DefineClass()
{
    DefineBaseClass("rizivu/Collider");
}

} // namespace rizivu
