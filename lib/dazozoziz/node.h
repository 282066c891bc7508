#pragma once
// dazozoziz::Node: a leaf that owns an ordered list of children. Children point back to it
// weakly, so dropping a node's last owner destroys its subtree unless others hold parts of it;
// destruction unlinks nothing and runs no hook.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace dazozoziz
{

class Node : public Leaf
{
public:
    explicit Node(const std::string& name = "<Unnamed>");
    ~Node() override;

    void Dump() const override;

    // Children by exact name after ".." and "."; the first match in depth-first pre-order.
    boost::shared_ptr<Leaf> GetChild(const std::string& name, bool recursive = false) override;
    // Class names, never class paths.
    boost::shared_ptr<Leaf> GetChildOfClass(const std::string& className,
                                            bool recursive = false) override;
    boost::shared_ptr<Leaf> GetChildSupportingClass(const std::string& className,
                                                    bool recursive = false) override;
    void GetChildren(const std::string& name, TLeafList& list, bool recursive = false) override;
    void GetChildrenOfClass(const std::string& className, TLeafList& list,
                            bool recursive = false) override;
    void GetChildrenSupportingClass(const std::string& className, TLeafList& list,
                                    bool recursive = false) override;
    bool IsLeaf() const override;
    int GetNumberOfChildren() const override;
    void RemoveChildReference(const boost::shared_ptr<Leaf>& child) override;
    // A child that has a parent is unlinked first, so it ends up in exactly one list.
    bool AddChildReference(const boost::shared_ptr<Leaf>& child) override;
    // Post-order: the descendants of a child are unlinked before the child.
    void UnlinkChildren() override;
    // The subtree in pre-order; this node's own UpdateCachedInternal does not run.
    void UpdateCached() override;
    TLeafList::iterator begin() override;
    TLeafList::const_iterator begin() const override;
    TLeafList::iterator end() override;
    TLeafList::const_iterator end() const override;

private:
    TLeafList mChildren;
};

DECLARE_CLASS(Node);

} // namespace dazozoziz
