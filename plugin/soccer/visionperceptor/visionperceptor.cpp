/*
 * Turns the scene into one See predicate per call for a single agent. Each object state that has a
 * transform parent is taken relative to the eye, which is the perceptor's own transform parent. It
 * may be shifted by a fixed calibration offset, turned into a distance and two angles, blurred by
 * normal noise and written as a pol entry. The static axis flips the view by team and measures
 * against world axes; the dynamic axis rotates into the eye's frame. OnLink must run first:
 * Percept does nothing until the transform, the scene and the AgentState are found.
 */
#include <soccer/visionperceptor/visionperceptor.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/physicsserver/raycollider.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/objectstate/objectstate.h>
#include <soccer/soccerbase/soccerbase.h>
#include <zoro/gmath.h>
#include <zoro/matrix.h>
#include <zoro/uniformrng.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>

#include <cmath>
#include <string>

namespace
{

// Objects this close to the eye (m) are not reported.
const float gMinDistance = 0.1f;

// The cosine of the angle from the vertical, z / dist, kept inside acos's domain: the offset moves
// z but not the measured distance. At dist 0 only the side of z is known.
float ZenithCosine(float z, float dist)
{
    if (dist == 0)
    {
        // For example, z 0.5 with dist 0 gives 1, which is straight up.
        return (z > 0) ? 1.0f : ((z < 0) ? -1.0f : 0.0f);
    }
    const float ratio = z / dist;
    // z 0.3 and dist 0.2 give a ratio of 1.5, which is clamped to 1.
    return (ratio > 1) ? 1.0f : ((ratio < -1) ? -1.0f : ratio);
}

float AddDraw(float value, double draw)
{
    // The sum is taken in double and narrowed back to float.
    return static_cast<float>(static_cast<double>(value) + draw);
}

} // namespace

VisionPerceptor::VisionPerceptor()
    : mError(0, 0, 0), mSenseMyPos(false), mSigmaDist(0), mSigmaTheta(0), mSigmaPhi(0), mCalErrorAbs(0),
      mAddNoise(true), mUseRandomNoise(true), mStaticSenseAxis(true)
{
    // The constructor's values pass validation, so the generators and the offset exist from
    // construction on.
    SetPredicateName("See");
    SetNoiseParams(0.0965f, 0.1225f, 0.1480f, 0.005f);
}

VisionPerceptor::~VisionPerceptor()
{
    // The ray is never linked, so unlinking never releases its engine geometry.
    if (mRay)
    {
        mRay->DestroyODEObject();
    }
}

bool VisionPerceptor::ConstructInternal()
{
    // Construction succeeds even when the ray can't be created.
    mRay = boost::dynamic_pointer_cast<rizivu::RayCollider>(GetCore()->New("rizivu/RayCollider"));
    if (!mRay)
    {
        GetLog()->Error() << "Error: (VisionPerceptor) cannot create Raycollider. "
                          << "occlusion check disabled" << std::endl;
    }
    return true;
}

bool VisionPerceptor::SetNoiseParams(float sigma_dist, float sigma_phi, float sigma_theta,
                                     float cal_error_abs)
{
    const float values[] = {sigma_dist, sigma_phi, sigma_theta, cal_error_abs};
    // All four values are checked before any member changes, so a rejected call keeps the old
    // sigmas, generators and offset; -0.1, NaN and infinity are rejected.
    for (float value : values)
    {
        if (!std::isfinite(value) || value < 0)
        {
            GetLog()->Error() << "(VisionPerceptor) ERROR: noise sigmas and calibration bound "
                              << "must be finite and not negative, got " << sigma_dist << " "
                              << sigma_phi << " " << sigma_theta << " " << cal_error_abs
                              << std::endl;
            return false;
        }
    }
    mSigmaDist = sigma_dist;
    mSigmaPhi = sigma_phi;
    mSigmaTheta = sigma_theta;
    mCalErrorAbs = cal_error_abs;
    // The generators are rebuilt with the new sigmas, and each call draws a new offset, one axis
    // at a time.
    CreateGenerators();

    // A bound of 0 gives a zero offset without a draw.
    zoro::UniformRNG<float> calibration(-cal_error_abs, cal_error_abs);
    mError[2] = calibration();
    mError[1] = calibration();
    mError[0] = calibration();
    return true;
}

void VisionPerceptor::CreateGenerators()
{
    mDistRng.reset(new zoro::NormalRNG<double>(0.0, mSigmaDist));
    mPhiRng.reset(new zoro::NormalRNG<double>(0.0, mSigmaPhi));
    mThetaRng.reset(new zoro::NormalRNG<double>(0.0, mSigmaTheta));
}

