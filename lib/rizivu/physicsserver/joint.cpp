/*
 * Base of the ODE-backed joints. A subclass's OnLink calls CreateODEJoint with its ODE creation
 * function; until that succeeds most ODE-facing calls change nothing or return zero. Bodies are
 * attached after checks that keep ODE from aborting. Per-axis values become parameter numbers axis
 * * 256 + p, handed to the subclass's SetParameter and from there through
 * ODEGateway::MapJointParameter to ODE. Anchors and axes move between the joint frame, which is
 * the joint's world transform, and the world. An optional feedback record collects the forces ODE
 * applies, and the script functions at the end check arguments before calling these methods.
 */
#include <rizivu/physicsserver/joint.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <iostream>
#include <ostream>
#include <sstream>

namespace rizivu
{

namespace
{

// Parameter numbers within one axis.
enum EParameter
{
    P_LOW_STOP = 0,
    P_HIGH_STOP = 1,
    P_VELOCITY = 2,
    P_MAX_FORCE = 3,
    P_FUDGE_FACTOR = 4,
    P_BOUNCE = 5,
    P_CFM = 6,
    P_STOP_ERP = 7,
    P_STOP_CFM = 8,
    P_SUSPENSION_ERP = 9,
    P_SUSPENSION_CFM = 10
};

// Example: axis 1 with P_STOP_ERP gives 1 * 256 + 7 = 263, and CheckParameterValue recovers p as
// 263 % 256 = 7.
constexpr int gParametersPerAxis = 256;
constexpr int gMaxAxis = 255;

// Log text for an empty side of a joint, which ODE attaches to the static environment.
const char* const gStaticEnvironment = "<static environment>";

} // namespace

// No ODE joint or world until CreateODEJoint runs; both speed limits start switched off.
Joint::Joint()
    : mODEJoint(nullptr), mJointMaxSpeed1(0.0f), mIsLimitJointMaxSpeed1(false),
      mJointMaxSpeed2(0.0f), mIsLimitJointMaxSpeed2(false), mODEWorld(nullptr)
{
}

// The ODE joint itself is not destroyed here. Clearing its feedback pointer and user data stops
// ODE from referring to this object or its feedback record once they are gone, and makes GetJoint
// treat the joint as unknown.
Joint::~Joint()
{
    if (mODEJoint)
    {
        dJointSetFeedback(mODEJoint, nullptr);
        dJointSetData(mODEJoint, nullptr);
    }
}

// Subclasses call this before CreateODEJoint.
void Joint::OnLink()
{
    ODEObject::OnLink();
}

// Without a world the joint stays null and later calls are no-ops. The joint belongs to no joint
// group, so only dJointDestroy removes it. The world is kept for IsAttachable, and the user data
// lets GetJoint map the ODE joint back to this object.
void Joint::CreateODEJoint(dJointID (*create)(dWorldID, dJointGroupID))
{
    dWorldID world = GetWorldID();
    if (!world)
    {
        return;
    }
    mODEJoint = create(world, nullptr);
    mODEWorld = world;
    dJointSetData(mODEJoint, this);
}

// Feedback goes off first, so the record is released and ODE no longer refers to it. Clearing both
// pointers afterwards turns later calls into no-ops and makes a second call return at once.
void Joint::DestroyODEObject()
{
    if (!mODEJoint)
    {
        return;
    }
    EnableFeedback(false);
    dJointDestroy(mODEJoint);
    mODEJoint = nullptr;
    mODEWorld = nullptr;
}

// ---- Attaching --------------------------------------------------------------------------------

bool Joint::Attach(boost::shared_ptr<Body> body1, boost::shared_ptr<Body> body2)
{
    return AttachBodies(body1, body2);
}

// A null body, or a Body without an ODE body, gives a null side, which ODE attaches to the static
// environment. Failing checks log through ODEGateway::Refuse and return false without touching the
// joint.
bool Joint::AttachBodies(const boost::shared_ptr<Body>& body1, const boost::shared_ptr<Body>& body2)
{
    if (!mODEJoint)
    {
        GetLog()->Error() << "(Joint) ERROR: Attach called with uninitialized ODE joint\n";
        return false;
    }
    if (!IsAttachable(body1, body2))
    {
        return false;
    }
    GetLog()->Debug() << "(Joint) Attaching '" << DescribeSide(body1) << "' to '"
                      << DescribeSide(body2) << "\n";
    dJointAttach(mODEJoint, body1 ? body1->GetODEBody() : nullptr,
                 body2 ? body2->GetODEBody() : nullptr);
    return true;
}

// ODE aborts the process on each of these, so they never reach it.
bool Joint::IsAttachable(const boost::shared_ptr<Body>& body1,
                         const boost::shared_ptr<Body>& body2) const
{
    dBodyID ode1 = body1 ? body1->GetODEBody() : nullptr;
    dBodyID ode2 = body2 ? body2->GetODEBody() : nullptr;
    // The same ODE body on both sides is refused; two empty sides pass, since ode1 is then null.
    if (ode1 && ode1 == ode2)
    {
        return ODEGateway::Refuse(*this,
                                  "cannot attach body '" + body1->GetFullPath() + "' to itself");
    }
    // Each side that has an ODE body must live in the world this joint was created in.
    for (const boost::shared_ptr<Body>& body : {body1, body2})
    {
        if (body && body->GetODEBody() && dBodyGetWorld(body->GetODEBody()) != mODEWorld)
        {
            return ODEGateway::Refuse(*this, "body '" + body->GetFullPath() +
                                                 "' belongs to another world");
        }
    }
    // True when exactly one side has an ODE body; a hinge-2 joint needs both or neither.
    if (dJointGetType(mODEJoint) == dJointTypeHinge2 && (!ode1 != !ode2))
    {
        return ODEGateway::Refuse(*this, "a hinge-2 joint needs two bodies or none");
    }
    return true;
}

std::string Joint::DescribeSide(const boost::shared_ptr<Body>& body)
{
    return body ? body->GetFullPath() : std::string(gStaticEnvironment);
}

// An empty path gives a null body and so the static environment. A path that is not found, or that
// is not a Body, logs an error and also gives null, so that side is attached to the static
// environment too.
bool Joint::Attach(const std::string& path1, const std::string& path2)
{
    return Attach(GetBody(path1), GetBody(path2));
}

boost::shared_ptr<Body> Joint::GetBody(const std::string& path)
{
    if (path.empty())
    {
        return boost::shared_ptr<Body>();
    }
    // The lookup is made through the core with this node passed as the base of the path.
    boost::shared_ptr<dazozoziz::Leaf> self =
        boost::static_pointer_cast<dazozoziz::Leaf>(GetSelf().lock());
    boost::shared_ptr<dazozoziz::Leaf> leaf = GetCore()->Get(path, self);
    if (!leaf)
    {
        GetLog()->Error() << "(Joint) ERROR: cannot find node '" << path << "'\n";
        return boost::shared_ptr<Body>();
    }
    boost::shared_ptr<Body> body = boost::dynamic_pointer_cast<Body>(leaf);
    if (!body)
    {
        GetLog()->Error() << "(Joint) ERROR: node '" << path << "' is not a Body node \n";
    }
    return body;
}

// idx goes to dJointGetBody unchanged as its body index; no joint, or anything but BI_FIRST or
// BI_SECOND, gives null.
boost::shared_ptr<Body> Joint::GetBody(EBodyIndex idx)
{
    if (!mODEJoint || (idx != BI_FIRST && idx != BI_SECOND))
    {
        return boost::shared_ptr<Body>();
    }
    return Body::GetBody(dJointGetBody(mODEJoint, idx));
}

// Ranges from 0 to 2, and a side on the static environment does not count. Hinge2Joint::SetAnchor
// sets its axes only when this is 2.
int Joint::GetAttachedBodyCount() const
{
    if (!mODEJoint)
    {
        return 0;
    }
    return (dJointGetBody(mODEJoint, 0) ? 1 : 0) + (dJointGetBody(mODEJoint, 1) ? 1 : 0);
}

// ---- Parameters -------------------------------------------------------------------------------

bool Joint::ParameterNumber(int axis, int p, int& parameter)
{
    // Beyond 255 the product would leave the range of an int.
    if (axis < 0 || axis > gMaxAxis)
    {
        return false;
    }
    // p is not range-checked here. Example: axis 2 with P_MAX_FORCE gives 2 * 256 + 3 = 515.
    parameter = axis * gParametersPerAxis + p;
    return true;
}

// Any finite value passes. Of the infinities only a low stop at minus infinity and a high stop at
// plus infinity pass, which leave that side unbounded in ODE. NaN fails both comparisons and is
// refused. Example: parameter 256 (axis 1, low stop) passes with -inf and is refused with +inf.
bool Joint::CheckParameterValue(int parameter, float value) const
{
    if (std::isfinite(value))
    {
        return true;
    }
    const int p = parameter % gParametersPerAxis;
    if ((p == P_LOW_STOP && value < 0) || (p == P_HIGH_STOP && value > 0))
    {
        return true;
    }
    std::ostringstream reason;
    reason << "value " << value << " of parameter " << parameter << " must be finite";
    return ODEGateway::Refuse(*this, reason.str());
}

// Three gates in order: a joint exists, MapJointParameter knows the number, and the value passes
// CheckParameterValue. Failing any one sets nothing; the value check logs its refusal through
// Refuse.
void Joint::SetODEParameter(void (*set)(dJointID, int, dReal), int parameter, float value)
{
    int odeParameter = 0;
    if (mODEJoint && ODEGateway::MapJointParameter(parameter, odeParameter) &&
        CheckParameterValue(parameter, value))
    {
        set(mODEJoint, odeParameter, value);
    }
}

// Returns 0 without a joint or for a number MapJointParameter does not map, so a 0 does not
// distinguish a stored zero from a failed lookup.
float Joint::GetODEParameter(dReal (*get)(dJointID, int), int parameter) const
{
    int odeParameter = 0;
    if (!mODEJoint || !ODEGateway::MapJointParameter(parameter, odeParameter))
    {
        return 0.0f;
    }
    return static_cast<float>(get(mODEJoint, odeParameter));
}

// pi/180 applied in double and narrowed once at the end. Example: 90 degrees gives about
// 1.5707964.
float Joint::DegToRad(float deg)
{
    return static_cast<float>(static_cast<double>(deg) * 0.017453292519943295);
}

// Takes a double so ODE's dReal angle is scaled before it is narrowed to float; 1.5707963 rad
// gives about 90.
float Joint::RadToDeg(double rad)
{
    return static_cast<float>(rad * 57.29577951308232);
}

// Axes outside 0..255 are dropped without a message. The virtual SetParameter picks the ODE setter
// of the joint type, and FixedJoint ignores every value.
void Joint::SetAxisParameter(EAxisIndex idx, int p, float value)
{
    int parameter = 0;
    if (ParameterNumber(idx, p, parameter))
    {
        SetParameter(parameter, value);
    }
}

float Joint::GetAxisParameter(EAxisIndex idx, int p) const
{
    int parameter = 0;
    return ParameterNumber(idx, p, parameter) ? GetParameter(parameter) : 0.0f;
}

void Joint::SetLowStopPos(EAxisIndex idx, float pos)
{
    SetAxisParameter(idx, P_LOW_STOP, pos);
}

float Joint::GetLowStopPos(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_LOW_STOP);
}

