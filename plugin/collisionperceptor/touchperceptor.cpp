/*
 * Reports whether the inherited collidee list is non-empty. Filling and clearing that list work as
 * in CollisionPerceptor, so only Percept differs.
 */
#include <collisionperceptor/touchperceptor.h>

#include <dazozoziz/parameterlist.h>

#include <string>

TouchPerceptor::TouchPerceptor() = default;

TouchPerceptor::~TouchPerceptor() = default;

bool TouchPerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (!predList)
    {
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "TCH";
    predicate.parameter.Clear();
    dazozoziz::ParameterList& nameElement = predicate.parameter.AddList();
    nameElement.AddValue(std::string("n"));
    nameElement.AddValue(GetName());
    dazozoziz::ParameterList& valElement = predicate.parameter.AddList();
    valElement.AddValue(std::string("val"));
    // Unlike CollisionPerceptor, this adds a predicate even when nothing was touched, so Percept
    // returns true whenever predList is set.
    valElement.AddValue(std::string(mCollidees.empty() ? "0" : "1"));
    return true;
}

void Class_TouchPerceptor::DefineClass()
{
    DefineBaseClass("CollisionPerceptor");
}
