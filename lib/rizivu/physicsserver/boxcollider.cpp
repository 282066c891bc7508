/*
 * Wraps an ODE box geometry that is created as a unit box outside any space; the Collider base
 * places and binds it later. The setters and getters pass lengths straight to and from that
 * geometry, and the script functions registered at the end check their arguments before calling
 * them. Without a geometry the setter accepts and changes nothing, and the getters answer zero.
 */
#include <rizivu/physicsserver/boxcollider.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>

namespace rizivu
{

BoxCollider::BoxCollider() = default;

bool BoxCollider::ConstructInternal()
{
    StartEngine();
    mODEGeom = dCreateBox(nullptr, 1, 1, 1);
    return mODEGeom != nullptr;
}

bool BoxCollider::SetBoxLengths(const zoro::Vector3f& lengths)
{
    if (!mODEGeom)
    {
        return true;
    }
    // ODE aborts on a negative length.
    if (!ODEGateway::InRange(lengths) || lengths[0] < 0 || lengths[1] < 0 || lengths[2] < 0)
    {
        return ODEGateway::Refuse(*this, "box lengths must be >= 0 and within +-1e9");
    }
    dGeomBoxSetLengths(mODEGeom, lengths[0], lengths[1], lengths[2]);
    return true;
}

void BoxCollider::GetBoxLengths(zoro::Vector3f& lengths) const
{
    // Zeroed first so that a collider without a geometry reports (0, 0, 0).
    lengths = zoro::Vector3f(0, 0, 0);
    if (mODEGeom)
    {
        dVector3 result;
        dGeomBoxGetLengths(mODEGeom, result);
        lengths = ODEGateway::ToVector3f(result);
    }
}

float BoxCollider::GetBoxLength(int axis) const
{
    // Guards the index into the three-element vector; for example, axis 3 answers 0 instead of
    // reading past the end.
    if (axis < 0 || axis > 2)
    {
        return 0;
    }
    zoro::Vector3f lengths;
    GetBoxLengths(lengths);
    return lengths[axis];
}

float BoxCollider::GetPointDepth(const zoro::Vector3f& p) const
{
    if (!mODEGeom)
    {
        return 0;
    }
    // ODE measures depth in world coordinates, so p is first carried out of the node's frame. The
    // centre of a 1 m box gives 0.5, its distance to the nearest face.
    const zoro::Vector3f world = ToWorld(p);
    return static_cast<float>(dGeomBoxPointDepth(mODEGeom, world[0], world[1], world[2]));
}

namespace
{

dazozoziz::GCValue setBoxLengths(BoxCollider* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f lengths;
    if (in.IsEmpty() || !ReadArguments(in, lengths))
    {
        return false;
    }
    return self->SetBoxLengths(lengths);
}

dazozoziz::GCValue getBoxLength(BoxCollider* self, const dazozoziz::ParameterList& in)
{
    int axis;
    if (in.GetSize() != 1 || !ReadArguments(in, axis))
    {
        return 0;
    }
    return self->GetBoxLength(axis);
}

dazozoziz::GCValue getPointDepth(BoxCollider* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f p;
    // The point is range-checked before it reaches ODE. Any failure answers 0, which is the same
    // depth as a point on the surface.
    if (in.IsEmpty() || !ReadArguments(in, p) || !ODEGateway::RequireInRange(*self, "point", p))
    {
        return 0;
    }
    return self->GetPointDepth(p);
}

} // namespace

void Class_BoxCollider::DefineClass()
{
    DefineBaseClass("rizivu/Collider");
    DefineFunction<&setBoxLengths>("setBoxLengths");
    DefineFunction<&getBoxLength>("getBoxLength");
    DefineFunction<&getPointDepth>("getPointDepth");
}

} // namespace rizivu