void Joint::SetHighStopPos(EAxisIndex idx, float pos)
{
    SetAxisParameter(idx, P_HIGH_STOP, pos);
}

float Joint::GetHighStopPos(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_HIGH_STOP);
}

// ODE holds stops in radians: the Deg variants convert in both directions, while the Pos variants
// pass values unchanged.
void Joint::SetLowStopDeg(EAxisIndex idx, float deg)
{
    SetAxisParameter(idx, P_LOW_STOP, DegToRad(deg));
}

float Joint::GetLowStopDeg(EAxisIndex idx) const
{
    return RadToDeg(GetAxisParameter(idx, P_LOW_STOP));
}

void Joint::SetHighStopDeg(EAxisIndex idx, float deg)
{
    SetAxisParameter(idx, P_HIGH_STOP, DegToRad(deg));
}

float Joint::GetHighStopDeg(EAxisIndex idx) const
{
    return RadToDeg(GetAxisParameter(idx, P_HIGH_STOP));
}

void Joint::SetLinearMotorVelocity(EAxisIndex idx, float vel)
{
    SetAxisParameter(idx, P_VELOCITY, vel);
}

float Joint::GetLinearMotorVelocity(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_VELOCITY);
}

// Shares P_VELOCITY with the linear setter; the two differ only in the degree-to-radian
// conversion.
void Joint::SetAngularMotorVelocity(EAxisIndex idx, float deg)
{
    SetAxisParameter(idx, P_VELOCITY, DegToRad(deg));
}

