#pragma once
// rizivu::TransformCollider: an ODE geometry transform around the geometry of its child collider,
// which keeps that geometry (the transform never destroys it). Contacts name the transform, so
// they reach this node's handlers, not the child's.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collider.h>

namespace rizivu
{

class TransformCollider : public Collider
{
public:
    TransformCollider();

    bool ConstructInternal() override;
};

DECLARE_CLASS(TransformCollider);

} // namespace rizivu
