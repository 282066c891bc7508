/*
 * Starts ODE once per process, sends its non-fatal messages to a log held weakly (or to standard
 * output once that log is gone), and holds the pure checks that decide whether a number, rotation,
 * geometry pair or mass record may go to ODE. InverseMassAt derives a body's effective inverse
 * mass at a point from its mass record and lever. Refuse and Warn build every physics node's log
 * line from the node's class, the reason and its path. MapJointParameter turns the framework's
 * axis * 256 + p numbering into ODE's.
 */
#include <rizivu/physicsserver/odegateway.h>

#include <dazozoziz/class.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/logserver.h>

#include <boost/weak_ptr.hpp>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <limits>
#include <ostream>

namespace rizivu
{

namespace
{

// Process-wide; set by the first Start so that ODE is initialised and the handler installed just
// once.
bool gStarted = false;
// Weak, so the log server can go away; RouteMessage then falls back to standard output.
boost::weak_ptr<dazozoziz::LogServer> gMessageLog;

// ODE's non-fatal messages (a failed dMassCheck, for one) are warnings of the framework.
void RouteMessage(int errnum, const char* msg, va_list ap)
{
    // Messages longer than 1023 characters are cut off by vsnprintf rather than overflowing.
    char text[1024];
    std::vsnprintf(text, sizeof(text), msg, ap);
    boost::shared_ptr<dazozoziz::LogServer> log = gMessageLog.lock();
    if (log)
    {
        log->Priority(dazozoziz::LogServer::eWarning)
            << "(ODE) message " << errnum << ": " << text << std::endl;
    }
    else
    {
        std::cout << "(ODE) message " << errnum << ": " << text << std::endl;
    }
}

// Nodes that are not Leaf objects have no path, so the line then simply ends after the reason.
std::string Where(const dazozoziz::Object& who)
{
    const dazozoziz::Leaf* leaf = dynamic_cast<const dazozoziz::Leaf*>(&who);
    return leaf ? " at '" + leaf->GetFullPath() + "'" : std::string();
}

void Report(const dazozoziz::Object& who, unsigned int priority, const char* kind,
            const std::string& reason)
{
    // Physics nodes are made by their class objects, which know the class name and the log.
    who.GetLog()->Priority(priority) << "(" << who.GetClass()->GetName() << ") " << kind << ": "
                                     << reason << Where(who) << std::endl;
}

} // namespace

void ODEGateway::Start(const boost::shared_ptr<dazozoziz::LogServer>& log)
{
    if (!gStarted)
    {
        gStarted = true;
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
        dSetMessageHandler(&RouteMessage);
    }
    // A null log keeps the previous destination rather than clearing it.
    if (log)
    {
        gMessageLog = log;
    }
}

zoro::Vector3f ODEGateway::ToVector3f(const dReal* v)
{
    return zoro::Vector3f(static_cast<float>(v[0]), static_cast<float>(v[1]),
                          static_cast<float>(v[2]));
}

// NaN and infinities fail isfinite; 1e9 passes, 1.0000001e9 does not.
bool ODEGateway::InRange(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kMaxMagnitude;
}

bool ODEGateway::InRange(const zoro::Vector3f& v)
{
    return InRange(v[0]) && InRange(v[1]) && InRange(v[2]);
}

bool ODEGateway::InRange(const dReal* v, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!InRange(v[i]))
        {
            return false;
        }
    }
    return true;
}