float Joint::GetAngularMotorVelocity(EAxisIndex idx) const
{
    return RadToDeg(GetAxisParameter(idx, P_VELOCITY));
}

void Joint::SetMaxMotorForce(EAxisIndex idx, float force)
{
    SetAxisParameter(idx, P_MAX_FORCE, force);
}

float Joint::GetMaxMotorForce(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_MAX_FORCE);
}

void Joint::SetFudgeFactor(EAxisIndex idx, float value)
{
    SetAxisParameter(idx, P_FUDGE_FACTOR, value);
}

float Joint::GetFudgeFactor(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_FUDGE_FACTOR);
}

void Joint::SetBounce(EAxisIndex idx, float value)
{
    SetAxisParameter(idx, P_BOUNCE, value);
}

float Joint::GetBounce(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_BOUNCE);
}

void Joint::SetCFM(EAxisIndex idx, float value)
{
    SetAxisParameter(idx, P_CFM, value);
}

float Joint::GetCFM(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_CFM);
}

void Joint::SetStopERP(EAxisIndex idx, float value)
{
    SetAxisParameter(idx, P_STOP_ERP, value);
}

float Joint::GetStopERP(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_STOP_ERP);
}

void Joint::SetStopCFM(EAxisIndex idx, float value)
{
    SetAxisParameter(idx, P_STOP_CFM, value);
}

