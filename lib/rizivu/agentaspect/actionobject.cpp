#include <rizivu/agentaspect/actionobject.h>

namespace rizivu
{

ActionObject::ActionObject(const std::string& predicate) : mPredicate(predicate) {}

ActionObject::~ActionObject() = default;

void Class_ActionObject::DefineClass()
{
    // Names the leaf class although actions are plain objects; kept as the registry knows it.
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
