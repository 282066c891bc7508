#pragma once
// The common prologue of the scene and physics script functions: read the arguments in order
// from the first one and tell whether all of them read. A function that wants an exact count
// checks GetSize() itself, so the rule it follows stays visible at the call.
#include <dazozoziz/parameterlist.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <cmath>

namespace rizivu
{

template <typename... TValues>
bool ReadArguments(const dazozoziz::ParameterList& in, TValues&... values)
{
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    return (in.AdvanceValue(iter, values) && ...);
}

// Numbers from scripts and scene files may be nan or inf (strtod reads both); the scene graph and
// the physics engine take only finite ones.
inline bool IsFiniteValue(float value)
{
    return std::isfinite(value);
}
inline bool IsFiniteValue(double value)
{
    return std::isfinite(value);
}
inline bool IsFiniteValue(const zoro::Vector3f& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}
inline bool IsFiniteValue(const zoro::Matrix& m)
{
    for (float element : m.m)
    {
        if (!std::isfinite(element))
        {
            return false;
        }
    }
    return true;
}

template <typename... TValues> bool AllFinite(const TValues&... values)
{
    return (IsFiniteValue(values) && ...);
}

} // namespace rizivu
