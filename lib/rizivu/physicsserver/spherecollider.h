#pragma once
// rizivu::SphereCollider: a sphere of radius 1 m when created.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collider.h>
#include <zoro/vector3.h>

namespace rizivu
{

class SphereCollider : public Collider
{
public:
    SphereCollider();

    bool ConstructInternal() override;

    // A negative radius is refused; zero passes.
    bool SetRadius(float radius);
    float GetRadius() const;
    float GetPointDepth(const zoro::Vector3f& p) const;
};

DECLARE_CLASS(SphereCollider);

} // namespace rizivu
