#pragma once
// rizivu::Joint: the scene-graph node that owns one ODE joint between two bodies, or between a
// body and the static environment; the abstract base of the six joint kinds. A joint node is not
// a transform: anchors and axes are given in its parent's frame and go to ODE in world terms when
// they are set.
//
// Parameters are numbered axis * 256 + p (p: low stop 0, high stop 1, motor velocity 2, maximum
// motor force 3, fudge factor 4, bounce 5, CFM 6, stop ERP 7, stop CFM 8, suspension ERP 9,
// suspension CFM 10); ODEGateway maps them to ODE's own numbers. Stops and angular motor
// velocities of the degree accessors are degrees and degrees per second; every other value is in
// ODE's units.
//
// Without an ODE joint (no world in the scene, or after unlinking) every operation does nothing
// and reads 0 or zero vectors.
#include <dazozoziz/classobject.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class Body;

class Joint : public ODEObject
{
public:
    // Fixed underlying types: scripts pass any int as an index.
    enum EBodyIndex : int
    {
        BI_FIRST = 0,
        BI_SECOND = 1
    };

    enum EAxisIndex : int
    {
        AI_FIRST = 0,
        AI_SECOND = 1,
        AI_THIRD = 2
    };

    Joint();
    // Releases no ODE joint, but takes the feedback record and the user data back from a joint
    // that was never destroyed, so that ODE neither writes into the record nor finds this node.
    ~Joint() override;

    void OnLink() override;
    void DestroyODEObject() override;

    // An empty body stands for the static environment. False, with its line, when the attach is
    // refused and the joint left as it was.
    virtual bool Attach(boost::shared_ptr<Body> body1, boost::shared_ptr<Body> body2);
    virtual void SetParameter(int parameter, float value) = 0;
    virtual float GetParameter(int parameter) const = 0;
    virtual void SetJointMaxSpeed1(float speed); // rad/s, stored as a magnitude
    virtual void SetJointMaxSpeed2(float speed); // rad/s, stored as a magnitude
    virtual float GetJointMaxSpeed1() const { return mJointMaxSpeed1; }
    virtual float GetJointMaxSpeed2() const { return mJointMaxSpeed2; }
    bool IsLimitJointMaxSpeed1() const { return mIsLimitJointMaxSpeed1; }
    bool IsLimitJointMaxSpeed2() const { return mIsLimitJointMaxSpeed2; }

    // A path that does not resolve leaves its side on the static environment.
    bool Attach(const std::string& path1, const std::string& path2);
    // Relative paths start at this node; an empty path is the static environment.
    boost::shared_ptr<Body> GetBody(const std::string& path);
    boost::shared_ptr<Body> GetBody(EBodyIndex idx);

    void SetLowStopPos(EAxisIndex idx, float pos);
    float GetLowStopPos(EAxisIndex idx) const;
    void SetHighStopPos(EAxisIndex idx, float pos);
    float GetHighStopPos(EAxisIndex idx) const;
    void SetLowStopDeg(EAxisIndex idx, float deg);
    float GetLowStopDeg(EAxisIndex idx) const;
    void SetHighStopDeg(EAxisIndex idx, float deg);
    float GetHighStopDeg(EAxisIndex idx) const;
    void SetLinearMotorVelocity(EAxisIndex idx, float vel); // m/s
    float GetLinearMotorVelocity(EAxisIndex idx) const;
    void SetAngularMotorVelocity(EAxisIndex idx, float deg); // degrees per second
    float GetAngularMotorVelocity(EAxisIndex idx) const;
    void SetMaxMotorForce(EAxisIndex idx, float force);
    float GetMaxMotorForce(EAxisIndex idx) const;
    void SetFudgeFactor(EAxisIndex idx, float value);
    float GetFudgeFactor(EAxisIndex idx) const;
    void SetBounce(EAxisIndex idx, float value);
    float GetBounce(EAxisIndex idx) const;
    void SetCFM(EAxisIndex idx, float value);
    float GetCFM(EAxisIndex idx) const;
    void SetStopERP(EAxisIndex idx, float value);
    float GetStopERP(EAxisIndex idx) const;
    void SetStopCFM(EAxisIndex idx, float value);
    float GetStopCFM(EAxisIndex idx) const;
    void SetSuspensionERP(EAxisIndex idx, float value);
    float GetSuspensionERP(EAxisIndex idx) const;
    void SetSuspensionCFM(EAxisIndex idx, float value);
    float GetSuspensionCFM(EAxisIndex idx) const;

    void EnableFeedback(bool enable);
    bool FeedBackEnabled() const;
    zoro::Vector3f GetFeedbackForce(EBodyIndex idx) const;  // N, world frame
    zoro::Vector3f GetFeedbackTorque(EBodyIndex idx) const; // N·m, world frame