bool ODEGateway::IsValidRotation(const zoro::Matrix& m)
{
    double rows[3][3];
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            if (!InRange(m(row, column)))
            {
                return false;
            }
            rows[row][column] = m(row, column);
        }
    }
    // ODE orthogonalizes a body's rotation from its first two rows (the third becomes their
    // cross product) and aborts when the second row has nothing left beside the first.
    const double length0 =
        std::sqrt(rows[0][0] * rows[0][0] + rows[0][1] * rows[0][1] + rows[0][2] * rows[0][2]);
    const double length1 =
        std::sqrt(rows[1][0] * rows[1][0] + rows[1][1] * rows[1][1] + rows[1][2] * rows[1][2]);
    // Written as !(x > 0) so that a NaN length is rejected as well as a zero row.
    if (!(length0 > 0) || !(length1 > 0))
    {
        return false;
    }
    double projection = 0;
    for (int i = 0; i < 3; ++i)
    {
        // The length of row 1 along the unit direction of row 0.
        projection += rows[0][i] / length0 * rows[1][i];
    }
    double residual = 0;
    for (int i = 0; i < 3; ++i)
    {
        const double r = rows[1][i] - projection * rows[0][i] / length0;
        residual += r * r;
    }
    // What remains of row 1 after removing that part, relative to its length: rows (1,0,0) and
    // (2,0,0) leave 0 and fail, (1,0,0) and (0,1,0) leave 1 and pass.
    return std::sqrt(residual) >= 1e-6 * length1;
}

bool ODEGateway::IsRigidRotation(const zoro::Matrix& m)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            double dot = 0;
            for (int k = 0; k < 3; ++k)
            {
                // Dot product of rows i and j; together these checks require M·Mᵀ to be within
                // kRotationTolerance of the identity in every entry.
                dot += static_cast<double>(m(i, k)) * m(j, k);
            }
            if (!(std::fabs(dot - (i == j ? 1.0 : 0.0)) <= kRotationTolerance))
            {
                return false;
            }
        }
    }
    const double det = m(0, 0) * (static_cast<double>(m(1, 1)) * m(2, 2) - m(1, 2) * m(2, 1)) -
                       m(0, 1) * (static_cast<double>(m(1, 0)) * m(2, 2) - m(1, 2) * m(2, 0)) +
                       m(0, 2) * (static_cast<double>(m(1, 0)) * m(2, 1) - m(1, 1) * m(2, 0));
    // Orthonormal rows still allow a mirror; diag(1,1,-1) passes the loop but has determinant -1
    // and is refused.
    return det > 0;
}

namespace
{

// The radius of a sphere or capsule; infinity for every other kind.
double RoundRadius(dGeomID geom)
{
    dReal radius = 0;
    dReal length = 0;
    switch (dGeomGetClass(geom))
    {
    case dSphereClass:
        return dGeomSphereGetRadius(geom);
    case dCapsuleClass:
        dGeomCapsuleGetParams(geom, &radius, &length);
        return radius;
    default:
        return std::numeric_limits<double>::infinity();
    }
}

} // namespace

bool ODEGateway::IsCollidable(dGeomID o1, dGeomID o2)
{
    if (dGeomGetClass(o1) == dRayClass)
    {
        // A ray against any shape other than a sphere or capsule gets infinity and so always
        // collides.
        return RoundRadius(o2) >= kMinRayTargetRadius;
    }
    if (dGeomGetClass(o2) == dRayClass)
    {
        return RoundRadius(o1) >= kMinRayTargetRadius;
    }
    return true;
}

namespace
{

// Sylvester's criterion on the inertia minus kMinInertia: every principal moment is at least
// that much.
bool HasMinimalInertia(const dMass& mass)
{
    const double e = ODEGateway::kMinInertia;
    const dReal* I = mass.I; // rows of four
    // Subtracting kMinInertia from the diagonal turns "every principal moment ≥ e" into "shifted
    // matrix positive definite", tested by its leading minors: diag(1e-15,1,1) gives a = 0 and
    // fails.
    const double a = I[0] - e, b = I[1], c = I[2];
    const double d = I[4], f = I[5] - e, g = I[6];
    const double h = I[8], k = I[9], l = I[10] - e;
    const double minor2 = a * f - b * d;
    const double det = a * (f * l - g * k) - b * (d * l - g * h) + c * (d * k - f * h);
    return a > 0 && minor2 > 0 && det > 0;
}

} // namespace

