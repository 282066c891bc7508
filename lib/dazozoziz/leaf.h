#pragma once
// dazozoziz::Leaf: a named element of the object tree with a weak pointer to its parent node.
// Components override OnLink to find their partners (usually through cached paths registered
// with RegisterCachedPath) and OnUnlink to let go of them. A plain leaf has no children; its child
// operations answer as for an empty node, and AddChildReference refuses.
#include <dazozoziz/cachedpath.h>
#include <dazozoziz/core.h>
#include <dazozoziz/object.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <memory>
#include <set>
#include <string>

namespace dazozoziz
{

class Node;

class Leaf : public Object
{
public:
    typedef std::list<boost::shared_ptr<Leaf>> TLeafList;
    // Not owned: the cached paths are normally members of the same leaf.
    typedef std::set<Core::CachedLeafPath*> TCachedPathSet;

    // The form a tree component holds as a member and registers with itself.
    template <class T> class CachedPath : public Core::CachedPath<T>
    {
    public:
        using Core::CachedPath<T>::CachedPath;
    };

    explicit Leaf(const std::string& name = "<unnamed>");
    ~Leaf() override;

    void Dump() const override;

    // ".." is the parent, "." the leaf itself.
    virtual boost::shared_ptr<Leaf> GetChild(const std::string& name, bool recursive = false);
    virtual boost::shared_ptr<Leaf> GetChildOfClass(const std::string& className,
                                                    bool recursive = false);
    virtual boost::shared_ptr<Leaf> GetChildSupportingClass(const std::string& className,
                                                            bool recursive = false);
    // Results are appended; the list is never cleared.
    virtual void GetChildren(const std::string& name, TLeafList& list, bool recursive = false);
    virtual void GetChildrenOfClass(const std::string& className, TLeafList& list,
                                    bool recursive = false);
    virtual void GetChildrenSupportingClass(const std::string& className, TLeafList& list,
                                            bool recursive = false);
    // Starts at the parent.
    virtual boost::weak_ptr<Node> GetParentSupportingClass(const std::string& className) const;
    virtual bool IsLeaf() const;
    virtual int GetNumberOfChildren() const;
    virtual void RemoveChildReference(const boost::shared_ptr<Leaf>& child);
    virtual bool AddChildReference(const boost::shared_ptr<Leaf>& child);
    virtual void UnlinkChildren();
    virtual void UpdateCached();
    virtual TLeafList::iterator begin();
    virtual TLeafList::const_iterator begin() const;
    virtual TLeafList::iterator end();
    virtual TLeafList::const_iterator end() const;
    // Hooks for components.
    virtual void UpdateCachedInternal();
    virtual void OnLink();
    virtual void OnUnlink();

    std::string& GetName() { return mName; }
    const std::string& GetName() const { return mName; }
    // No check against the names of siblings.
    void SetName(const std::string& name);
    boost::weak_ptr<Node>& GetParent() { return mParent; }
    const boost::weak_ptr<Node>& GetParent() const { return mParent; }
    // Computed on first use and cached; descendants keep their text when an ancestor changes.
    const std::string& GetFullPath() const;
    void ClearCachedData();

    // The link step with a parent, the unlink step without one; AddChildReference and Unlink
    // are the callers.
    void SetParent(const boost::shared_ptr<Node>& newParent);
    void Unlink();

    void RegisterCachedPath(Core::CachedLeafPath& path, const std::string& pathStr);
    void RegisterCachedPath(Core::CachedLeafPath& path);

    // Searches by run-time type; children through the virtual begin() and end().
    template <class T> boost::shared_ptr<T> FindChildSupportingClass(bool recursive);
    // Never tests the leaf itself.
    template <class T> boost::weak_ptr<T> FindParentSupportingClass() const;
    // shallow: below a T found at one level, that level's later children are not searched
    // further down either.
    template <class T>
    void ListChildrenSupportingClass(TLeafList& list, bool recursive, bool shallow);

private:
    // The parent as a leaf; empty when there is none or it is gone.
    boost::shared_ptr<Leaf> GetParentLeaf() const;
    void LinkTo(const boost::shared_ptr<Node>& newParent);
    void UnlinkFromParent(const boost::shared_ptr<Node>& oldParent);

    boost::weak_ptr<Node> mParent;
    std::string mName;
    mutable std::unique_ptr<std::string> mCachedFullPath;
    TCachedPathSet mCachedPaths;
};

template <class T> boost::shared_ptr<T> Leaf::FindChildSupportingClass(bool recursive)
{
    for (TLeafList::iterator i = begin(); i != end(); ++i)
    {
        boost::shared_ptr<T> child = boost::dynamic_pointer_cast<T>(*i);
        if (child)
        {
            return child;
        }
        if (recursive)
        {
            child = (*i)->template FindChildSupportingClass<T>(true);
            if (child)
            {
                return child;
            }
        }
    }
    return boost::shared_ptr<T>();
}

template <class T> boost::weak_ptr<T> Leaf::FindParentSupportingClass() const
{
    boost::shared_ptr<Leaf> ancestor = GetParentLeaf();
    while (ancestor)
    {
        boost::shared_ptr<T> found = boost::dynamic_pointer_cast<T>(ancestor);
        if (found)
        {
            return found;
        }
        ancestor = ancestor->GetParentLeaf();
    }
    return boost::weak_ptr<T>();
}

template <class T>
void Leaf::ListChildrenSupportingClass(TLeafList& list, bool recursive, bool shallow)
{
    for (TLeafList::iterator i = begin(); i != end(); ++i)
    {
        if (boost::dynamic_pointer_cast<T>(*i))
        {
            list.push_back(*i);
            if (shallow)
            {
                recursive = false;
                continue;
            }
        }
        if (recursive)
        {
            (*i)->template ListChildrenSupportingClass<T>(list, true, shallow);
        }
    }
}

} // namespace dazozoziz
