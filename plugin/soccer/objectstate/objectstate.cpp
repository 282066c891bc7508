/*
 * Stores two strings per percept type, a name and an ID, in maps that the setters overwrite and
 * the getters leave unchanged. The script functions setPerceptName and setID write only the
 * PT_Default entries.
 */
#include <soccer/objectstate/objectstate.h>

#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/scriptarguments.h>

namespace
{

// The getters never insert: an absent entry reads as "".
std::string Lookup(const ObjectState::TPerceptStringMap& map, ObjectState::TPerceptType pt)
{
    ObjectState::TPerceptStringMap::const_iterator entry = map.find(pt);
    return entry == map.end() ? std::string() : entry->second;
}

} // namespace

ObjectState::ObjectState() = default;

ObjectState::~ObjectState() = default;

void ObjectState::SetPerceptName(const std::string& name, TPerceptType pt)
{
    mPerceptNames[pt] = name;
}

void ObjectState::SetPerceptName(const std::string& name, TPerceptType pt1, TPerceptType pt2)
{
    // pt1 always gets "P" and pt2 gets the given name; if both are the same type, the name wins.
    mPerceptNames[pt1] = "P";
    mPerceptNames[pt2] = name;
}

std::string ObjectState::GetPerceptName(TPerceptType pt) const
{
    return Lookup(mPerceptNames, pt);
}

void ObjectState::SetID(const std::string& id, TPerceptType pt)
{
    mIDs[pt] = id;
}

std::string ObjectState::GetID(TPerceptType pt) const
{
    return Lookup(mIDs, pt);
}

namespace
{

dazozoziz::GCValue setPerceptName(ObjectState* self, const dazozoziz::ParameterList& in)
{
    std::string name;
    // Needs exactly one argument that reads as a string; otherwise it returns false and nothing
    // changes.
    if (in.GetSize() != 1 || !rizivu::ReadArguments(in, name))
    {
        return false;
    }
    self->SetPerceptName(name, ObjectState::PT_Default);
    return true;
}

// Virtual: an agent state reads its uniform number from the text.
dazozoziz::GCValue setID(ObjectState* self, const dazozoziz::ParameterList& in)
{
    std::string id;
    if (in.GetSize() != 1 || !rizivu::ReadArguments(in, id))
    {
        return false;
    }
    // Reports true even when an overriding SetID declines to store the text.
    self->SetID(id, ObjectState::PT_Default);
    return true;
}

} // namespace

void Class_ObjectState::DefineClass()
{
    DefineBaseClass("SoccerNode");
    DefineFunction<&setPerceptName>("setPerceptName");
    DefineFunction<&setID>("setID");
}
