/*
 * Gathers contact-joint force records during a physics step and reports them as a pressure
 * predicate. AddTouchInfo is called by the handler as contacts are made, and the world step fills
 * each record's feedback. Percept then sums the records and converts the sums to the body's frame.
 * PrePhysicsUpdateInternal clears the records before the next step, while mLastForce and
 * mLastCenter keep the last reported values between queries.
 */
#include <collisionperceptor/forceresistanceperceptor.h>

#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <zoro/matrix.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace
{

// Narrows each dReal component to float.
zoro::Vector3f ToVector(const dReal* v)
{
    return zoro::Vector3f(static_cast<float>(v[0]), static_cast<float>(v[1]),
                          static_cast<float>(v[2]));
}

void AddVector(dazozoziz::ParameterList& parameter, const char* name, const zoro::Vector3f& v)
{
    dazozoziz::ParameterList& element = parameter.AddList();
    element.AddValue(std::string(name));
    element.AddValue(v.x());
    element.AddValue(v.y());
    element.AddValue(v.z());
}

} // namespace

ForceResistancePerceptor::ForceResistancePerceptor() : mLastForce(0, 0, 0), mLastCenter(0, 0, 0) {}

ForceResistancePerceptor::~ForceResistancePerceptor() = default;

void ForceResistancePerceptor::OnLink()
{
    rizivu::Perceptor::OnLink();
    // The transform is looked up once at link time, and Percept returns false while it is empty.
    mBody = FindParentSupportingClass<rizivu::Transform>().lock();
    if (!mBody)
    {
        GetLog()->Error() << "(ForceResistancePerceptor) ERROR: no suitable parent node found!"
                          << std::endl;
    }
}

void ForceResistancePerceptor::OnUnlink()
{
    rizivu::Perceptor::OnUnlink();
    mBody.reset();
}

void ForceResistancePerceptor::PrePhysicsUpdateInternal(float /*deltaTime*/)
{
    mContactList.clear();
}

dJointFeedback* ForceResistancePerceptor::AddTouchInfo(const dContact& contact)
{
    dJointFeedback feedback;
    // Zeroing means a record whose feedback is never written has zero force, so it adds no weight
    // to the sums.
    std::memset(&feedback, 0, sizeof(feedback));
    mContactList.push_front(std::make_pair(contact.geom, feedback));
    return &mContactList.front().second;
}

bool ForceResistancePerceptor::SumContacts(zoro::Vector3f& center, zoro::Vector3f& force) const
{
    zoro::Vector3f forceSum(0, 0, 0);
    zoro::Vector3f weightedPosSum(0, 0, 0);
    float weightSum = 0.0f;
    for (const TContactList::value_type& record : mContactList)
    {
        const zoro::Vector3f f = ToVector(record.second.f1); // N, on the part's body
        // Each contact point is weighted by the length of its force, not by any one component.
        // Forces of length 3 and 1 at x=0 and x=4 give a centre at x=(0·3+4·1)/4=1.
        const float weight = std::sqrt(f.x() * f.x() + f.y() * f.y() + f.z() * f.z());
        forceSum += f;
        weightedPosSum += ToVector(record.first.pos) * weight;
        weightSum += weight;
    }
    // Without any force there is no weighted mean, so the caller keeps its previous values.
    if (weightSum == 0.0f)
    {
        return false;
    }
    center = weightedPosSum / weightSum;
    force = forceSum;
    return true;
}

bool ForceResistancePerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (!mBody || !predList)
    {
        return false;
    }
    // With no records the report is reset to zero before returning false. A later step with
    // records but no force then reports zeros rather than older values.
    if (mContactList.empty())
    {
        mLastForce.Set(0, 0, 0);
        mLastCenter.Set(0, 0, 0);
        return false;
    }
    zoro::Vector3f center;
    zoro::Vector3f force;
    if (SumContacts(center, force))
    {
        // The local transform is the world transform for a part whose parents are all at the
        // identity, as in the robot the scene files build.
        const zoro::Matrix& frame = mBody->GetLocalTransform();
        // The centre is a point, so it is shifted by the frame's position before the inverse
        // rotation. The force is a direction and is only rotated.
        mLastCenter = frame.InverseRotate(center - frame.Pos());
        mLastForce = frame.InverseRotate(force);
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "FRP";
    predicate.parameter.Clear();
    dazozoziz::ParameterList& nameElement = predicate.parameter.AddList();
    nameElement.AddValue(std::string("n"));
    nameElement.AddValue(GetName());
    AddVector(predicate.parameter, "c", mLastCenter);
    AddVector(predicate.parameter, "f", mLastForce);
    return true;
}

void Class_ForceResistancePerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