float Joint::GetStopCFM(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_STOP_CFM);
}

void Joint::SetSuspensionERP(EAxisIndex idx, float value)
{
    SetAxisParameter(idx, P_SUSPENSION_ERP, value);
}

float Joint::GetSuspensionERP(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_SUSPENSION_ERP);
}

void Joint::SetSuspensionCFM(EAxisIndex idx, float value)
{
    SetAxisParameter(idx, P_SUSPENSION_CFM, value);
}

float Joint::GetSuspensionCFM(EAxisIndex idx) const
{
    return GetAxisParameter(idx, P_SUSPENSION_CFM);
}

// The sign is dropped, so -3 and 3 both store 3, and the limit is switched on; nothing here
// switches it off again.
void Joint::SetJointMaxSpeed1(float speed)
{
    mJointMaxSpeed1 = std::fabs(speed);
    mIsLimitJointMaxSpeed1 = true;
}

void Joint::SetJointMaxSpeed2(float speed)
{
    mJointMaxSpeed2 = std::fabs(speed);
    mIsLimitJointMaxSpeed2 = true;
}

// ---- Feedback ---------------------------------------------------------------------------------

void Joint::EnableFeedback(bool enable)
{
    // Without a joint nothing happens. Enabling again reuses the existing record, so it is not
    // reset.
    if (!mODEJoint)
    {
        return;
    }
    if (!enable)
    {
        // ODE lets go of the record before it is freed.
        dJointSetFeedback(mODEJoint, nullptr);
        mFeedback.reset();
        return;
    }
    if (!mFeedback)
    {
        // Value-initialised, so forces and torques read zero until ODE fills the record.
        mFeedback.reset(new dJointFeedback());
    }
    dJointSetFeedback(mODEJoint, mFeedback.get());
}

