/*
 * Reads every argument as text through AdvanceValue, and refuses the whole list at the first
 * argument that is neither char* nor std::string.
 */
#include <dazozoziz/stringarguments.h>

#include <typeinfo>

namespace dazozoziz
{

bool ReadStringArguments(const ParameterList& parameter, std::vector<std::string>& values)
{
    values.clear();
    ParameterList::TVector::const_iterator i = parameter.begin();
    while (i != parameter.end())
    {
        const std::type_info& kind = i->type();
        std::string value;
        if ((kind != typeid(char*) && kind != typeid(std::string)) ||
            !parameter.AdvanceValue(i, value))
        {
            // Cleared again so that a refused list never hands back the earlier arguments.
            values.clear();
            return false;
        }
        values.push_back(value);
    }
    return true;
}

} // namespace dazozoziz
