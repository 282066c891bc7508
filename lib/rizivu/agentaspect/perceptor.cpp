/*
 * Gives perceptors their default interval and two script functions, setPredicateName and
 * setInterval. Each takes exactly one argument and returns false, changing nothing, for any other
 * count or an unreadable value.
 */
#include <rizivu/agentaspect/perceptor.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/scriptarguments.h>

namespace rizivu
{

// With interval 1, a perceptor senses on every query until a script changes it.
Perceptor::Perceptor() : mInterval(1) {}

Perceptor::~Perceptor() = default;

namespace
{

dazozoziz::GCValue setPredicateName(Perceptor* perceptor, const dazozoziz::ParameterList& in)
{
    std::string name;
    // The count is checked first, so extra arguments are refused instead of being ignored.
    if (in.GetSize() != 1 || !ReadArguments(in, name))
    {
        return dazozoziz::GCValue(false);
    }
    perceptor->SetPredicateName(name);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setInterval(Perceptor* perceptor, const dazozoziz::ParameterList& in)
{
    unsigned int interval = 0;
    if (in.GetSize() != 1 || !ReadArguments(in, interval))
    {
        return dazozoziz::GCValue(false);
    }
    perceptor->SetInterval(interval);
    return dazozoziz::GCValue(true);
}

} // namespace

void Class_Perceptor::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
    DefineFunction<&setPredicateName>("setPredicateName");
    DefineFunction<&setInterval>("setInterval");
}

} // namespace rizivu
