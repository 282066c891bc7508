#pragma once
// TouchPerceptor: whether its body part touched anything in the last physics step; adds
// (TCH (n <name>) (val 1)) or (TCH (n <name>) (val 0)) at every query, the value as text.
#include <collisionperceptor/collisionperceptor.h>
#include <dazozoziz/classobject.h>
#include <rizivu/gamecontrolserver/predicate.h>

#include <boost/shared_ptr.hpp>

class TouchPerceptor : public CollisionPerceptor
{
public:
    TouchPerceptor();
    ~TouchPerceptor() override;

    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;
};

DECLARE_CLASS(TouchPerceptor);