bool ODEGateway::IsValidMass(const dMass& mass)
{
    if (!InRange(mass.mass) || mass.mass < kMinMass || !InRange(mass.c, 3))
    {
        return false;
    }
    for (int row = 0; row < 3; ++row)
    {
        // Only the first three entries of each row of four hold inertia; the fourth is not
        // checked.
        if (!std::isfinite(mass.I[row * 4]) || !std::isfinite(mass.I[row * 4 + 1]) ||
            !std::isfinite(mass.I[row * 4 + 2]))
        {
            return false;
        }
    }
    // dMassCheck runs only after the finiteness checks above, and minimal inertia only after it.
    return dMassCheck(&mass) != 0 && HasMinimalInertia(mass);
}

double ODEGateway::InverseMassAt(dBodyID body, const dReal* point)
{
    dMass mass;
    dBodyGetMass(body, &mass);
    dVector3 r; // body frame, from the body's position, which is its centre of mass
    dBodyGetPosRelPoint(body, point[0], point[1], point[2], r);
    const dReal* I = mass.I; // body frame, rows of four
    // The inverse through the adjugate: I is symmetric, so only the upper triangle is needed.
    const double c00 = I[5] * I[10] - I[6] * I[9];
    const double c01 = I[2] * I[9] - I[1] * I[10];
    const double c02 = I[1] * I[6] - I[2] * I[5];
    const double c11 = I[0] * I[10] - I[2] * I[8];
    const double c12 = I[2] * I[4] - I[0] * I[6];
    const double c22 = I[0] * I[5] - I[1] * I[4];
    const double det =
        I[0] * c00 + I[1] * (I[6] * I[8] - I[4] * I[10]) + I[2] * (I[4] * I[9] - I[5] * I[8]);
    // Also catches a NaN det or mass, since every comparison with NaN is false.
    if (!(det > 0) || !(mass.mass > 0))
    {
        return std::numeric_limits<double>::infinity();
    }
    // tr(I⁻¹) is the sum of the diagonal cofactors over det.
    const double trace = (c00 + c11 + c22) / det;
    const double lever2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    const double quadratic = (c00 * r[0] * r[0] + c11 * r[1] * r[1] + c22 * r[2] * r[2] +
                              2 * (c01 * r[0] * r[1] + c02 * r[0] * r[2] + c12 * r[1] * r[2])) /
                             det;
    // Mass 2, I = identity, r = (1,0,0): 0.5 + 1·3 - 1 = 2.5.
    return 1 / mass.mass + lever2 * trace - quadratic;
}

std::string ODEGateway::RangeReason(const std::string& what)
{
    // The bound in the text is kMaxMagnitude.
    return what + " must be finite and within +-1e9";
}

bool ODEGateway::Refuse(const dazozoziz::Object& who, const std::string& reason)
{
    Report(who, dazozoziz::LogServer::eError, "ERROR", reason);
    return false;
}

void ODEGateway::Warn(const dazozoziz::Object& who, const std::string& reason)
{
    Report(who, dazozoziz::LogServer::eWarning, "WARNING", reason);
}

// ---- Joint parameters ------------------------------------------------------------------------

bool ODEGateway::MapJointParameter(int parameter, int& odeParameter)
{
    // Indexed by the framework's number within one axis.
    static const int odeNames[] = {dParamLoStop,        dParamHiStop,       dParamVel,
                                   dParamFMax,          dParamFudgeFactor,  dParamBounce,
                                   dParamCFM,           dParamStopERP,      dParamStopCFM,
                                   dParamSuspensionERP, dParamSuspensionCFM};
    // Eleven names, so p runs from 0 to 10.
    const int count = static_cast<int>(sizeof(odeNames) / sizeof(odeNames[0]));
    // Negatives are refused first: their remainder would be negative and index before the table.
    if (parameter < 0 || parameter % 256 >= count)
    {
        return false;
    }
    // 258 is axis 1, p 2, giving dParamGroup + dParamVel, ODE's velocity of the second axis.
    odeParameter = (parameter / 256) * dParamGroup + odeNames[parameter % 256];
    return true;
}

// ----------------------------------------------------------------------------------------------

} // namespace rizivu
