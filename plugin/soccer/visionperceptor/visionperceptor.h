#pragma once
// VisionPerceptor: the camera of the local robot. Once per query it adds one predicate ("See"
// unless renamed) listing every ObjectState of the active scene as (name [(team T)] [(id N)]
// (pol distance theta phi)) seen from the transform above it, then optionally (mypos x y z).
// There is no view cone and no occlusion; only objects within 0.1 m of the eye are left out.
//
// Static axes (default): the field frame of the agent's team; theta from its +x axis towards +y,
// phi the elevation. Dynamic axes: the eye's own frame; theta 0 along the eye's +y axis and
// positive towards its -x axis, phi the elevation above its x-y plane.
//
// With noise on, a fixed calibration offset (drawn when the noise settings are set) shifts every
// relative position before the angles are taken, and Gaussian noise is added to distance and
// angles; the distance is the one measured before the offset. Every draw comes from the
// process-wide random stream.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <soccer/soccertypes.h>
#include <zoro/normalrng.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <list>

namespace rizivu
{
class AgentAspect;
class RayCollider;
class Scene;
class Transform;
} // namespace rizivu

class AgentState;
class ObjectState;

class VisionPerceptor : public rizivu::Perceptor
{
public:
    typedef boost::shared_ptr<zoro::NormalRNG<double>> NormalRngPtr;

    struct ObjectData
    {
        boost::shared_ptr<ObjectState> mObj;
        float mTheta = 0; // degrees
        float mPhi = 0;   // degrees
        float mDist = 0;  // m
        zoro::Vector3f mRelPos; // object minus eye, m
    };

    typedef std::list<ObjectData> TObjectList;

    VisionPerceptor();
    ~VisionPerceptor() override;

    bool ConstructInternal() override;
    void OnLink() override;
    void OnUnlink() override;

    // False, with nothing added, unless the eye, the active scene and the agent's state were
    // found at link.
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;

    // Note the order: phi before theta. The distance sigma is in percent of the distance, the
    // angle sigmas in degrees, the bound of each offset component in m. Makes new generators and
    // draws a new offset; a negative or non-finite value is logged and changes nothing (false).
    bool SetNoiseParams(float sigma_dist, float sigma_phi, float sigma_theta,
                        float cal_error_abs);
    void AddNoise(bool add_noise) { mAddNoise = add_noise; }
    // false: each object's noise comes from fresh generators and the distance noise is absolute.
    void UseRandomNoise(bool random_noise) { mUseRandomNoise = random_noise; }
    void SetSenseMyPos(bool sense) { mSenseMyPos = sense; }
    void SetStaticSenseAxis(bool static_axis) { mStaticSenseAxis = static_axis; }

    const zoro::Vector3f& GetCalibrationError() const { return mError; }

protected:
    // Every ObjectState of the scene with a transform, in the scene's listing order.
    void SetupVisibleObjects(TObjectList& visibleObjects);
    void StaticAxisPercept(rizivu::Predicate& predicate);
    void DynamicAxisPercept(rizivu::Predicate& predicate);
    void ApplyNoise(ObjectData& od) const;
    void AddSense(rizivu::Predicate& predicate, const ObjectData& od) const;
    void AddMyPos(rizivu::Predicate& predicate) const;
    // No occlusion test is made: every object is visible.
    bool CheckOcclusion(const zoro::Vector3f& my_pos, const ObjectData& od) const;
    // dist, phi, theta from the stored sigmas.
    void CreateGenerators();
    const zoro::Vector3f& EyePosition() const;

    zoro::Vector3f mError;
    bool mSenseMyPos;
    float mSigmaDist;
    float mSigmaTheta;
    float mSigmaPhi;
    float mCalErrorAbs;
    bool mAddNoise;
    bool mUseRandomNoise;
    bool mStaticSenseAxis;
    boost::shared_ptr<rizivu::RayCollider> mRay; // made at construction, never linked
    NormalRngPtr mDistRng;
    NormalRngPtr mThetaRng;
    NormalRngPtr mPhiRng;
    boost::shared_ptr<rizivu::Scene> mActiveScene;
    boost::shared_ptr<rizivu::Transform> mTransformParent;
    boost::shared_ptr<rizivu::AgentAspect> mAgentAspect;
    boost::shared_ptr<AgentState> mAgentState;
};

DECLARE_CLASS(VisionPerceptor);
