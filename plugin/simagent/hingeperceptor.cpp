/*
 * Adds one HJ predicate per Percept call for the bound hinge joint: a name element followed by the
 * joint's angle. InsertAxisAngle and InsertAxisRate append one element each to an existing
 * predicate and read the joint directly, so a joint must be bound.
 */
#include <simagent/hingeperceptor.h>

#include <dazozoziz/parameterlist.h>

#include <string>

HingePerceptor::HingePerceptor() = default;

HingePerceptor::~HingePerceptor() = default;

bool HingePerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (!mJoint || !predList)
    {
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "HJ";
    // Clearing makes the parameters start empty, whatever AddPredicate returned.
    predicate.parameter.Clear();
    dazozoziz::ParameterList& nameElement = predicate.parameter.AddList();
    nameElement.AddValue(std::string("n"));
    nameElement.AddValue(GetName());
    InsertAxisAngle(predicate);
    return true;
}

void HingePerceptor::InsertAxisAngle(rizivu::Predicate& predicate)
{
    dazozoziz::ParameterList& axElement = predicate.parameter.AddList();
    axElement.AddValue(std::string("ax"));
    // A hinge has one axis, so the element carries no index, unlike the hinge-2 and universal
    // forms.
    axElement.AddValue(mJoint->GetAngle());
}

void HingePerceptor::InsertAxisRate(rizivu::Predicate& predicate)
{
    dazozoziz::ParameterList& rateElement = predicate.parameter.AddList();
    rateElement.AddValue(std::string("rt"));
    rateElement.AddValue(mJoint->GetAngleRate());
}

void Class_HingePerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
