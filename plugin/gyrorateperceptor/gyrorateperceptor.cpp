/*
 * Reads the angular velocity of the body part's physics body and reports it in the body's frame,
 * in degrees per second. OnLink looks up the body once under the nearest transform. Percept does
 * the rotation and the conversion at each query, and OnUnlink drops the body.
 */
#include <gyrorateperceptor/gyrorateperceptor.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/transform.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <boost/pointer_cast.hpp>

#include <string>

namespace
{

float ToDegrees(float radians)
{
    // 57.29577951308232 is 180/π. The product is taken in double and narrowed once, so 1 rad/s
    // reports about 57.2958.
    return static_cast<float>(static_cast<double>(radians) * 57.29577951308232);
}

} // namespace

GyroRatePerceptor::GyroRatePerceptor() = default;

GyroRatePerceptor::~GyroRatePerceptor() = default;

void GyroRatePerceptor::OnLink()
{
    rizivu::Perceptor::OnLink();
    boost::shared_ptr<rizivu::Transform> transform =
        FindParentSupportingClass<rizivu::Transform>().lock();
    if (transform)
    {
        // Without a transform above, mBody stays empty and no error is logged, so Percept simply
        // returns false.
        mBody =
            boost::dynamic_pointer_cast<rizivu::Body>(transform->GetChildOfClass("Body", false));
    }
}

void GyroRatePerceptor::OnUnlink()
{
    rizivu::Perceptor::OnUnlink();
    mBody.reset();
}

bool GyroRatePerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (!mBody || !predList)
    {
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "GYR";
    predicate.parameter.Clear();
    dazozoziz::ParameterList& nameElement = predicate.parameter.AddList();
    nameElement.AddValue(std::string("n"));
    nameElement.AddValue(GetName());

    // The world rate in the body frame: the rigid inverse of the body's rotation applied to it,
    // which is its rotation's transpose, component i being column i dotted with the rate.
    const zoro::Matrix rotation = mBody->GetRotation();
    const zoro::Vector3f rate = rotation.InverseRotate(mBody->GetAngularVelocity()); // rad/s
    dazozoziz::ParameterList& rateElement = predicate.parameter.AddList();
    rateElement.AddValue(std::string("rt"));
    // The three components go out in the x, y, z order of the body frame, each converted
    // separately.
    rateElement.AddValue(ToDegrees(rate.x()));
    rateElement.AddValue(ToDegrees(rate.y()));
    rateElement.AddValue(ToDegrees(rate.z()));
    return true;
}

void Class_GyroRatePerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
