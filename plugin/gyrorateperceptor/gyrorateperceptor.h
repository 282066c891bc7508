#pragma once
// GyroRatePerceptor: the gyroscope of a body part; adds (GYR (n <name>) (rt <x> <y> <z>)), the
// angular velocity of the part's body in the body's own frame, degrees per second. The body is
// the first direct child of class "Body" of the nearest transform above the perceptor, chosen
// once when the perceptor is linked: a body added later is not found.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/physicsserver/body.h>

#include <boost/shared_ptr.hpp>

class GyroRatePerceptor : public rizivu::Perceptor
{
public:
    GyroRatePerceptor();
    ~GyroRatePerceptor() override;

    // False, with nothing added, without a body.
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;
    void OnLink() override;
    void OnUnlink() override;

protected:
    boost::shared_ptr<rizivu::Body> mBody; // empty until linked, or when there is none
};

DECLARE_CLASS(GyroRatePerceptor);