// Reads ODE's pointer rather than mFeedback.
bool Joint::FeedBackEnabled() const
{
    return mODEJoint && dJointGetFeedback(mODEJoint) != nullptr;
}

// f1 is the force on the first body and f2 the force on the second. Returns zero when feedback is
// off or idx is neither side.
zoro::Vector3f Joint::GetFeedbackForce(EBodyIndex idx) const
{
    if (!mFeedback || (idx != BI_FIRST && idx != BI_SECOND))
    {
        return zoro::Vector3f(0.0f, 0.0f, 0.0f);
    }
    return ODEGateway::ToVector3f(idx == BI_FIRST ? mFeedback->f1 : mFeedback->f2);
}

zoro::Vector3f Joint::GetFeedbackTorque(EBodyIndex idx) const
{
    if (!mFeedback || (idx != BI_FIRST && idx != BI_SECOND))
    {
        return zoro::Vector3f(0.0f, 0.0f, 0.0f);
    }
    return ODEGateway::ToVector3f(idx == BI_FIRST ? mFeedback->t1 : mFeedback->t2);
}

// ---- Lookups ----------------------------------------------------------------------------------

int Joint::GetType() const
{
    // dJointTypeNone until the joint is created, then the ODE type, for example dJointTypeHinge
    // for HingeJoint.
    return mODEJoint ? dJointGetType(mODEJoint) : dJointTypeNone;
}

// Reverses the dJointSetData in CreateODEJoint. A null id gives null. An ODE joint whose user data
// is null, as after the Joint destructor cleared it, logs to std::cerr and gives null. An object
// whose weak self reference has expired does the same.
boost::shared_ptr<Joint> Joint::GetJoint(dJointID id)
{
    if (!id)
    {
        return boost::shared_ptr<Joint>();
    }
    Joint* joint = static_cast<Joint*>(dJointGetData(id));
    if (!joint)
    {
        std::cerr << "ERROR: (Joint) no joint found for dJointID " << static_cast<void*>(id)
                  << "\n";
        return boost::shared_ptr<Joint>();
    }
    boost::shared_ptr<Joint> shared = boost::static_pointer_cast<Joint>(joint->GetSelf().lock());
    if (!shared)
    {
        std::cerr << "ERROR: (Joint) got no shared_ptr for dJointID " << static_cast<void*>(id)
                  << "\n";
    }
    return shared;
}

bool Joint::AreConnected(boost::shared_ptr<Body> body1, boost::shared_ptr<Body> body2)
{
    // ODE checks its arguments by aborting: bodies without an engine body are never connected.
    if (!body1 || !body2 || !body1->GetODEBody() || !body2->GetODEBody())
    {
        return false;
    }
    return dAreConnected(body1->GetODEBody(), body2->GetODEBody()) != 0;
}

// Same guard as AreConnected; joints of type jointType, for example dJointTypeContact, are not
// counted as connections.
bool Joint::AreConnectedExcluding(boost::shared_ptr<Body> body1, boost::shared_ptr<Body> body2,
                                  int jointType)
{
    if (!body1 || !body2 || !body1->GetODEBody() || !body2->GetODEBody())
    {
        return false;
    }
    return dAreConnectedExcluding(body1->GetODEBody(), body2->GetODEBody(), jointType) != 0;
}

// ---- Frames -----------------------------------------------------------------------------------

bool Joint::ToWorldPoint(const zoro::Vector3f& pos, dVector3 world) const
{
    // The point goes through the full world transform, and the fourth element only pads dVector3.
    // Returns false, after the refusal line, when a component is not finite or exceeds 1e9 in
    // size.
    const zoro::Vector3f p = GetWorldTransform().Transform(pos);
    world[0] = p[0];
    world[1] = p[1];
    world[2] = p[2];
    world[3] = 0;
    return ODEGateway::InRange(world, 3) ||
           ODEGateway::Refuse(*this, "anchor must be finite and within +-1e9");
}

