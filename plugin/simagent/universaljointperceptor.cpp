/*
 * Adds one UJ predicate per Percept call for the bound universal joint: a name element, then the
 * first axis' angle, then the second axis' angle. InsertAxisAngle and InsertAxisRate each append
 * one element to an existing predicate, tagged through AxisName, and read the joint directly, so a
 * joint must be bound.
 */
#include <simagent/universaljointperceptor.h>

#include <dazozoziz/parameterlist.h>

#include <string>

namespace
{

// "ax1" for the first axis, "ax2" for the second.
std::string AxisName(const char* prefix, rizivu::Joint::EAxisIndex idx)
{
    // With AI_FIRST as 0, AI_SECOND gives 1 + 1 and so "ax2".
    return prefix + std::to_string(static_cast<int>(idx) + 1);
}

} // namespace

UniversalJointPerceptor::UniversalJointPerceptor() = default;

UniversalJointPerceptor::~UniversalJointPerceptor() = default;

bool UniversalJointPerceptor::Percept(boost::shared_ptr<rizivu::PredicateList> predList)
{
    if (!mJoint || !predList)
    {
        return false;
    }
    rizivu::Predicate& predicate = predList->AddPredicate();
    predicate.name = "UJ";
    // Clearing makes the parameters start empty, whatever AddPredicate returned.
    predicate.parameter.Clear();
    dazozoziz::ParameterList& nameElement = predicate.parameter.AddList();
    nameElement.AddValue(std::string("n"));
    nameElement.AddValue(GetName());
    // The angles go in axis order, so ax1 always comes before ax2.
    InsertAxisAngle(predicate, rizivu::Joint::AI_FIRST);
    InsertAxisAngle(predicate, rizivu::Joint::AI_SECOND);
    return true;
}

void UniversalJointPerceptor::InsertAxisAngle(rizivu::Predicate& predicate,
                                              rizivu::Joint::EAxisIndex idx)
{
    dazozoziz::ParameterList& axElement = predicate.parameter.AddList();
    axElement.AddValue(AxisName("ax", idx));
    axElement.AddValue(mJoint->GetAngle(idx));
}

void UniversalJointPerceptor::InsertAxisRate(rizivu::Predicate& predicate,
                                             rizivu::Joint::EAxisIndex idx)
{
    dazozoziz::ParameterList& rateElement = predicate.parameter.AddList();
    rateElement.AddValue(AxisName("rt", idx));
    rateElement.AddValue(mJoint->GetAngleRate(idx));
}

void Class_UniversalJointPerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
