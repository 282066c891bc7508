/*
 * Implements the placement node. Each setter stamps the local matrix with the scene server's
 * current transform mark. The world matrix is recomputed as parent world × local when the node is
 * linked and when a position or rotation setter runs. Three script functions read and check their
 * numbers before calling a setter, and return false with nothing changed when an argument is
 * missing or not finite.
 */
#include <rizivu/sceneserver/transform.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/scriptarguments.h>

namespace rizivu
{

// GetChangedMark() reports -1 until the first setter runs.
Transform::Transform() : mChangedMark(-1)
{
    SetName("transform");
    mLocalTransform.Identity();
    mWorldTransform.Identity();
}

Transform::~Transform() = default;

void Transform::OnLink()
{
    BaseNode::OnLink();
    // A transform linked below a new parent has a valid world matrix at once.
    UpdateHierarchyInternal();
}

void Transform::SetLocalTransform(const zoro::Matrix& transform)
{
    // Only the mark and the local matrix change here; the world matrix waits for the next
    // hierarchy pass.
    mChangedMark = SceneServer::GetTransformMark();
    mLocalTransform = transform;
}

void Transform::SetWorldTransform(const zoro::Matrix& transform)
{
    boost::shared_ptr<BaseNode> parent = GetSceneParent();
    if (!parent)
    {
        return;
    }
    mChangedMark = SceneServer::GetTransformMark();
    // Solves parent world × local = transform for local, so local = inverse(parent world) ×
    // transform. The parent's cached world matrix is used, so it must be current for the node to
    // land where asked.
    zoro::Matrix inverseParent = parent->GetWorldTransform();
    inverseParent.InvertMatrix();
    mLocalTransform = inverseParent * transform;
}

void Transform::UpdateHierarchyInternal()
{
    boost::shared_ptr<BaseNode> parent = GetSceneParent();
    // Without a scene parent the local matrix is the world matrix.
    mWorldTransform = parent ? parent->GetWorldTransform() * mLocalTransform : mLocalTransform;
}

void Transform::SetLocalPos(const zoro::Vector3f& pos)
{
    mChangedMark = SceneServer::GetTransformMark();
    mLocalTransform.Pos() = pos;
    UpdateHierarchyInternal();
}

void Transform::SetLocalRotationRad(const zoro::Vector3f& angles)
{
    mChangedMark = SceneServer::GetTransformMark();
    // The rotation rebuilds the matrix, so the translation is saved first and written back
    // afterwards.
    const zoro::Vector3f translation = mLocalTransform.Pos();
    mLocalTransform.RotationX(angles[0]);
    mLocalTransform.RotateY(angles[1]);
    mLocalTransform.RotateZ(angles[2]);
    mLocalTransform.Pos() = translation;
    UpdateHierarchyInternal();
}

void Transform::SetLocalRotationDeg(const zoro::Vector3f& angles)
{
    // pi/180, taken in double and narrowed to float per axis; for example 90 degrees becomes about
    // 1.5708 radians.
    const double degToRad = 0.017453292519943295;
    SetLocalRotationRad(zoro::Vector3f(static_cast<float>(angles[0] * degToRad),
                                       static_cast<float>(angles[1] * degToRad),
                                       static_cast<float>(angles[2] * degToRad)));
}

namespace
{

dazozoziz::GCValue setLocalPos(Transform* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f pos;
    if (!ReadArguments(in, pos) || !AllFinite(pos))
    {
        return false;
    }
    self->SetLocalPos(pos);
    return true;
}

dazozoziz::GCValue setLocalRotation(Transform* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f angles; // degrees
    if (!ReadArguments(in, angles) || !AllFinite(angles))
    {
        return false;
    }
    self->SetLocalRotationDeg(angles);
    return true;
}

// Exactly 16 numbers in storage order: the first four are column 0, 13 to 15 the translation.
dazozoziz::GCValue setLocalTransform(Transform* self, const dazozoziz::ParameterList& in)
{
    // Any other count, fewer or more, fails before an element is read.
    if (in.GetSize() != 16)
    {
        return false;
    }
    zoro::Matrix transform;
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    for (float& element : transform.m)
    {
        // A non-finite element ends the call with the transform unchanged, even when earlier
        // elements read.
        if (!in.AdvanceValue(iter, element) || !AllFinite(element))
        {
            return false;
        }
    }
    self->SetLocalTransform(transform);
    return true;
}

} // namespace

void Class_Transform::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
    DefineFunction<&setLocalPos>("setLocalPos");
    DefineFunction<&setLocalRotation>("setLocalRotation");
    DefineFunction<&setLocalTransform>("setLocalTransform");
}

} // namespace rizivu