void Joint::ToWorldDirection(const zoro::Vector3f& dir, dVector3 world) const
{
    // Rotation only, without translation or normalisation.
    const zoro::Vector3f d = GetWorldTransform().Rotate(dir);
    world[0] = d[0];
    world[1] = d[1];
    world[2] = d[2];
    world[3] = 0;
}

bool Joint::SetODEAnchor(void (*set)(dJointID, dReal, dReal, dReal), const zoro::Vector3f& anchor)
{
    // With no joint there is nothing to set, and true is returned because nothing was refused.
    if (!mODEJoint)
    {
        return true;
    }
    dVector3 world;
    if (!ToWorldPoint(anchor, world))
    {
        return false;
    }
    set(mODEJoint, world[0], world[1], world[2]);
    return true;
}

// The direction is checked after rotation, so a transform that makes it non-finite is refused as
// well, and a zero direction is refused before ODE sees it.
bool Joint::SetODEAxis(void (*set)(dJointID, dReal, dReal, dReal), const zoro::Vector3f& axis)
{
    if (!mODEJoint)
    {
        return true;
    }
    dVector3 world;
    ToWorldDirection(axis, world);
    if (!CheckDirection(world, "axis"))
    {
        return false;
    }
    set(mODEJoint, world[0], world[1], world[2]);
    return true;
}

zoro::Vector3f Joint::GetODEAnchor(void (*get1)(dJointID, dVector3),
                                   void (*get2)(dJointID, dVector3), EBodyIndex idx) const
{
    if (!mODEJoint)
    {
        return zoro::Vector3f(0.0f, 0.0f, 0.0f);
    }
    // An index that is neither side gives the world origin expressed in the joint frame.
    if (idx != BI_FIRST && idx != BI_SECOND)
    {
        return GetLocalPos(zoro::Vector3f(0.0f, 0.0f, 0.0f));
    }
    // get1 reads the anchor as held by the first body and get2 as held by the second; the world
    // point is then turned back into the joint frame.
    dVector3 world = {0, 0, 0, 0};
    (idx == BI_FIRST ? get1 : get2)(mODEJoint, world);
    return GetLocalPos(ODEGateway::ToVector3f(world));
}

// A null second getter makes AI_SECOND read 0; AI_THIRD and values outside the enum also give 0.
float Joint::GetODEAngle(dReal (*first)(dJointID), dReal (*second)(dJointID), EAxisIndex idx) const
{
    if (!mODEJoint)
    {
        return 0.0f;
    }
    switch (idx)
    {
    case AI_FIRST:
        return RadToDeg(first(mODEJoint));
    case AI_SECOND:
        return second ? RadToDeg(second(mODEJoint)) : 0.0f;
    case AI_THIRD:
        break;
    }
    return 0.0f;
}

bool Joint::CheckDirection(const dReal* dir, const std::string& what) const
{
    // A finite vector with any non-zero component passes, however short. NaN, infinity or an exact
    // zero vector is refused, with its components in the message.
    const bool finite = std::isfinite(dir[0]) && std::isfinite(dir[1]) && std::isfinite(dir[2]);
    if (finite && (dir[0] != 0 || dir[1] != 0 || dir[2] != 0))
    {
        return true;
    }
    std::ostringstream reason;
    reason << what << " (" << dir[0] << ", " << dir[1] << ", " << dir[2]
           << ") must be finite and not zero";
    return ODEGateway::Refuse(*this, reason.str());
}

