#pragma once
// rizivu::Perceptor: a sensor of an agent's body. On every mInterval-th query of its agent aspect
// it appends its predicate(s) to the perception of that step.
#include <dazozoziz/classobject.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/basenode.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class Perceptor : public BaseNode
{
public:
    Perceptor();
    ~Perceptor() override;

    // Appends this perceptor's predicates; false when it could not sense.
    virtual bool Percept(boost::shared_ptr<PredicateList> predList) = 0;

    void SetPredicateName(const std::string& name) { mPredicateName = name; }
    unsigned int GetInterval() const { return mInterval; }
    // 0 keeps the perceptor silent.
    void SetInterval(unsigned int interval) { mInterval = interval; }

protected:
    std::string mPredicateName;
    unsigned int mInterval; // queries of the agent aspect per sensation
};

DECLARE_ABSTRACTCLASS(Perceptor);

} // namespace rizivu
