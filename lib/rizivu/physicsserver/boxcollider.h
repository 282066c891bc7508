#pragma once
// rizivu::BoxCollider: a box of full side lengths along x, y and z (m), 1 m each when created.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collider.h>
#include <zoro/vector3.h>

namespace rizivu
{

class BoxCollider : public Collider
{
public:
    BoxCollider();

    bool ConstructInternal() override;

    // Negative lengths are refused; zero passes.
    bool SetBoxLengths(const zoro::Vector3f& lengths);
    void GetBoxLengths(zoro::Vector3f& lengths) const;
    // 0 for an axis outside 0 to 2.
    float GetBoxLength(int axis) const;
    // p in the node's frame; positive inside.
    float GetPointDepth(const zoro::Vector3f& p) const;
};

DECLARE_CLASS(BoxCollider);

} // namespace rizivu
