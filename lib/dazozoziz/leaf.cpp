/*
 * Implements the tree element that has no children of its own: its name, its parent link, lookups
 * that resolve only ".." and ".", and the script functions of class Leaf. Linking goes through
 * SetParent. It first takes the leaf out of a live old parent (OnUnlink, cache clear, removal from
 * the parent's list) and then links it to the new one (rename on a name clash, path cache reset,
 * OnLink). The full path is cached per leaf and built from the parent's cached path. UpdateCached
 * refreshes every cached path registered with RegisterCachedPath against the core.
 */
#include <dazozoziz/leaf.h>

#include <dazozoziz/class.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>

#include <iostream>
#include <sstream>

namespace dazozoziz
{

namespace
{
// The child range of every plain leaf.
Leaf::TLeafList gFakeChildren;
} // namespace

Leaf::Leaf(const std::string& name) : mName(name) {}

Leaf::~Leaf() = default;

void Leaf::Dump() const
{
    Object::Dump();
    std::cout << "Leaf: '" << mName << "'" << std::endl;
}

boost::shared_ptr<Leaf> Leaf::GetParentLeaf() const
{
    return mParent.lock();
}

// Only the two relative names are resolved here. Node::GetChild calls this first, so a child
// literally named ".." or "." is found by name only when the relative lookup comes back empty.
boost::shared_ptr<Leaf> Leaf::GetChild(const std::string& name, bool /*recursive*/)
{
    if (name == "..")
    {
        return GetParentLeaf();
    }
    if (name == ".")
    {
        // mSelf is the weak self reference inherited from Object; the result is empty when it has
        // expired or was never set.
        return boost::static_pointer_cast<Leaf>(mSelf.lock());
    }
    return boost::shared_ptr<Leaf>();
}

boost::shared_ptr<Leaf> Leaf::GetChildOfClass(const std::string& /*className*/, bool /*recursive*/)
{
    return boost::shared_ptr<Leaf>();
}

boost::shared_ptr<Leaf> Leaf::GetChildSupportingClass(const std::string& /*className*/,
                                                      bool /*recursive*/)
{
    return boost::shared_ptr<Leaf>();
}

// Unlike GetChild, the relative names append only when they resolve, so the list never receives an
// empty pointer.
void Leaf::GetChildren(const std::string& name, TLeafList& list, bool /*recursive*/)
{
    if (name == "..")
    {
        boost::shared_ptr<Leaf> parent = GetParentLeaf();
        if (parent)
        {
            list.push_back(parent);
        }
    }
    else if (name == ".")
    {
        boost::shared_ptr<Leaf> self = boost::static_pointer_cast<Leaf>(mSelf.lock());
        if (self)
        {
            list.push_back(self);
        }
    }
}

void Leaf::GetChildrenOfClass(const std::string& /*className*/, TLeafList& /*list*/,
                              bool /*recursive*/)
{
}

void Leaf::GetChildrenSupportingClass(const std::string& /*className*/, TLeafList& /*list*/,
                                      bool /*recursive*/)
{
}

// Walks up through Node::GetParent and tests each ancestor's class object. An ancestor without a
// class object is passed over, not a stop. For example, if the parent's class rejects the name and
// the grandparent's accepts it, the grandparent is returned.
boost::weak_ptr<Node> Leaf::GetParentSupportingClass(const std::string& className) const
{
    boost::shared_ptr<Node> ancestor = mParent.lock();
    while (ancestor)
    {
        boost::shared_ptr<Class> ancestorClass = ancestor->GetClass();
        if (ancestorClass && ancestorClass->SupportsClass(className))
        {
            return ancestor;
        }
        ancestor = ancestor->GetParent().lock();
    }
    return boost::weak_ptr<Node>();
}

bool Leaf::IsLeaf() const
{
    return true;
}

int Leaf::GetNumberOfChildren() const
{
    return 0;
}

void Leaf::RemoveChildReference(const boost::shared_ptr<Leaf>& /*child*/) {}

bool Leaf::AddChildReference(const boost::shared_ptr<Leaf>& /*child*/)
{
    return false;
}

void Leaf::UnlinkChildren() {}

// Returns before fetching the core when nothing is registered; otherwise every cached path is
// refreshed against the same core.
void Leaf::UpdateCached()
{
    if (mCachedPaths.empty())
    {
        return;
    }
    boost::shared_ptr<Core> core = GetCore();
    for (TCachedPathSet::iterator i = mCachedPaths.begin(); i != mCachedPaths.end(); ++i)
    {
        (*i)->Update(core);
    }
}

// All plain leaves share one empty static list, so begin() equals end() and the header's template
// searches stop at once; anything appended to it would appear as a child of every leaf.
Leaf::TLeafList::iterator Leaf::begin()
{
    return gFakeChildren.begin();
}

Leaf::TLeafList::const_iterator Leaf::begin() const
{
    return gFakeChildren.begin();
}

Leaf::TLeafList::iterator Leaf::end()
{
    return gFakeChildren.end();
}

Leaf::TLeafList::const_iterator Leaf::end() const
{
    return gFakeChildren.end();
}

void Leaf::UpdateCachedInternal() {}

void Leaf::OnLink() {}

void Leaf::OnUnlink() {}

void Leaf::SetName(const std::string& name)
{
    mName = name;
    // ClearCachedData also forgets the registered cached paths, so UpdateCached no longer
    // refreshes them until they are registered again.
    ClearCachedData();
}

// Recurses through the parents' own caches, and IsLeaf is virtual, so a node adds "/". Example: a
// root node "r" gives "r/", its child node "a" gives "r/a/", and a leaf "b" under it gives
// "r/a/b".
const std::string& Leaf::GetFullPath() const
{
    if (!mCachedFullPath)
    {
        boost::shared_ptr<Leaf> parent = GetParentLeaf();
        std::string path = parent ? parent->GetFullPath() : std::string();
        path += mName;
        if (!IsLeaf())
        {
            path += "/";
        }
        mCachedFullPath.reset(new std::string(path));
    }
    return *mCachedFullPath;
}

void Leaf::ClearCachedData()
{
    mCachedFullPath.reset();
    mCachedPaths.clear();
}

void Leaf::SetParent(const boost::shared_ptr<Node>& newParent)
{
    boost::shared_ptr<Node> oldParent = mParent.lock();
    // A live old parent goes through the full unlink. With an expired parent there is no list to
    // leave, so only the weak pointer is reset and OnUnlink is not called.
    if (oldParent)
    {
        UnlinkFromParent(oldParent);
    }
    else
    {
        // A parent that is gone left this leaf unlinked already.
        mParent.reset();
    }
    // An empty newParent makes this a pure unlink, which is how Unlink uses it.
    if (newParent)
    {
        LinkTo(newParent);
    }
}

void Leaf::Unlink()
{
    SetParent(boost::shared_ptr<Node>());
}

// The caller has appended this leaf to newParent's children already.
void Leaf::LinkTo(const boost::shared_ptr<Node>& newParent)
{
    mParent = newParent;
    // Appended last, so only an earlier child of the same name is found; the new name is not
    // checked again.
    if (newParent->GetChild(mName, false).get() != this)
    {
        std::ostringstream name;
        name << mName << "_" << newParent->GetNumberOfChildren() << ">";
        mName = name.str();
    }
    // A full path computed while unlinked, or under the old name, would stay wrong.
    mCachedFullPath.reset();
    // OnLink runs last, once the parent pointer, final name and path cache are settled, so a
    // component can resolve its paths from here.
    OnLink();
}

void Leaf::UnlinkFromParent(const boost::shared_ptr<Node>& oldParent)
{
    // The parent's list may hold the last other reference to this leaf.
    boost::shared_ptr<Leaf> self = boost::static_pointer_cast<Leaf>(mSelf.lock());
    // OnUnlink runs while the parent is still set, so a component can still reach its partners
    // before the leaf leaves the list.
    OnUnlink();
    ClearCachedData();
    oldParent->RemoveChildReference(self);
    // Reset only after removal, so GetParent().expired() reports the leaf as unlinked from here
    // on.
    mParent.reset();
}

void Leaf::RegisterCachedPath(Core::CachedLeafPath& path, const std::string& pathStr)
{
    // Resolves pathStr against the core at once, then records the address so UpdateCached
    // refreshes it; registering the same path twice keeps one entry.
    path.Cache(GetCore(), pathStr);
    mCachedPaths.insert(&path);
}

void Leaf::RegisterCachedPath(Core::CachedLeafPath& path)
{
    // Registers without resolving; the path is touched only when UpdateCached next runs.
    mCachedPaths.insert(&path);
}

namespace
{

GCValue getFullPath(Leaf* leaf, const ParameterList& /*parameter*/)
{
    return GCValue(leaf->GetFullPath());
}

// Needs exactly one argument that AdvanceValue can read as a string; otherwise it returns false
// and the name is kept.
GCValue setName(Leaf* leaf, const ParameterList& parameter)
{
    if (parameter.GetSize() != 1)
    {
        return GCValue(false);
    }
    ParameterList::TVector::const_iterator i = parameter.begin();
    std::string name;
    if (!parameter.AdvanceValue(i, name))
    {
        return GCValue(false);
    }
    leaf->SetName(name);
    return GCValue(true);
}

GCValue getName(Leaf* leaf, const ParameterList& /*parameter*/)
{
    return GCValue(leaf->GetName());
}

GCValue isLeaf(Leaf* leaf, const ParameterList& /*parameter*/)
{
    return GCValue(leaf->IsLeaf());
}

} // namespace

Class_Leaf::Class_Leaf() : Class("Leaf")
{
    DefineClass();
}

Object* Class_Leaf::CreateInstance() const
{
    // Leaves made by scripts take the default name "<unnamed>".
    return new Leaf();
}

void Class_Leaf::DefineClass()
{
    DefineFunction<&getFullPath>("getFullPath");
    DefineFunction<&setName>("setName");
    DefineFunction<&getName>("getName");
    DefineFunction<&isLeaf>("isLeaf");
}

} // namespace dazozoziz
