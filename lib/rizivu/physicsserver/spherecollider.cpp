/*
 * Wraps an ODE sphere geometry. It is created with radius 1 outside any space, and its radius is
 * set after range checks. GetPointDepth asks ODE how deep a point lies. The script functions
 * setRadius, getRadius and getPointDepth check their arguments and forward to these methods.
 */
#include <rizivu/physicsserver/spherecollider.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>

namespace rizivu
{

SphereCollider::SphereCollider() = default;

bool SphereCollider::ConstructInternal()
{
    StartEngine();
    mODEGeom = dCreateSphere(nullptr, 1);
    return mODEGeom != nullptr;
}

bool SphereCollider::SetRadius(float radius)
{
    if (!mODEGeom)
    {
        // Without a geometry the setter reports success and changes nothing.
        return true;
    }
    // ODE aborts on a negative radius.
    if (!ODEGateway::InRange(radius) || radius < 0)
    {
        return ODEGateway::Refuse(*this, "sphere radius must be >= 0 and within +-1e9");
    }
    dGeomSphereSetRadius(mODEGeom, radius);
    return true;
}

float SphereCollider::GetRadius() const
{
    // Without a geometry the radius reads as 0.
    return mODEGeom ? static_cast<float>(dGeomSphereGetRadius(mODEGeom)) : 0;
}

float SphereCollider::GetPointDepth(const zoro::Vector3f& p) const
{
    if (!mODEGeom)
    {
        return 0;
    }
    // The point goes through ToWorld before ODE measures it.
    const zoro::Vector3f world = ToWorld(p);
    return static_cast<float>(dGeomSpherePointDepth(mODEGeom, world[0], world[1], world[2]));
}

namespace
{

dazozoziz::GCValue setRadius(SphereCollider* self, const dazozoziz::ParameterList& in)
{
    float radius;
    // Exactly one numeric argument is required; anything else returns false.
    if (in.GetSize() != 1 || !ReadArguments(in, radius))
    {
        return false;
    }
    return self->SetRadius(radius);
}

dazozoziz::GCValue getRadius(SphereCollider* self, const dazozoziz::ParameterList&)
{
    return self->GetRadius();
}

dazozoziz::GCValue getPointDepth(SphereCollider* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f p;
    if (in.IsEmpty() || !ReadArguments(in, p) || !ODEGateway::RequireInRange(*self, "point", p))
    {
        // Bad or out-of-range input yields 0, the same value as a point on the surface.
        return 0;
    }
    return self->GetPointDepth(p);
}

} // namespace

void Class_SphereCollider::DefineClass()
{
    DefineBaseClass("rizivu/Collider");
    DefineFunction<&setRadius>("setRadius");
    DefineFunction<&getRadius>("getRadius");
    DefineFunction<&getPointDepth>("getPointDepth");
}

} // namespace rizivu
