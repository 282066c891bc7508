#pragma once
// rizivu::Body: one rigid body, placed as a child of the Transform that stands for a rigid part.
// Linked, it creates its engine body at the parent's world pose; after every step it writes its
// pose back into the parent. Composing mass off the body origin moves the body to the new centre
// of mass and, before the next step, shifts the parent's collider offsets and child transforms
// back by the same amount (mMassTrans).
//
// Without an engine body (no world in the scene) every operation does nothing and the getters
// answer zeros, the identity or false.
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/odeobject.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

#include <initializer_list>
#include <string>

namespace rizivu
{

class Body : public ODEObject
{
public:
    Body();
    // Releases no engine body, but the engine must not point back at a dead node.
    ~Body() override;

    void OnLink() override;
    bool CreateBody();
    void DestroyODEObject() override;
    dBodyID GetODEBody() const { return mODEBody; }
    static boost::shared_ptr<Body> GetBody(dBodyID id);

    void Enable();
    void Disable();
    bool IsEnabled() const;
    void UseGravity(bool useGravity);
    bool UsesGravity() const;

    // The setters answer false when they refused the value (outside the physical range of
    // ODEGateway); without an engine body they do nothing and answer true.
    // World frame, SI units.
    bool SetPosition(const zoro::Vector3f& pos); // m, centre of mass
    zoro::Vector3f GetPosition() const;
    bool SetRotation(const zoro::Matrix& rot); // rotation part only
    zoro::Matrix GetRotation() const;
    bool SetVelocity(const zoro::Vector3f& vel); // m/s
    zoro::Vector3f GetVelocity() const;
    bool SetAngularVelocity(const zoro::Vector3f& vel); // rad/s
    zoro::Vector3f GetAngularVelocity() const;
    bool AddForce(const zoro::Vector3f& force);   // N, at the centre of mass
    bool AddTorque(const zoro::Vector3f& torque); // N·m
    // Pose, velocities and accumulated forces inside the physical range.
    bool IsStateInRange() const;

    // Masses in kg, densities in kg/m³, sizes in m. Records ODE would abort on are refused.
    bool SetMass(float mass);
    float GetMass() const;
    bool SetMassParameters(const dMass& mass);
    void GetMassParameters(dMass& mass) const;

    void PrepareSphere(dMass& mass, float density, float radius) const;
    void PrepareSphereTotal(dMass& mass, float totalMass, float radius) const;
    bool SetSphere(float density, float radius);
    bool SetSphereTotal(float totalMass, float radius);
    bool AddSphere(float density, float radius, const zoro::Matrix& transform);
    bool AddSphereTotal(float totalMass, float radius, const zoro::Matrix& transform);

    void PrepareBox(dMass& mass, float density, const zoro::Vector3f& size) const;
    void PrepareBoxTotal(dMass& mass, float totalMass, const zoro::Vector3f& size) const;
    bool SetBox(float density, const zoro::Vector3f& size);
    bool SetBoxTotal(float totalMass, const zoro::Vector3f& size);
    bool AddBox(float density, const zoro::Vector3f& size, const zoro::Matrix& transform);
    bool AddBoxTotal(float totalMass, const zoro::Vector3f& size, const zoro::Matrix& transform);

    // Axis along the body's z axis.
    void PrepareCylinder(dMass& mass, float density, float radius, float length) const;
    void PrepareCylinderTotal(dMass& mass, float totalMass, float radius, float length) const;
    bool SetCylinder(float density, float radius, float length);
    bool SetCylinderTotal(float totalMass, float radius, float length);
    bool AddCylinder(float density, float radius, float length, const zoro::Matrix& transform);
    bool AddCylinderTotal(float totalMass, float radius, float length,
                          const zoro::Matrix& transform);

    // A capsule along z; length is that of the cylindrical part.
    void PrepareCappedCylinder(dMass& mass, float density, float radius, float length) const;
    void PrepareCappedCylinderTotal(dMass& mass, float totalMass, float radius, float length) const;
    bool SetCappedCylinder(float density, float radius, float length);
    bool SetCappedCylinderTotal(float totalMass, float radius, float length);
    bool AddCappedCylinder(float density, float radius, float length,
                           const zoro::Matrix& transform);
    bool AddCappedCylinderTotal(float totalMass, float radius, float length,
                                const zoro::Matrix& transform);

    // Positions in transform are relative to the parent transform's origin.
    bool AddMass(const dMass& mass, const zoro::Matrix& transform);
    bool TranslateMass(const zoro::Vector3f& offset); // m, body frame

    void PrePhysicsUpdateInternal(float deltaTime) override;
    void PostPhysicsUpdateInternal() override;
    void SynchronizeParent() const;

    const zoro::Vector3f& GetMassTrans() const { return mMassTrans; }
    bool IsMassTransformed() const { return mMassTransformed; }

private:
    // The checks every shape shares: density or total mass and sizes > 0 and in range.
    bool CheckShape(const char* shape, float densityOrMass,
                    std::initializer_list<float> sizes) const;
    // Makes a valid record the body's whole mass; the centre must already be at the origin.
    bool ApplyMass(const dMass& mass);
    // ODE wants the centre at the body origin: a record with another centre is moved there,
    // with a warning.
    void CentreAtOrigin(dMass& record) const;
    void ApplyCorrection();

    dBodyID mODEBody;
    zoro::Vector3f mMassTrans; // m, body frame: correction still to apply to the parent's subtree
    bool mMassTransformed;
};

DECLARE_CLASS(Body);

} // namespace rizivu
