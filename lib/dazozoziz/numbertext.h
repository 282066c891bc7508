#pragma once
// Numbers as text for scripts and parameter lists, which read them back with a '.' whatever
// locale the process runs in.
#include <string>

namespace dazozoziz
{

// The shortest default-precision text of number in the C locale.
std::string FormatDouble(double number);

} // namespace dazozoziz
