#pragma once
// rizivu::Transform: a scene-graph node with a placement relative to its parent. The world matrix
// is a cache (parent world × local) refreshed by the hierarchy pass, by linking and by the
// position and rotation setters; SetLocalTransform and SetWorldTransform leave it stale.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/basenode.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

namespace rizivu
{

class Transform : public BaseNode
{
public:
    Transform();
    ~Transform() override;

    void OnLink() override;

    const zoro::Matrix& GetLocalTransform() const override { return mLocalTransform; }
    const zoro::Matrix& GetWorldTransform() const override { return mWorldTransform; }
    void SetLocalTransform(const zoro::Matrix& transform) override;
    // Changes nothing, not even the mark, without a scene-graph parent.
    void SetWorldTransform(const zoro::Matrix& transform) override;
    void UpdateHierarchyInternal() override;

    void SetLocalPos(const zoro::Vector3f& pos);
    const zoro::Vector3f& GetLocalPos() const { return mLocalTransform.Pos(); }
    using BaseNode::GetLocalPos;

    // Rx·Ry·Rz; keeps the translation, drops any earlier rotation or scale.
    void SetLocalRotationRad(const zoro::Vector3f& angles);
    void SetLocalRotationDeg(const zoro::Vector3f& angles);

    // The scene server's transform mark at the last change of the local matrix; -1 if never.
    int GetChangedMark() const { return mChangedMark; }

protected:
    zoro::Matrix mLocalTransform; // relative to the parent
    zoro::Matrix mWorldTransform; // cached parent world × local
    int mChangedMark;
};

DECLARE_CLASS(Transform);

} // namespace rizivu
