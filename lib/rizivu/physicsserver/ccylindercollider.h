#pragma once
// rizivu::CCylinderCollider: a capsule, a cylinder of the given length (m) along its local z axis
// capped by half-spheres of its radius (m); radius and length 1 when created.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collider.h>
#include <zoro/vector3.h>

namespace rizivu
{

class CCylinderCollider : public Collider
{
public:
    CCylinderCollider();

    bool ConstructInternal() override;

    // Negative sizes are refused; zero passes.
    bool SetParams(float radius, float length);
    bool SetRadius(float radius);
    bool SetLength(float length);
    void GetParams(float& radius, float& length) const;
    float GetRadius() const;
    float GetLength() const;
    float GetPointDepth(const zoro::Vector3f& p) const;
};

DECLARE_CLASS(CCylinderCollider);

} // namespace rizivu
