#pragma once
// The argument check shared by script functions that take only text: scripts pass strings as
// char* (a script call) or std::string (a parsed message). A number is not a name, so a value
// that AdvanceValue would format as text is refused here.
#include <dazozoziz/parameterlist.h>

#include <string>
#include <vector>

namespace dazozoziz
{

// Reads every argument into values; false, values empty, when one of them is not text.
bool ReadStringArguments(const ParameterList& parameter, std::vector<std::string>& values);

} // namespace dazozoziz
