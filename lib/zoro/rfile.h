#pragma once
// zoro::RFile: a readable file. The static helpers name the installed data directory, the second
// place where resources are looked up after the working directory.
#include <string>

namespace zoro
{

class RFile
{
public:
    static std::string Sep();
    static std::string BundlePath();
};

} // namespace zoro