    // dJointTypeNone without an ODE joint.
    int GetType() const;
    dJointID GetODEJoint() const { return mODEJoint; }
    static boost::shared_ptr<Joint> GetJoint(dJointID id);
    static bool AreConnected(boost::shared_ptr<Body> body1, boost::shared_ptr<Body> body2);
    static bool AreConnectedExcluding(boost::shared_ptr<Body> body1, boost::shared_ptr<Body> body2,
                                      int jointType);

    // The number of parameter p (0 to 10) of an axis; false for an axis outside 0 to 255.
    static bool ParameterNumber(int axis, int p, int& parameter);
    // Whether ODE can take value for the parameter: finite, or an infinite stop on its own side
    // (ODE's "no stop"). Anything else is refused with a log line.
    bool CheckParameterValue(int parameter, float value) const;

    static float DegToRad(float deg);
    static float RadToDeg(double rad);

protected:
    // The kinds' parameter functions: a number that names no parameter, or a value ODE cannot
    // take, never reaches ODE.
    void SetODEParameter(void (*set)(dJointID, int, dReal), int parameter, float value);
    float GetODEParameter(dReal (*get)(dJointID, int), int parameter) const;

    // The kinds' link step: creates the ODE joint with create in the scene's world, in no joint
    // group, and makes it point back at this node.
    void CreateODEJoint(dJointID (*create)(dWorldID, dJointGroupID));
    // The base attach; false when the attach was refused (nothing changed then).
    bool AttachBodies(const boost::shared_ptr<Body>& body1, const boost::shared_ptr<Body>& body2);

    // The kinds' anchor and axis steps, each given the ODE function of its kind. Anchors and axes
    // are given in the joint frame; false when refused. Without an ODE joint they do nothing and
    // answer true, as every operation then does.
    bool SetODEAnchor(void (*set)(dJointID, dReal, dReal, dReal), const zoro::Vector3f& anchor);
    bool SetODEAxis(void (*set)(dJointID, dReal, dReal, dReal), const zoro::Vector3f& axis);
    // The anchor as fixed on the body at idx, in the joint frame; for any other index the world
    // origin in that frame.
    zoro::Vector3f GetODEAnchor(void (*get1)(dJointID, dVector3), void (*get2)(dJointID, dVector3),
                                EBodyIndex idx) const;
    // The first or second axis' angle (or rate) in degrees; 0 for any other index and for a
    // second axis that has none.
    float GetODEAngle(dReal (*first)(dJointID), dReal (*second)(dJointID), EAxisIndex idx) const;

    // The joint frame: the parent's world transform at the time of the call. A point that is not
    // finite or outside ODE's physical range is refused.
    bool ToWorldPoint(const zoro::Vector3f& pos, dVector3 world) const;
    void ToWorldDirection(const zoro::Vector3f& dir, dVector3 world) const;
    // Refuses, naming what, a direction ODE cannot normalise (zero or not finite).
    bool CheckDirection(const dReal* dir, const std::string& what) const;
    // Directions whose cross product is shorter than 1e-6 times the product of their lengths.
    static bool AreParallel(const dReal* dir1, const dReal* dir2);
    // Refuses two parallel axes, which ODE does not survive.
    bool CheckNotParallel(const dReal* axis1, const dReal* axis2) const;
    // The number of attached ODE bodies.
    int GetAttachedBodyCount() const;

    dJointID mODEJoint;
    boost::shared_ptr<dJointFeedback> mFeedback;
    float mJointMaxSpeed1; // rad/s, magnitude
    bool mIsLimitJointMaxSpeed1;
    float mJointMaxSpeed2; // rad/s, magnitude
    bool mIsLimitJointMaxSpeed2;

private:
    void SetAxisParameter(EAxisIndex idx, int p, float value);
    float GetAxisParameter(EAxisIndex idx, int p) const;
    bool IsAttachable(const boost::shared_ptr<Body>& body1,
                      const boost::shared_ptr<Body>& body2) const;
    static std::string DescribeSide(const boost::shared_ptr<Body>& body);

    // The engine world the ODE joint was made in; bodies of other worlds cannot be attached.
    dWorldID mODEWorld;
};

DECLARE_ABSTRACTCLASS(Joint);

// "setAnchor" of the kinds with an anchor: a point in the joint frame, read as a vector from the
// first argument on; false without one or when the kind refused it.
template <class TJoint>
dazozoziz::GCValue SetAnchorFunction(TJoint* self, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f anchor;
    return ReadArguments(in, anchor) && self->SetAnchor(anchor);
}

// "getAngle" and "getAngleRate" of the kinds with two axes: the axis index is the first
// argument; false without one.
template <class TJoint, float (TJoint::*Getter)(Joint::EAxisIndex) const>
dazozoziz::GCValue GetByAxisFunction(TJoint* self, const dazozoziz::ParameterList& in)
{
    int axis = 0;
    if (!ReadArguments(in, axis))
    {
        return false;
    }
    return (self->*Getter)(static_cast<Joint::EAxisIndex>(axis));
}

} // namespace rizivu
