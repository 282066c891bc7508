#pragma once
// rizivu::ODEGateway: the one guarded way into ODE. It starts the engine once per process, routes
// the engine's non-fatal messages into the log, converts between the engine's doubles and the
// framework's floats, and holds the checks that keep values from scene files and scripts away
// from ODE's internal checks, which abort the whole process even with a handler installed.
//
// The physical range: every number that reaches ODE must be finite and within ±kMaxMagnitude,
// masses at least kMinMass and inertias at least kMinInertia. Within that range one step cannot
// overflow (ODE aborts on the non-finite quaternion that an overflow produces), and the world
// checks before every step that each body's state is still inside it.
#include <ode/ode.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace dazozoziz
{
class LogServer;
class Object;
} // namespace dazozoziz

namespace rizivu
{

class ODEGateway
{
public:
    static constexpr double kMaxMagnitude = 1e9; // m, s, m/s, rad/s, N, N·m, kg, kg/m³
    static constexpr double kMinMass = 1e-9;     // kg
    static constexpr double kMinInertia = 1e-15; // kg·m², smallest principal moment
    // Constraint force mixing below ODE 0.16's own default leaves its solver with singular
    // systems, whose NaN aborts the step.
    static constexpr double kMinCFM = 1e-10;
    // ODE's hash space aborts on a geometry bound beyond this (2^28 m with its default levels).
    static constexpr double kMaxCollisionCoordinate = 268435456.0;
    // The largest inverse effective mass a constraint point may give a body. A point far from the
    // centre of mass of a body with little inertia (a long box on a light body) makes ODE's
    // solver return non-finite velocities and abort inside the step; measured with contacts on
    // a plane, from about 1e13 1/kg. Real bodies stay below 1e5 (a robot foot is about 50), and
    // 1/kMinMass is 1e9, so no body the mass guards accept is refused for its mass alone.
    static constexpr double kMaxInverseMass = 1e10; // 1/kg
    // ODE aborts on a ray that meets a sphere or capsule thinner than this: the contact normal
    // it takes from the radius has no length.
    static constexpr double kMinRayTargetRadius = 1e-6; // m
    // How far a geometry's rotation may be from orthonormal (per entry of RᵀR - E).
    static constexpr double kRotationTolerance = 1e-3;

    // Starts ODE at the first call (dInitODE2 plus the per-thread data that dInitODE used to
    // allocate); later calls only change where messages go. The framework never closes ODE:
    // ODE counts its starts, so a PhysicsServer's own start and close leave it running.
    static void Start(const boost::shared_ptr<dazozoziz::LogServer>& log);

    static zoro::Vector3f ToVector3f(const dReal* v);

    static bool InRange(double value);
    static bool InRange(const zoro::Vector3f& v);
    static bool InRange(const dReal* v, int count);
    // The 3x3 rotation part only, which is all the engine receives of a matrix: in range, and
    // not so degenerate that ODE cannot orthogonalize it.
    static bool IsValidRotation(const zoro::Matrix& m);
    // A rotation that moves a geometry without scaling or mirroring it: ODE aborts the step on
    // the contacts of a distorted one.
    static bool IsRigidRotation(const zoro::Matrix& m);
    // False for a ray against a sphere or capsule thinner than kMinRayTargetRadius.
    static bool IsCollidable(dGeomID o1, dGeomID o2);
    // Planes have no pose: ODE aborts on setting one, binding them to a body or wrapping them.
    static bool IsPlaceable(dGeomID geom) { return dGeomGetClass(geom) != dPlaneClass; }
    // A record ODE accepts for a body, within the physical range.
    static bool IsValidMass(const dMass& mass);
    // How easily a constraint at point (world frame, m) moves body: 1/m plus the rotational part
    // summed over three orthogonal directions, |r|² tr(I⁻¹) - rᵀ I⁻¹ r with r the lever from the
    // centre of mass. Infinity for an inertia that cannot be inverted.
    static double InverseMassAt(dBodyID body, const dReal* point);

    // The refusal convention of every physics node: one line "(<class>) ERROR: <reason>" with
    // the node's path at eError; always false, so that callers can return its result.
    static bool Refuse(const dazozoziz::Object& who, const std::string& reason);
    // The same line at eWarning, for a value that was corrected rather than refused.
    static void Warn(const dazozoziz::Object& who, const std::string& reason);

    // Refuses, naming what they were for, values outside the physical range.
    template <typename... TValues>
    static bool RequireInRange(const dazozoziz::Object& who, const std::string& what,
                               const TValues&... values)
    {
        return (InRange(values) && ...) || Refuse(who, RangeReason(what));
    }

    // ---- Joint parameters (shared by every joint kind) ----------------------------------------
    // Scene files and scripts number a joint parameter axis * 256 + p, with p from 0 to 10: low
    // stop, high stop, motor velocity, maximum motor force, fudge factor, bounce, CFM, stop ERP,
    // stop CFM, suspension ERP, suspension CFM. ODE 0.16 numbers them otherwise, so the number
    // is mapped by name. False for a negative number or a p above 10, which name no parameter.
    static bool MapJointParameter(int parameter, int& odeParameter);
    // ----------------------------------------------------------------------------------------

private:
    static std::string RangeReason(const std::string& what);
};

} // namespace rizivu