bool Joint::AreParallel(const dReal* dir1, const dReal* dir2)
{
    // Compares the cross product with the lengths: the axes count as parallel when the sine of
    // their angle is below 1e-6, and opposite directions count too. Example: (1, 0, 0) and (-2, 0,
    // 0) give a zero cross product, below 2e-6, so they are parallel. A zero vector makes the
    // bound 0 and the test false, so callers check directions first.
    const double x = dir1[1] * dir2[2] - dir1[2] * dir2[1];
    const double y = dir1[2] * dir2[0] - dir1[0] * dir2[2];
    const double z = dir1[0] * dir2[1] - dir1[1] * dir2[0];
    const double length1 = std::sqrt(dir1[0] * dir1[0] + dir1[1] * dir1[1] + dir1[2] * dir1[2]);
    const double length2 = std::sqrt(dir2[0] * dir2[0] + dir2[1] * dir2[1] + dir2[2] * dir2[2]);
    return std::sqrt(x * x + y * y + z * z) < 1e-6 * length1 * length2;
}

bool Joint::CheckNotParallel(const dReal* axis1, const dReal* axis2) const
{
    return !AreParallel(axis1, axis2) || ODEGateway::Refuse(*this, "axes must not be parallel");
}

// ---- Script functions -------------------------------------------------------------------------

namespace
{

typedef void (Joint::*TAxisSetter)(Joint::EAxisIndex, float);
typedef float (Joint::*TAxisGetter)(Joint::EAxisIndex) const;

// Takes zero, one or two paths. A missing path stays empty and so means the static environment;
// more than two arguments give false.
dazozoziz::GCValue attach(Joint* self, const dazozoziz::ParameterList& in)
{
    std::string path1;
    std::string path2;
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    // Each path is optional, but a value that is there must read as text.
    if (in.GetSize() > 2 || (iter != in.end() && !in.AdvanceValue(iter, path1)) ||
        (iter != in.end() && !in.AdvanceValue(iter, path2)))
    {
        return false;
    }
    return self->Attach(path1, path2);
}

// Parameter number p of the axis, or -1 when there is none; for the value check.
int NumberOf(int axis, int p)
{
    int parameter = -1;
    return Joint::ParameterNumber(axis, p, parameter) ? parameter : -1;
}

// An axis and a value that ODE can take; values in degrees are checked as they reach ODE.
template <TAxisSetter Setter, int P, bool Degrees>
dazozoziz::GCValue SetAxisValue(Joint* self, const dazozoziz::ParameterList& in)
{
    int axis = 0;
    float value = 0.0f;
    if (in.GetSize() != 2 || !ReadArguments(in, axis, value))
    {
        return false;
    }
    // An axis outside 0..255 skips the check, the setter then ignores it, and the call still
    // returns true. Degree values are checked after conversion, in the form that reaches ODE.
    // Checking here lets the script see false, since the setters return nothing.
    const int parameter = NumberOf(axis, P);
    if (parameter >= 0 &&
        !self->CheckParameterValue(parameter, Degrees ? Joint::DegToRad(value) : value))
    {
        return false;
    }
    (self->*Setter)(static_cast<Joint::EAxisIndex>(axis), value);
    return true;
}

// Getters answer false on bad arguments, or the integer 0 where ZeroOnError is set.
template <TAxisGetter Getter, bool ZeroOnError>
dazozoziz::GCValue GetAxisValue(Joint* self, const dazozoziz::ParameterList& in)
{
    int axis = 0;
    if (in.GetSize() != 1 || !ReadArguments(in, axis))
    {
        return ZeroOnError ? dazozoziz::GCValue(0) : dazozoziz::GCValue(false);
    }
    return (self->*Getter)(static_cast<Joint::EAxisIndex>(axis));
}

template <void (Joint::*Setter)(float)>
dazozoziz::GCValue SetMaxSpeed(Joint* self, const dazozoziz::ParameterList& in)
{
    // Takes one float accepted by RequireInRange; the setter then drops its sign.
    float speed = 0.0f;
    if (in.GetSize() != 1 || !ReadArguments(in, speed) ||
        !ODEGateway::RequireInRange(*self, "joint speed limit", speed))
    {
        return false;
    }
    (self->*Setter)(speed);
    return true;
}

} // namespace

