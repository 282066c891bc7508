#pragma once
// rizivu::ContactJointHandler: turns a contact into an ODE contact joint with a surface combined
// from both colliders' handlers. A joint is made only when both colliders carry such a handler,
// and only by the handler of the pair's first collider (the handler is not symmetric).
#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/collisionhandler.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{

class ContactJointHandler : public CollisionHandler
{
public:
    ContactJointHandler();

    void HandleCollision(boost::shared_ptr<Collider> collidee, dContact& contact) override;
    bool IsSymmetricHandler() override { return false; }

    // Own surface with the other side's into surface: mu averaged; soft CFM, soft ERP, bounce and
    // the slips from whichever side has the flag, averaged when both have it.
    void CalcSurfaceParam(dSurfaceParameters& surface,
                          const dSurfaceParameters& collideeParam) const;

    void SetSurfaceParameter(const dSurfaceParameters& surface) { mSurfaceParameter = surface; }
    const dSurfaceParameters& GetSurfaceParameter() const { return mSurfaceParameter; }

    // Setting a value never changes the mode, nor changing the mode a value. Values outside the
    // physical range of ODEGateway are refused, with false (mu may be +infinity, its default).
    void SetContactMode(int mode, bool set);
    int GetContactMode() const { return mSurfaceParameter.mode; }
    void SetContactBounceMode(bool set);
    bool SetBounceValue(float bounce); // at least 0
    float GetBounceValue() const;
    bool SetMinBounceVel(float vel); // m/s, at least 0
    float GetMinBounceVel() const;
    void SetContactSoftERPMode(bool set);
    bool SetContactSoftERP(float erp); // limited to 0..1
    float GetContactSoftERP() const;
    void SetContactSoftCFMMode(bool set);
    bool SetContactSoftCFM(float cfm); // at least 0
    float GetContactSoftCFM() const;
    void SetContactSlipMode(bool set); // both slip directions
    bool SetContactSlip(float slip);
    float GetContactSlip1() const;
    float GetContactSlip2() const;
    bool SetContactMu(float mu);
    float GetContactMu() const;

protected:
    // The joint of one contact, in the scene's world and the contact group of its space, between
    // the own body and the collidee's (an empty side is the static environment); null when the
    // collidee has no contact joint handler or the pair needs or allows no joint.
    dJointID CreateContactJoint(const boost::shared_ptr<Collider>& collidee, dContact& contact);

    // False, with the refusal line, for a surface value outside the physical range.
    bool CheckSurfaceValue(const char* what, float value) const;

    dSurfaceParameters mSurfaceParameter;

private:
    // False for a contact that would make ODE's step abort on body (see
    // ODEGateway::kMaxInverseMass); the first refusal of this handler writes its line.
    bool IsSolvable(dBodyID body, const dContact& contact);

    bool mReportedUnsolvable;
};

DECLARE_CLASS(ContactJointHandler);

} // namespace rizivu
