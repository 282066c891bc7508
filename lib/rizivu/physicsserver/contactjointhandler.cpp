/*
 * Turns each contact of its collider into an ODE contact joint, but only when both colliders carry
 * a ContactJointHandler, the pair shares the one world and both sides can be solved. The joint's
 * surface blends this handler's parameters with the other handler's. Friction is always averaged;
 * each optional property is taken from the side that enables it, or averaged when both do. The
 * value setters range-check and clamp before storing, and the mode setters only flip flags. A
 * one-time flag keeps an unsolvable body from flooding the log.
 */
#include <rizivu/physicsserver/contactjointhandler.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

namespace rizivu
{

namespace
{

// A pointer to one dReal field of dSurfaceParameters, so that CombineValues can treat every
// property the same way.
typedef dReal dSurfaceParameters::*TSurfaceValue;

// One optional surface property: its values come from whichever side has its flag, averaged
// when both do; without the flag on either side they stay as they are.
void CombineValues(int flag, std::initializer_list<TSurfaceValue> values,
                   dSurfaceParameters& surface, const dSurfaceParameters& own,
                   const dSurfaceParameters& other)
{
    const bool ownHas = (own.mode & flag) != 0;
    const bool otherHas = (other.mode & flag) != 0;
    if (!ownHas && !otherHas)
    {
        return;
    }
    for (TSurfaceValue value : values)
    {
        // Example: own bounce 0.8 and other bounce 0.4, both flagged, give 0.6; with only own
        // flagged the result is 0.8.
        surface.*value = ownHas && otherHas ? 0.5 * (own.*value + other.*value)
                                            : (ownHas ? own.*value : other.*value);
    }
    // The flag is set only when a value was taken, so the combined mode holds exactly the
    // properties that either side enabled.
    surface.mode |= flag;
}

} // namespace

ContactJointHandler::ContactJointHandler() : mReportedUnsolvable(false)
{
    // Fields the defaults below do not name (second friction, surface motion) stay zero.
    std::memset(&mSurfaceParameter, 0, sizeof(mSurfaceParameter));
    // Bounce is the only optional property on by default; the slip values are stored but stay
    // unused until the slip mode is set.
    mSurfaceParameter.mode = dContactBounce;
    // Infinite friction, so contacts do not slide unless mu is lowered.
    mSurfaceParameter.mu = dInfinity;
    mSurfaceParameter.bounce = 0.8;
    mSurfaceParameter.bounce_vel = 2.0;
    mSurfaceParameter.slip1 = 0.005;
    mSurfaceParameter.slip2 = 0.005;
}

void ContactJointHandler::HandleCollision(boost::shared_ptr<Collider> collidee, dContact& contact)
{
    CreateContactJoint(collidee, contact);
}

dJointID ContactJointHandler::CreateContactJoint(const boost::shared_ptr<Collider>& collidee,
                                                 dContact& contact)
{
    if (!mCollider || !mWorld || !mSpace || !collidee)
    {
        return nullptr;
    }
    dWorldID world = mWorld->GetODEWorld();
    dJointGroupID group = mSpace->GetODEJointGroup();
    dGeomID ownGeom = mCollider->GetODEGeom();
    dGeomID otherGeom = collidee->GetODEGeom();
    if (!world || !group || !ownGeom || !otherGeom)
    {
        return nullptr;
    }
    // A geometry without a body gives 0, which dJointAttach takes as the static environment.
    dBodyID b1 = dGeomGetBody(ownGeom);
    dBodyID b2 = dGeomGetBody(otherGeom);
    // Two static geometries need no joint; ODE aborts on a joint between a body and itself or
    // with a body of another world.
    if (b1 == b2 || (b1 && dBodyGetWorld(b1) != world) || (b2 && dBodyGetWorld(b2) != world))
    {
        return nullptr;
    }
    // The other collider must have a contact-joint handler too, since its surface parameters come
    // from that handler; without one, no joint is made.
    boost::shared_ptr<ContactJointHandler> other =
        collidee->FindChildSupportingClass<ContactJointHandler>(false);
    if (!other)
    {
        return nullptr;
    }
    // Both bodies are tested before the surface is written, so a dropped contact leaves
    // contact.surface as it was.
    if (!IsSolvable(b1, contact) || !IsSolvable(b2, contact))
    {
        return nullptr;
    }
    // The blended surface is written into contact, which dJointCreateContact copies into the
    // joint. The joint is then tied to the same body pair the contact came from.
    CalcSurfaceParam(contact.surface, other->GetSurfaceParameter());
    dJointID joint = dJointCreateContact(world, group, &contact);
    dJointAttach(joint, b1, b2);
    return joint;
}

bool ContactJointHandler::IsSolvable(dBodyID body, const dContact& contact)
{
    if (!body)
    {
        // A static side has infinite mass and never limits the contact.
        return true;
    }
    // The inverse effective mass at the contact point grows with the point's distance from a light
    // body's centre of mass. Above the limit, the contact is dropped.
    const double inverseMass = ODEGateway::InverseMassAt(body, contact.geom.pos);
    if (inverseMass <= ODEGateway::kMaxInverseMass)
    {
        return true;
    }
    // Reported once in the handler's life, whichever body caused it; later drops are silent.
    if (!mReportedUnsolvable)
    {
        mReportedUnsolvable = true;
        const boost::shared_ptr<Body> node = Body::GetBody(body);
        std::ostringstream reason;
        reason << "contact at (" << contact.geom.pos[0] << ", " << contact.geom.pos[1] << ", "
               << contact.geom.pos[2] << ") gives body '"
               << (node ? node->GetFullPath() : std::string("?")) << "' the inverse effective mass "
               << inverseMass << " 1/kg, above " << ODEGateway::kMaxInverseMass
               << ": its colliders reach too far for its inertia; such contacts are dropped";
        ODEGateway::Refuse(*this, reason.str());
    }
    return false;
}

void ContactJointHandler::CalcSurfaceParam(dSurfaceParameters& surface,
                                           const dSurfaceParameters& collideeParam) const
{
    const dSurfaceParameters& own = mSurfaceParameter;
    // The mode starts empty and is rebuilt only from the flags that CombineValues copies, so no
    // earlier flags of contact.surface remain.
    surface.mode = 0;
    // Averaged even with infinity: one infinite side makes the result infinite. For example, 1 and
    // 0.6 give 0.8.
    surface.mu = 0.5 * own.mu + 0.5 * collideeParam.mu;
    CombineValues(dContactSoftCFM, {&dSurfaceParameters::soft_cfm}, surface, own, collideeParam);
    CombineValues(dContactSoftERP, {&dSurfaceParameters::soft_erp}, surface, own, collideeParam);
    CombineValues(dContactBounce, {&dSurfaceParameters::bounce, &dSurfaceParameters::bounce_vel},
                  surface, own, collideeParam);
    CombineValues(dContactSlip1, {&dSurfaceParameters::slip1}, surface, own, collideeParam);
    CombineValues(dContactSlip2, {&dSurfaceParameters::slip2}, surface, own, collideeParam);
}

bool ContactJointHandler::CheckSurfaceValue(const char* what, float value) const
{
    return ODEGateway::RequireInRange(*this, what, value);
}

void ContactJointHandler::SetContactMode(int mode, bool set)
{
    if (set)
    {
        // Flags are bit masks and can be combined, as the slip mode setter does for both
        // directions.
        mSurfaceParameter.mode |= mode;
    }
    else
    {
        mSurfaceParameter.mode &= ~mode;
    }
}

void ContactJointHandler::SetContactBounceMode(bool set)
{
    SetContactMode(dContactBounce, set);
}

bool ContactJointHandler::SetBounceValue(float bounce)
{
    if (!CheckSurfaceValue("bounce", bounce))
    {
        return false;
    }
    // Clamped after the range check: negative bounce becomes 0, so -0.2 stores 0.
    mSurfaceParameter.bounce = std::max(bounce, 0.0f);
    return true;
}

float ContactJointHandler::GetBounceValue() const
{
    return static_cast<float>(mSurfaceParameter.bounce);
}

bool ContactJointHandler::SetMinBounceVel(float vel)
{
    if (!CheckSurfaceValue("minimal bounce velocity", vel))
    {
        return false;
    }
    mSurfaceParameter.bounce_vel = std::max(vel, 0.0f);
    return true;
}

float ContactJointHandler::GetMinBounceVel() const
{
    return static_cast<float>(mSurfaceParameter.bounce_vel);
}

void ContactJointHandler::SetContactSoftERPMode(bool set)
{
    SetContactMode(dContactSoftERP, set);
}

bool ContactJointHandler::SetContactSoftERP(float erp)
{
    if (!CheckSurfaceValue("soft ERP", erp))
    {
        return false;
    }
    // Clamped to 0 to 1; for example, 1.5 stores 1 and -0.1 stores 0.
    mSurfaceParameter.soft_erp = std::min(std::max(erp, 0.0f), 1.0f);
    return true;
}

float ContactJointHandler::GetContactSoftERP() const
{
    return static_cast<float>(mSurfaceParameter.soft_erp);
}

void ContactJointHandler::SetContactSoftCFMMode(bool set)
{
    SetContactMode(dContactSoftCFM, set);
}

bool ContactJointHandler::SetContactSoftCFM(float cfm)
{
    if (!CheckSurfaceValue("soft CFM", cfm))
    {
        return false;
    }
    mSurfaceParameter.soft_cfm = std::max(cfm, 0.0f);
    return true;
}

float ContactJointHandler::GetContactSoftCFM() const
{
    return static_cast<float>(mSurfaceParameter.soft_cfm);
}

void ContactJointHandler::SetContactSlipMode(bool set)
{
    SetContactMode(dContactSlip1 | dContactSlip2, set);
}

bool ContactJointHandler::SetContactSlip(float slip)
{
    if (!CheckSurfaceValue("slip", slip))
    {
        return false;
    }
    // One value serves both friction directions.
    mSurfaceParameter.slip1 = slip;
    mSurfaceParameter.slip2 = slip;
    return true;
}

float ContactJointHandler::GetContactSlip1() const
{
    return static_cast<float>(mSurfaceParameter.slip1);
}

float ContactJointHandler::GetContactSlip2() const
{
    return static_cast<float>(mSurfaceParameter.slip2);
}

bool ContactJointHandler::SetContactMu(float mu)
{
    // +infinity means no sliding, and is the default.
    if (!(mu == INFINITY) && !CheckSurfaceValue("mu", mu))
    {
        return false;
    }
    mSurfaceParameter.mu = mu;
    return true;
}

float ContactJointHandler::GetContactMu() const
{
    return static_cast<float>(mSurfaceParameter.mu);
}

namespace
{

template <void (ContactJointHandler::*Setter)(bool)>
dazozoziz::GCValue setFlag(ContactJointHandler* self, const dazozoziz::ParameterList& in)
{
    bool set;
    // Exactly one boolean is accepted; the setter cannot refuse, so a well-formed call answers
    // true.
    if (in.GetSize() != 1 || !ReadArguments(in, set))
    {
        return false;
    }
    (self->*Setter)(set);
    return true;
}

// Read as double, stored as float.
template <bool (ContactJointHandler::*Setter)(float)>
dazozoziz::GCValue setValue(ContactJointHandler* self, const dazozoziz::ParameterList& in)
{
    double value;
    if (in.GetSize() != 1 || !ReadArguments(in, value))
    {
        return false;
    }
    // The setter's answer is passed back to the script, so a value refused by the range check
    // answers false.
    return (self->*Setter)(static_cast<float>(value));
}

} // namespace

void Class_ContactJointHandler::DefineClass()
{
    DefineBaseClass("rizivu/CollisionHandler");
    DefineFunction<&setFlag<&ContactJointHandler::SetContactBounceMode>>("setContactBounceMode");
    DefineFunction<&setValue<&ContactJointHandler::SetBounceValue>>("setContactBounceValue");
    DefineFunction<&setValue<&ContactJointHandler::SetMinBounceVel>>("setMinBounceVel");
    DefineFunction<&setFlag<&ContactJointHandler::SetContactSoftERPMode>>("setContactSoftERPMode");
    DefineFunction<&setValue<&ContactJointHandler::SetContactSoftERP>>("setContactSoftERP");
    DefineFunction<&setFlag<&ContactJointHandler::SetContactSoftCFMMode>>("setContactSoftCFMMode");
    DefineFunction<&setValue<&ContactJointHandler::SetContactSoftCFM>>("setContactSoftCFM");
    DefineFunction<&setFlag<&ContactJointHandler::SetContactSlipMode>>("setContactSlipMode");
    DefineFunction<&setValue<&ContactJointHandler::SetContactSlip>>("setContactSlip");
    DefineFunction<&setValue<&ContactJointHandler::SetContactMu>>("setContactMu");
}

} // namespace rizivu