// The CFM, stop ERP and suspension getters answer the integer 0 on bad arguments, and the other
// getters answer false.
void Class_Joint::DefineClass()
{
    DefineBaseClass("rizivu/ODEObject");
    DefineFunction<&attach>("attach");
    DefineFunction<&SetAxisValue<&Joint::SetHighStopDeg, P_HIGH_STOP, true>>("setHighStopDeg");
    DefineFunction<&GetAxisValue<&Joint::GetHighStopDeg, false>>("getHighStopDeg");
    DefineFunction<&SetAxisValue<&Joint::SetLowStopDeg, P_LOW_STOP, true>>("setLowStopDeg");
    DefineFunction<&GetAxisValue<&Joint::GetLowStopDeg, false>>("getLowStopDeg");
    DefineFunction<&SetAxisValue<&Joint::SetHighStopPos, P_HIGH_STOP, false>>("setHighStopPos");
    DefineFunction<&GetAxisValue<&Joint::GetHighStopPos, false>>("getHighStopPos");
    DefineFunction<&SetAxisValue<&Joint::SetLowStopPos, P_LOW_STOP, false>>("setLowStopPos");
    DefineFunction<&GetAxisValue<&Joint::GetLowStopPos, false>>("getLowStopPos");
    DefineFunction<&SetAxisValue<&Joint::SetFudgeFactor, P_FUDGE_FACTOR, false>>("setFudgeFactor");
    DefineFunction<&GetAxisValue<&Joint::GetFudgeFactor, false>>("getFudgeFactor");
    DefineFunction<&GetAxisValue<&Joint::GetBounce, false>>("getBounce");
    DefineFunction<&SetAxisValue<&Joint::SetBounce, P_BOUNCE, false>>("setBounce");
    DefineFunction<&GetAxisValue<&Joint::GetCFM, true>>("getCFM");
    DefineFunction<&SetAxisValue<&Joint::SetCFM, P_CFM, false>>("setCFM");
    DefineFunction<&GetAxisValue<&Joint::GetStopCFM, true>>("getStopCFM");
    DefineFunction<&SetAxisValue<&Joint::SetStopCFM, P_STOP_CFM, false>>("setStopCFM");
    DefineFunction<&GetAxisValue<&Joint::GetStopERP, true>>("getStopERP");
    DefineFunction<&SetAxisValue<&Joint::SetStopERP, P_STOP_ERP, false>>("setStopERP");
    DefineFunction<&GetAxisValue<&Joint::GetSuspensionERP, true>>("getSuspensionERP");
    DefineFunction<&SetAxisValue<&Joint::SetSuspensionERP, P_SUSPENSION_ERP, false>>(
        "setSuspensionERP");
    DefineFunction<&GetAxisValue<&Joint::GetSuspensionCFM, true>>("getSuspensionCFM");
    DefineFunction<&SetAxisValue<&Joint::SetSuspensionCFM, P_SUSPENSION_CFM, false>>(
        "setSuspensionCFM");
    DefineFunction<&SetAxisValue<&Joint::SetLinearMotorVelocity, P_VELOCITY, false>>(
        "setLinearMotorVelocity");
    DefineFunction<&GetAxisValue<&Joint::GetLinearMotorVelocity, false>>("getLinearMotorVelocity");
    DefineFunction<&SetAxisValue<&Joint::SetAngularMotorVelocity, P_VELOCITY, true>>(
        "setAngularMotorVelocity");
    DefineFunction<&GetAxisValue<&Joint::GetAngularMotorVelocity, false>>(
        "getAngularMotorVelocity");
    DefineFunction<&SetAxisValue<&Joint::SetMaxMotorForce, P_MAX_FORCE, false>>("setMaxMotorForce");
    DefineFunction<&GetAxisValue<&Joint::GetMaxMotorForce, false>>("getMaxMotorForce");
    DefineFunction<&SetMaxSpeed<&Joint::SetJointMaxSpeed1>>("setJointMaxSpeed1");
    DefineFunction<&SetMaxSpeed<&Joint::SetJointMaxSpeed2>>("setJointMaxSpeed2");
}

} // namespace rizivu
