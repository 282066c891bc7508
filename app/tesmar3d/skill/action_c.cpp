/*
 * Exposes Action to scripts as a class derived from dazozoziz/Leaf. Its one function,
 * getCurrentJointAngle, reads a single unsigned joint number from the parameter list, rejects
 * numbers above JOINT_NUM, and otherwise returns the angle Action reports for that joint.
 */
#include "action.h"

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>

namespace
{

// getCurrentJointAngle(id): exactly one joint number; -1000 for anything else.
dazozoziz::GCValue getCurrentJointAngle(Action* self, const dazozoziz::ParameterList& in)
{
    unsigned int id = 0;
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    if (in.GetSize() != 1 || !in.AdvanceValue(iter, id) || id > JOINT_NUM)
    {
        return dazozoziz::GCValue(-1000.0f);
    }
    return dazozoziz::GCValue(self->GetJointAngle(static_cast<int>(id)));
}

} // namespace

void Class_Action::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&getCurrentJointAngle>("getCurrentJointAngle");
}