void VisionPerceptor::OnLink()
{
    rizivu::Perceptor::OnLink();
    // Unlinking released them; the offset and the sigmas stay.
    if (!mDistRng)
    {
        CreateGenerators();
    }
    SoccerBase::GetTransformParent(*this, mTransformParent);
    SoccerBase::GetActiveScene(*this, mActiveScene);

    mAgentAspect = FindParentSupportingClass<rizivu::AgentAspect>().lock();
    if (!mAgentAspect)
    {
        GetLog()->Error() << "Error: (RestrictedVisionPerceptor) cannot find AgentAspect."
                          << std::endl;
        return;
    }
    // A robot may sit inside another agent's aspect: the outer one holds the state.
    boost::shared_ptr<rizivu::AgentAspect> outer =
        mAgentAspect->FindParentSupportingClass<rizivu::AgentAspect>().lock();
    if (outer)
    {
        mAgentAspect = outer;
    }

    mAgentState =
        boost::dynamic_pointer_cast<AgentState>(mAgentAspect->GetChildOfClass("AgentState", true));
    // Without it Percept returns false on every call until the next link.
    if (!mAgentState)
    {
        GetLog()->Error() << "Error: (RestrictedVisionPerceptor) cannot find AgentState."
                          << std::endl;
    }
}

void VisionPerceptor::OnUnlink()
{
    rizivu::Perceptor::OnUnlink();
    mDistRng.reset();
    mPhiRng.reset();
    mThetaRng.reset();
    mTransformParent.reset();
    mAgentAspect.reset();
    mAgentState.reset();
    mActiveScene.reset();
}

const zoro::Vector3f& VisionPerceptor::EyePosition() const
{
    // Precondition: mTransformParent is set; Percept checks it before any caller here reaches
    // this.
    return mTransformParent->GetWorldTransform().Pos();
}

void VisionPerceptor::SetupVisibleObjects(TObjectList& visibleObjects)
{
    dazozoziz::Leaf::TLeafList objectList;
    mActiveScene->ListChildrenSupportingClass<ObjectState>(objectList, true, false);
    const zoro::Vector3f myPos = EyePosition();
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : objectList)
    {
        ObjectData od;
        od.mObj = boost::static_pointer_cast<ObjectState>(leaf);
        const boost::shared_ptr<rizivu::Transform> transform = od.mObj->GetTransformParent();
        if (!transform)
        {
            // Objects without a transform are skipped; near objects, such as the agent's own, are
            // dropped later by gMinDistance.
            continue;
        }
        od.mRelPos = transform->GetWorldTransform().Pos() - myPos;
        // The reported distance is measured here, before the team flip and the offset.
        od.mDist = od.mRelPos.Length();
        visibleObjects.push_back(od);
    }
}

bool VisionPerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (!mTransformParent || !mActiveScene || !mAgentState || !predList)
    {
        // Nothing is added when a link or the list is missing.
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = mPredicateName;
    predicate.parameter.Clear();
    if (mStaticSenseAxis)
    {
        StaticAxisPercept(predicate);
    }
    else
    {
        DynamicAxisPercept(predicate);
    }
    if (mSenseMyPos)
    {
        AddMyPos(predicate);
    }
    return true;
}

void VisionPerceptor::StaticAxisPercept(rizivu::Predicate& predicate)
{
    const TTeamIndex team = mAgentState->GetTeamIndex();
    TObjectList visibleObjects;
    SetupVisibleObjects(visibleObjects);
    for (ObjectData& od : visibleObjects)
    {
        // The flip runs before the offset, so the offset applies in the team frame. The
        // gMinDistance test uses the shifted vector, while mDist stays unshifted.
        od.mRelPos = SoccerBase::FlipView(od.mRelPos, team);
        if (mAddNoise)
        {
            od.mRelPos += mError;
        }
        if (od.mRelPos.Length() <= gMinDistance)
        {
            continue;
        }
        od.mTheta = zoro::gRadToDeg(zoro::gArcTan2(od.mRelPos[1], od.mRelPos[0]));
        // Phi is the elevation: for relPos (1, 0, 1) with dist √2, the cosine is 0.707, which
        // gives 45° from vertical and so phi 45.
        od.mPhi = 90.0f - zoro::gRadToDeg(zoro::gArcCos(ZenithCosine(od.mRelPos[2], od.mDist)));
        ApplyNoise(od);
        AddSense(predicate, od);
    }
}

void VisionPerceptor::DynamicAxisPercept(rizivu::Predicate& predicate)
{
    const zoro::Matrix& eye = mTransformParent->GetWorldTransform();
    TObjectList visibleObjects;
    SetupVisibleObjects(visibleObjects);
    for (ObjectData& od : visibleObjects)
    {
        if (mAddNoise)
        {
            od.mRelPos += mError;
        }
        if (od.mRelPos.Length() <= gMinDistance)
        {
            continue;
        }
        // The transpose of the eye's rotation: dot products with its axes.
        const zoro::Vector3f local = eye.InverseRotate(od.mRelPos);
        const float theta =
            zoro::gRadToDeg(zoro::gNormalizeRad(zoro::gArcTan2(local[1], local[0])));
        // Theta is measured from the eye's local y axis: local (0, 1, 0) gives 90 - 90 = 0, and
        // local (1, 0, 0) gives -90.
        od.mTheta = zoro::gNormalizeDeg(theta - 90.0f);
        const float horizontal = std::sqrt(local[0] * local[0] + local[1] * local[1]);
        od.mPhi = zoro::gRadToDeg(zoro::gArcTan2(local[2], horizontal));
        ApplyNoise(od);
        AddSense(predicate, od);
    }
}

