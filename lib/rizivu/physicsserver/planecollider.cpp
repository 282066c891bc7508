/*
 * Wraps an ODE plane geometry. Construction makes the plane y = 0 outside any space. Both
 * SetParams forms check their input, normalize it and hand the plane equation to ODE.
 * GetPointDepth asks ODE how deep a point lies. The pose setters accept and ignore their input.
 * The script functions setParams and getPointDepth read their arguments and forward to these
 * methods.
 */
#include <rizivu/physicsserver/planecollider.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <cmath>

namespace rizivu
{

PlaneCollider::PlaneCollider() = default;

bool PlaneCollider::ConstructInternal()
{
    StartEngine();
    // Created with no space; the four numbers are the plane (0, 1, 0)·p = 0.
    mODEGeom = dCreatePlane(nullptr, 0, 1, 0, 0);
    return mODEGeom != nullptr;
}

bool PlaneCollider::SetParams(float a, float b, float c, float d)
{
    if (!mODEGeom)
    {
        // Without a geometry the setter reports success and changes nothing.
        return true;
    }
    if (!ODEGateway::RequireInRange(*this, "plane parameters", a, b, c, d))
    {
        return false;
    }
    // The length in single precision, as the parameters come; a zero normal goes to ODE as given.
    const float length = std::sqrt(a * a + b * b + c * c);
    // Dividing d as well keeps the same plane; for example, (0, 2, 0, 4) has length 2 and becomes
    // (0, 1, 0, 2), the plane y = 2.
    if (length != 0)
    {
        a /= length;
        b /= length;
        c /= length;
        d /= length;
    }
    dGeomPlaneSetParams(mODEGeom, a, b, c, d);
    return true;
}

bool PlaneCollider::SetParams(const zoro::Vector3f& pos, zoro::Vector3f normal)
{
    if (!mODEGeom)
    {
        return true;
    }
    if (!ODEGateway::RequireInRange(*this, "plane point and normal", pos, normal))
    {
        return false;
    }
    const float length = normal.Length();
    if (length == 0)
    {
        // A zero normal cannot be normalized, so the result of Refuse is returned.
        return ODEGateway::Refuse(*this, "plane normal must not be zero");
    }
    normal /= length;
    // d is the point's distance along the unit normal; for example, pos (0, 3, 0) with normal (0,
    // 2, 0) gives n = (0, 1, 0) and d = 3.
    dGeomPlaneSetParams(mODEGeom, normal[0], normal[1], normal[2], pos.Dot(normal));
    return true;
}

float PlaneCollider::GetPointDepth(const zoro::Vector3f& p) const
{
    if (!mODEGeom)
    {
        return 0;
    }
    // The point goes through ToWorld before ODE measures it.
    const zoro::Vector3f world = ToWorld(p);
    return static_cast<float>(dGeomPlanePointDepth(mODEGeom, world[0], world[1], world[2]));
}

// A plane has no pose in ODE, which aborts on any attempt to set one.
bool PlaneCollider::SetPosition(const zoro::Vector3f& /*pos*/)
{
    // These return true, so callers that move colliders together do not fail on a plane.
    return true;
}

bool PlaneCollider::SetLocalPosition(const zoro::Vector3f& /*pos*/)
{
    return true;
}

bool PlaneCollider::SetRotation(const zoro::Matrix& /*rot*/)
{
    return true;
}

zoro::Vector3f PlaneCollider::GetPosition() const
{
    // A plane reports the origin as its position.
    return zoro::Vector3f(0, 0, 0);
}

namespace
{

// Four numbers a, b, c, d; otherwise, from the start again, a point and a normal.
dazozoziz::GCValue setParams(PlaneCollider* self, const dazozoziz::ParameterList& in)
{
    float a, b, c, d;
    // Only a list of exactly four values is tried as a, b, c, d; if that read fails, the same list
    // is read again as two vectors.
    if (in.GetSize() == 4 && ReadArguments(in, a, b, c, d))
    {
        return self->SetParams(a, b, c, d);
    }
    zoro::Vector3f pos, normal;
    if (!ReadArguments(in, pos, normal))
    {
        return false;
    }
    return self->SetParams(pos, normal);
}

dazozoziz::GCValue getPointDepth(PlaneCollider* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f p;
    // Bad or out-of-range input yields 0, the same value as a point lying on the plane.
    if (in.IsEmpty() || !ReadArguments(in, p) || !ODEGateway::RequireInRange(*self, "point", p))
    {
        return 0;
    }
    return self->GetPointDepth(p);
}

} // namespace

void Class_PlaneCollider::DefineClass()
{
    DefineBaseClass("rizivu/Collider");
    DefineFunction<&setParams>("setParams");
    DefineFunction<&getPointDepth>("getPointDepth");
}

} // namespace rizivu
