#include <tesmar3d/utils/trajectory.h>

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>

namespace
{

// setParams(sideways, forward, Tc, Td, Tm, Xed, Xsd, Hnor, Hmax, turn): exactly ten numbers (a
// text reads as a number, 0 when it is none); anything else changes nothing.
dazozoziz::GCValue setParams(Trajectory* self, const dazozoziz::ParameterList& in)
{
    if (in.GetSize() != Trajectory::kParamCount)
    {
        return false;
    }
    float params[Trajectory::kParamCount];
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    for (float& param : params)
    {
        if (!in.AdvanceValue(iter, param))
        {
            return false;
        }
    }
    self->SetParams(params);
    return true;
}

dazozoziz::GCValue general(Trajectory* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->General();
}

} // namespace

void Class_Trajectory::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&setParams>("setParams");
    DefineFunction<&general>("general");
}
