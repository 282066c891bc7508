/*
 * Wraps an ODE capsule geometry that is created with radius and length 1, outside any space. Every
 * size change goes through SetParams, which checks the pair and writes both values to ODE. For
 * that reason the single-value setters read the other value back and resend it, and each
 * single-value getter reads both and keeps one. The script functions registered at the end check
 * argument counts before they reach these methods.
 */
#include <rizivu/physicsserver/ccylindercollider.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>

namespace rizivu
{

CCylinderCollider::CCylinderCollider() = default;

bool CCylinderCollider::ConstructInternal()
{
    StartEngine();
    mODEGeom = dCreateCapsule(nullptr, 1, 1);
    return mODEGeom != nullptr;
}

bool CCylinderCollider::SetParams(float radius, float length)
{
    if (!mODEGeom)
    {
        return true;
    }
    // ODE aborts on a negative size.
    if (!ODEGateway::InRange(radius) || !ODEGateway::InRange(length) || radius < 0 || length < 0)
    {
        return ODEGateway::Refuse(*this, "capsule radius and length must be >= 0 and within +-1e9");
    }
    dGeomCapsuleSetParams(mODEGeom, radius, length);
    return true;
}

bool CCylinderCollider::SetRadius(float radius)
{
    // Resends the current length; for example, with length 2, SetRadius(0.3) writes (0.3, 2).
    // Without a geometry GetLength answers 0, but SetParams then returns true before using it.
    return SetParams(radius, GetLength());
}

bool CCylinderCollider::SetLength(float length)
{
    return SetParams(GetRadius(), length);
}

void CCylinderCollider::GetParams(float& radius, float& length) const
{
    // Zeroed first so that a collider without a geometry reports radius and length 0.
    radius = 0;
    length = 0;
    if (mODEGeom)
    {
        // Read as dReal and narrowed to float for the node's interface.
        dReal r, l;
        dGeomCapsuleGetParams(mODEGeom, &r, &l);
        radius = static_cast<float>(r);
        length = static_cast<float>(l);
    }
}

float CCylinderCollider::GetRadius() const
{
    float radius, length;
    GetParams(radius, length);
    return radius;
}

float CCylinderCollider::GetLength() const
{
    float radius, length;
    GetParams(radius, length);
    return length;
}

float CCylinderCollider::GetPointDepth(const zoro::Vector3f& p) const
{
    if (!mODEGeom)
    {
        return 0;
    }
    const zoro::Vector3f world = ToWorld(p);
    // Positive inside: a point on the axis, midway along a capsule of radius 0.5, gives 0.5.
    return static_cast<float>(dGeomCapsulePointDepth(mODEGeom, world[0], world[1], world[2]));
}

namespace
{

dazozoziz::GCValue setParams(CCylinderCollider* self, const dazozoziz::ParameterList& in)
{
    float radius, length;
    if (in.GetSize() != 2 || !ReadArguments(in, radius, length))
    {
        return false;
    }
    return self->SetParams(radius, length);
}

// One wrapper serves both SetRadius and SetLength, chosen by the template argument; it accepts
// exactly one argument.
template <bool (CCylinderCollider::*Setter)(float)>
dazozoziz::GCValue setOne(CCylinderCollider* self, const dazozoziz::ParameterList& in)
{
    float value;
    if (in.GetSize() != 1 || !ReadArguments(in, value))
    {
        return false;
    }
    return (self->*Setter)(value);
}

// Takes no arguments; any that are given are ignored.
dazozoziz::GCValue getRadius(CCylinderCollider* self, const dazozoziz::ParameterList&)
{
    return self->GetRadius();
}

dazozoziz::GCValue getLength(CCylinderCollider* self, const dazozoziz::ParameterList&)
{
    return self->GetLength();
}

dazozoziz::GCValue getPointDepth(CCylinderCollider* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f p;
    if (in.IsEmpty() || !ReadArguments(in, p) || !ODEGateway::RequireInRange(*self, "point", p))
    {
        return 0;
    }
    return self->GetPointDepth(p);
}

} // namespace

void Class_CCylinderCollider::DefineClass()
{
    DefineBaseClass("rizivu/Collider");
    DefineFunction<&setParams>("setParams");
    DefineFunction<&setOne<&CCylinderCollider::SetRadius>>("setRadius");
    DefineFunction<&setOne<&CCylinderCollider::SetLength>>("setLength");
    DefineFunction<&getRadius>("getRadius");
    DefineFunction<&getLength>("getLength");
    DefineFunction<&getPointDepth>("getPointDepth");
}

} // namespace rizivu
