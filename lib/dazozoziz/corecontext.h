#pragma once
// dazozoziz::CoreContext: a cursor on the object tree, like a shell's working directory. It has a
// current object against which relative paths resolve, creates objects by class path and installs
// them at a path, and keeps a stack of earlier selections. It holds its core, its selection and
// the saved selections by shared pointer, so they outlive an unlink while the context exists.
#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace dazozoziz
{

class Core;
class Leaf;

class CoreContext
{
public:
    typedef std::list<boost::shared_ptr<Leaf>> TObjectStack;

    CoreContext(const boost::shared_ptr<Core>& core, const boost::shared_ptr<Leaf>& root);
    virtual ~CoreContext();

    // Creates an instance, installs it at path (its last component is the name) and selects it.
    boost::shared_ptr<Leaf> New(const std::string& classPath, const std::string& path);
    // named: the object keeps its name and the whole path names its parent. Missing nodes on the
    // way are created. The selection does not change.
    bool Install(const boost::shared_ptr<Leaf>& leaf, const std::string& path, bool named = false);
    // Only unlinks: the selection and the stack stay as they are.
    bool Delete(const std::string& path);
    // A miss keeps the selection.
    boost::shared_ptr<Leaf> Select(const std::string& path);
    boost::shared_ptr<Leaf> Get(const std::string& path);
    bool Test(const std::string& path);
    boost::shared_ptr<Leaf> GetSelection() { return mObject; }
    boost::shared_ptr<Core> GetCore() { return mCore; }

    void ListObjects() const;
    void Push();
    void Pop();
    void Dir() const;

private:
    boost::shared_ptr<Core> mCore;
    boost::shared_ptr<Leaf> mObject;
    TObjectStack mObjectStack;
};

} // namespace dazozoziz
