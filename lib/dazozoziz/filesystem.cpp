/*
 * Gives scripts one function on file systems, setPath, which takes exactly one string and returns
 * SetPath's result, or false for any other arguments.
 */
#include <dazozoziz/filesystem.h>

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/stringarguments.h>

#include <vector>

namespace dazozoziz
{

namespace
{

GCValue setPath(FileSystem* fileSystem, const ParameterList& parameter)
{
    std::vector<std::string> arguments;
    if (!ReadStringArguments(parameter, arguments) || arguments.size() != 1)
    {
        return GCValue(false);
    }
    return GCValue(fileSystem->SetPath(arguments[0]));
}

} // namespace

void Class_FileSystem::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&setPath>("setPath");
}

} // namespace dazozoziz
