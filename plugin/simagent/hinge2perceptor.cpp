/*
 * Adds one H2J predicate per Percept call for the bound hinge-2 joint: first a name element, then
 * the first axis' angle. InsertAxisAngle and InsertAxisRate each append one element to an existing
 * predicate and read the joint directly, so they need a bound joint.
 */
#include <simagent/hinge2perceptor.h>

#include <dazozoziz/parameterlist.h>

#include <string>

Hinge2Perceptor::Hinge2Perceptor() = default;

Hinge2Perceptor::~Hinge2Perceptor() = default;

bool Hinge2Perceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (!mJoint || !predList)
    {
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "H2J";
    // Clearing makes the parameters start empty, whatever AddPredicate returned.
    predicate.parameter.Clear();
    dazozoziz::ParameterList& nameElement = predicate.parameter.AddList();
    nameElement.AddValue(std::string("n"));
    nameElement.AddValue(GetName());
    // Only the first axis' angle is reported.
    InsertAxisAngle(predicate, rizivu::Joint::AI_FIRST);
    return true;
}

void Hinge2Perceptor::InsertAxisAngle(rizivu::Predicate& predicate, rizivu::Joint::EAxisIndex idx)
{
    dazozoziz::ParameterList& axElement = predicate.parameter.AddList();
    axElement.AddValue(std::string("ax"));
    // The axis index is written as an int, so AI_FIRST appears as the 0 in (ax 0 <deg>).
    axElement.AddValue(static_cast<int>(idx));
    axElement.AddValue(mJoint->GetAngle(idx));
}

void Hinge2Perceptor::InsertAxisRate(rizivu::Predicate& predicate, rizivu::Joint::EAxisIndex idx)
{
    dazozoziz::ParameterList& rateElement = predicate.parameter.AddList();
    rateElement.AddValue(std::string("rt"));
    rateElement.AddValue(static_cast<int>(idx));
    rateElement.AddValue(mJoint->GetAngleRate(idx));
}

void Class_Hinge2Perceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
