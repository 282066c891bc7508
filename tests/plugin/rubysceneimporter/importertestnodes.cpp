/*
 * Implements the test nodes: one journal shared by the whole process, a Recorder that notes "link"
 * after the Transform's own link work, and the "record" script function.
 */
#include "importertestnodes.h"

#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>

#include <sstream>

namespace importertest
{

std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

void Recorder::OnLink()
{
    rizivu::Transform::OnLink();
    Journal().push_back("link");
}

namespace
{

// Writes, for example, "n 4 5 6:a,b" for a recorder named n at (4, 5, 6) called with a and b. It
// returns false and writes nothing as soon as an argument cannot be read as a string.
dazozoziz::GCValue record(Recorder* self, const dazozoziz::ParameterList& in)
{
    std::ostringstream entry;
    const zoro::Vector3f& pos = self->GetLocalPos();
    entry << self->GetName() << " " << pos[0] << " " << pos[1] << " " << pos[2] << ":";
    const char* separator = "";
    for (dazozoziz::ParameterList::TVector::const_iterator i = in.begin(); i != in.end();)
    {
        std::string value;
        if (!in.AdvanceValue(i, value))
        {
            return false;
        }
        entry << separator << value;
        separator = ",";
    }
    Journal().push_back(entry.str());
    return true;
}

} // namespace

void Class_Recorder::DefineClass()
{
    DefineBaseClass("rizivu/Transform");
    // Binds record as the script method "record" of the Recorder class.
    DefineFunction<&record>("record");
}

void Class_Body::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

} // namespace importertest
