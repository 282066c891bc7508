#pragma once
// rizivu::RayCollider: a ray of length 1 m when created.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collider.h>
#include <zoro/vector3.h>

namespace rizivu
{

class RayCollider : public Collider
{
public:
    RayCollider();

    bool ConstructInternal() override;

    // Start and direction in world coordinates, length in m. A zero direction is refused; a
    // negative length passes (the engine takes it).
    bool SetParams(zoro::Vector3f pos, zoro::Vector3f dir, float length);
};

DECLARE_CLASS(RayCollider);

} // namespace rizivu