void VisionPerceptor::ApplyNoise(ObjectData& od) const
{
    if (!mAddNoise)
    {
        return;
    }
    if (mUseRandomNoise)
    {
        // Distance noise is a percentage of the distance: dist 10 with a draw of 1 becomes 10.1.
        // The angles get the draw in degrees.
        od.mDist = AddDraw(od.mDist, static_cast<double>(od.mDist) * (*mDistRng)() / 100.0);
        od.mTheta = AddDraw(od.mTheta, (*mThetaRng)());
        od.mPhi = AddDraw(od.mPhi, (*mPhiRng)());
        return;
    }
    // This path builds new generators on each call with the current sigmas, and its distance draw
    // is not scaled by distance.
    zoro::NormalRNG<double> distRng(0.0, mSigmaDist);
    zoro::NormalRNG<double> thetaRng(0.0, mSigmaTheta);
    zoro::NormalRNG<double> phiRng(0.0, mSigmaPhi);
    od.mDist = AddDraw(od.mDist, distRng());
    od.mTheta = AddDraw(od.mTheta, thetaRng());
    od.mPhi = AddDraw(od.mPhi, phiRng());
}

void VisionPerceptor::AddSense(rizivu::Predicate& predicate, const ObjectData& od) const
{
    // Entry layout: the name, then (team X) for "P", then (id X) when an id exists, then (pol dist
    // theta phi).
    dazozoziz::ParameterList& element = predicate.parameter.AddList();
    const std::string name = od.mObj->GetPerceptName(ObjectState::PT_Default);
    element.AddValue(name);
    if (name == "P")
    {
        dazozoziz::ParameterList& team = element.AddList();
        team.AddValue(std::string("team"));
        team.AddValue(od.mObj->GetPerceptName(ObjectState::PT_Player));
    }
    const std::string id = od.mObj->GetID(ObjectState::PT_Default);
    if (!id.empty())
    {
        dazozoziz::ParameterList& idElement = element.AddList();
        idElement.AddValue(std::string("id"));
        idElement.AddValue(id);
    }
    dazozoziz::ParameterList& position = element.AddList();
    position.AddValue(std::string("pol"));
    position.AddValue(od.mDist);
    position.AddValue(od.mTheta);
    position.AddValue(od.mPhi);
}

void VisionPerceptor::AddMyPos(rizivu::Predicate& predicate) const
{
    // The eye position in the team frame, without noise or offset.
    const zoro::Vector3f myPos = SoccerBase::FlipView(EyePosition(), mAgentState->GetTeamIndex());
    dazozoziz::ParameterList& element = predicate.parameter.AddList();
    element.AddValue(std::string("mypos"));
    element.AddValue(myPos[0]);
    element.AddValue(myPos[1]);
    element.AddValue(myPos[2]);
}

bool VisionPerceptor::CheckOcclusion(const zoro::Vector3f&, const ObjectData&) const
{
    // Every object counts as unoccluded.
    return false;
}

namespace
{

dazozoziz::GCValue setNoiseParams(VisionPerceptor* self, const dazozoziz::ParameterList& in)
{
    float sigmaDist = 0;
    float sigmaPhi = 0;
    float sigmaTheta = 0;
    float calErrorAbs = 0;
    // Exactly four arguments that read as floats, which SetNoiseParams may still reject.
    if (in.GetSize() != 4 ||
        !rizivu::ReadArguments(in, sigmaDist, sigmaPhi, sigmaTheta, calErrorAbs))
    {
        return false;
    }
    return self->SetNoiseParams(sigmaDist, sigmaPhi, sigmaTheta, calErrorAbs);
}

// The four switches take exactly one bool: a number is refused, although the list would read
// it as one.
template <void (VisionPerceptor::*Setter)(bool)>
dazozoziz::GCValue SwitchFunction(VisionPerceptor* self, const dazozoziz::ParameterList& in)
{
    bool value = false;
    if (in.GetSize() != 1 || boost::any_cast<int>(&*in.begin()) != nullptr ||
        !rizivu::ReadArguments(in, value))
    {
        // The setter runs only after the value has been read.
        return false;
    }
    (self->*Setter)(value);
    return true;
}

} // namespace

void Class_VisionPerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
    // Script name on the right, function on the left.
    DefineFunction<&setNoiseParams>("setNoiseParams");
    DefineFunction<&SwitchFunction<&VisionPerceptor::AddNoise>>("addNoise");
    DefineFunction<&SwitchFunction<&VisionPerceptor::UseRandomNoise>>("useRandomNoise");
    DefineFunction<&SwitchFunction<&VisionPerceptor::SetSenseMyPos>>("setSenseMyPos");
    DefineFunction<&SwitchFunction<&VisionPerceptor::SetStaticSenseAxis>>("setStaticSenseAxis");
}
