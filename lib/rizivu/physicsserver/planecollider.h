#pragma once
// rizivu::PlaneCollider: the plane of points p with (a, b, c)·p = d; (0, 1, 0, 0) when created.
// A plane has no pose: it is never bound to a body and ignores the position and rotation setters.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collider.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

namespace rizivu
{

class PlaneCollider : public Collider
{
public:
    PlaneCollider();

    bool ConstructInternal() override;

    // Divided by the length of (a, b, c) unless that length is 0.
    bool SetParams(float a, float b, float c, float d);
    // A zero normal is refused.
    bool SetParams(const zoro::Vector3f& pos, zoro::Vector3f normal);
    float GetPointDepth(const zoro::Vector3f& p) const;

    bool SetPosition(const zoro::Vector3f& pos) override;
    bool SetLocalPosition(const zoro::Vector3f& pos) override;
    bool SetRotation(const zoro::Matrix& rot) override;
    zoro::Vector3f GetPosition() const override;
};

DECLARE_CLASS(PlaneCollider);

} // namespace rizivu
