/*
 * Wraps an ODE ray geometry. It is created with length 1 outside any space, and afterwards set
 * from a start point, a direction and a length after range checks. The script function setParams
 * reads two vectors and a float and forwards them.
 */
#include <rizivu/physicsserver/raycollider.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>

namespace rizivu
{

RayCollider::RayCollider() = default;

bool RayCollider::ConstructInternal()
{
    StartEngine();
    mODEGeom = dCreateRay(nullptr, 1);
    return mODEGeom != nullptr;
}

bool RayCollider::SetParams(zoro::Vector3f pos, zoro::Vector3f dir, float length)
{
    if (!mODEGeom)
    {
        // Without a geometry the setter reports success and changes nothing.
        return true;
    }
    if (!ODEGateway::RequireInRange(*this, "ray start, direction and length", pos, dir, length))
    {
        return false;
    }
    // ODE normalizes the direction and aborts on a zero one.
    if (dir[0] == 0 && dir[1] == 0 && dir[2] == 0)
    {
        return ODEGateway::Refuse(*this, "ray direction must not be zero");
    }
    // The start and direction are set first and the length after, as two separate engine calls.
    dGeomRaySet(mODEGeom, pos[0], pos[1], pos[2], dir[0], dir[1], dir[2]);
    dGeomRaySetLength(mODEGeom, length);
    return true;
}

namespace
{

dazozoziz::GCValue setParams(RayCollider* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f pos, dir;
    float length;
    // Any argument list that fails to read as two vectors and a float is rejected with false.
    if (!ReadArguments(in, pos, dir, length))
    {
        return false;
    }
    return self->SetParams(pos, dir, length);
}

} // namespace

void Class_RayCollider::DefineClass()
{
    DefineBaseClass("rizivu/Collider");
    DefineFunction<&setParams>("setParams");
}

} // namespace rizivu
