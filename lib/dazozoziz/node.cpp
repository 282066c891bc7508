/*
 * Implements the tree node. It holds its children as shared pointers in insertion order and
 * overrides the Leaf lookups to search them depth first. Linking runs through AddChildReference,
 * which appends the child and then calls the child's SetParent. Unlinking runs through the child's
 * Unlink, which calls back into RemoveChildReference. Methods that run hooks copy or re-read the
 * list, because the hooks may change it during the walk.
 */
#include <dazozoziz/node.h>

#include <dazozoziz/class.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/parameterlist.h>

#include <iostream>

namespace dazozoziz
{

namespace
{

// Compares the exact name of the child's class object; a child without a class object never
// matches.
bool HasClassName(const Leaf& child, const std::string& className)
{
    boost::shared_ptr<Class> childClass = child.GetClass();
    return childClass && childClass->GetName() == className;
}

// Accepts whatever the class's SupportsClass accepts, so a child can match a name other than its
// own class name.
bool SupportsClassName(const Leaf& child, const std::string& className)
{
    boost::shared_ptr<Class> childClass = child.GetClass();
    return childClass && childClass->SupportsClass(className);
}

} // namespace

Node::Node(const std::string& name) : Leaf(name) {}

Node::~Node() = default;

void Node::Dump() const
{
    Leaf::Dump();
    std::cout << "Node: numChildren = " << GetNumberOfChildren() << std::endl;
    for (TLeafList::const_iterator i = mChildren.begin(); i != mChildren.end(); ++i)
    {
        (*i)->Dump();
        std::cout << std::endl;
    }
    std::cout << "End Node" << std::endl;
}

// Relative names are tried first. Then the search goes depth first in list order: each child is
// compared, then searched below before its next sibling. With children A (which holds "x") and B
// named "x", a recursive search for "x" returns A's child.
boost::shared_ptr<Leaf> Node::GetChild(const std::string& name, bool recursive)
{
    boost::shared_ptr<Leaf> found = Leaf::GetChild(name, recursive);
    if (found)
    {
        return found;
    }
    for (TLeafList::iterator i = mChildren.begin(); i != mChildren.end(); ++i)
    {
        if ((*i)->GetName() == name)
        {
            return *i;
        }
        if (recursive)
        {
            found = (*i)->GetChild(name, true);
            if (found)
            {
                return found;
            }
        }
    }
    return boost::shared_ptr<Leaf>();
}

// Same depth-first order as GetChild, matching the exact class name; ".." and "." get no special
// meaning here.
boost::shared_ptr<Leaf> Node::GetChildOfClass(const std::string& className, bool recursive)
{
    for (TLeafList::iterator i = mChildren.begin(); i != mChildren.end(); ++i)
    {
        if (HasClassName(**i, className))
        {
            return *i;
        }
        if (recursive)
        {
            boost::shared_ptr<Leaf> found = (*i)->GetChildOfClass(className, true);
            if (found)
            {
                return found;
            }
        }
    }
    return boost::shared_ptr<Leaf>();
}

boost::shared_ptr<Leaf> Node::GetChildSupportingClass(const std::string& className, bool recursive)
{
    for (TLeafList::iterator i = mChildren.begin(); i != mChildren.end(); ++i)
    {
        if (SupportsClassName(**i, className))
        {
            return *i;
        }
        if (recursive)
        {
            boost::shared_ptr<Leaf> found = (*i)->GetChildSupportingClass(className, true);
            if (found)
            {
                return found;
            }
        }
    }
    return boost::shared_ptr<Leaf>();
}

void Node::GetChildren(const std::string& name, TLeafList& list, bool recursive)
{
    Leaf::GetChildren(name, list, recursive);
    // Per child, the child is appended if its name matches, and then, when recursive, everything
    // below it, before the next sibling.
    for (TLeafList::iterator i = mChildren.begin(); i != mChildren.end(); ++i)
    {
        if ((*i)->GetName() == name)
        {
            list.push_back(*i);
        }
        if (recursive)
        {
            (*i)->GetChildren(name, list, true);
        }
    }
}

void Node::GetChildrenOfClass(const std::string& className, TLeafList& list, bool recursive)
{
    // Unlike the single searches, a match is still descended into, so nested matches all appear,
    // outer before inner.
    for (TLeafList::iterator i = mChildren.begin(); i != mChildren.end(); ++i)
    {
        if (HasClassName(**i, className))
        {
            list.push_back(*i);
        }
        if (recursive)
        {
            (*i)->GetChildrenOfClass(className, list, true);
        }
    }
}

void Node::GetChildrenSupportingClass(const std::string& className, TLeafList& list, bool recursive)
{
    for (TLeafList::iterator i = mChildren.begin(); i != mChildren.end(); ++i)
    {
        if (SupportsClassName(**i, className))
        {
            list.push_back(*i);
        }
        if (recursive)
        {
            (*i)->GetChildrenSupportingClass(className, list, true);
        }
    }
}

bool Node::IsLeaf() const
{
    return false;
}

int Node::GetNumberOfChildren() const
{
    return static_cast<int>(mChildren.size());
}

void Node::RemoveChildReference(const boost::shared_ptr<Leaf>& child)
{
    // child may be one of the entries erased below.
    const Leaf* const target = child.get();
    // Every entry with that address is erased, duplicates included; an unknown child leaves the
    // list unchanged.
    for (TLeafList::iterator i = mChildren.begin(); i != mChildren.end();)
    {
        if (i->get() == target)
        {
            i = mChildren.erase(i);
        }
        else
        {
            ++i;
        }
    }
}

bool Node::AddChildReference(const boost::shared_ptr<Leaf>& childEntry)
{
    // The caller may pass the old parent's own list entry, which unlinking the child erases.
    const boost::shared_ptr<Leaf> child = childEntry;
    if (!child)
    {
        return false;
    }
    // A child without a class object is always refused; the name "ClassClass" only suppresses the
    // error message.
    if (!child->GetClass())
    {
        // The class of classes has no class until the core installs it.
        if (child->GetName() != "ClassClass")
        {
            std::cerr << "(Node::AddChildReference) ERROR: object " << child->GetName()
                      << " has no assigned class object." << std::endl;
        }
        return false;
    }
    boost::shared_ptr<Node> self = boost::static_pointer_cast<Node>(mSelf.lock());
    if (!self)
    {
        // A node that is not owned cannot be named as a parent.
        return false;
    }
    // A child linked elsewhere, or here, is unlinked first, which removes it from the old list and
    // runs its OnUnlink. Re-adding a child of this same node therefore moves it to the end.
    if (!child->GetParent().expired())
    {
        child->Unlink();
    }
    // Appended before SetParent, so LinkTo's name check finds the child in the list and counts it.
    mChildren.push_back(child);
    child->SetParent(self);
    return true;
}

void Node::UnlinkChildren()
{
    // Hooks may unlink other children: the first child is taken afresh each time.
    while (!mChildren.empty())
    {
        boost::shared_ptr<Leaf> child = mChildren.front();
        child->UnlinkChildren();
        child->Unlink();
    }
}

void Node::UpdateCached()
{
    // Hooks may change the tree: walk a snapshot and keep this node alive meanwhile.
    boost::shared_ptr<Object> self = mSelf.lock();
    Leaf::UpdateCached();
    TLeafList children(mChildren);
    for (TLeafList::iterator i = children.begin(); i != children.end(); ++i)
    {
        // A child unlinked or moved by an earlier hook is skipped; its snapshot entry only keeps
        // it alive.
        if ((*i)->GetParent().lock().get() != this)
        {
            continue;
        }
        (*i)->UpdateCachedInternal();
        (*i)->UpdateCached();
    }
}

Node::TLeafList::iterator Node::begin()
{
    // The header's template searches use these virtuals, so on a node they walk the real children.
    return mChildren.begin();
}

Node::TLeafList::const_iterator Node::begin() const
{
    return mChildren.begin();
}

Node::TLeafList::iterator Node::end()
{
    return mChildren.end();
}

Node::TLeafList::const_iterator Node::end() const
{
    return mChildren.end();
}

namespace
{

GCValue unlinkChildren(Node* node, const ParameterList& /*parameter*/)
{
    node->UnlinkChildren();
    return GCValue(true);
}

} // namespace

void Class_Node::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
    // Scripts call this to empty the node; it always returns true.
    DefineFunction<&unlinkChildren>("unlinkChildren");
}

} // namespace dazozoziz
