/*
 * Resolves paths against a current object and moves that object around. New makes an instance
 * through the core, links it below the parent its path names, then selects it. Get, Test, Delete
 * and Select pass the path to the core with the selection as the base. Push and Pop save and
 * restore selections on a list used front-first. ListObjects prints the selection's children and
 * Dir prints the saved selections, marking each non-leaf with a trailing slash.
 */
#include <dazozoziz/corecontext.h>

#include <dazozoziz/core.h>
#include <dazozoziz/leaf.h>

#include <zoro/path.h>

#include <boost/pointer_cast.hpp>

#include <iostream>

namespace dazozoziz
{

CoreContext::CoreContext(const boost::shared_ptr<Core>& core, const boost::shared_ptr<Leaf>& root)
    : mCore(core), mObject(root)
{
}

CoreContext::~CoreContext() = default;

boost::shared_ptr<Leaf> CoreContext::New(const std::string& classPath, const std::string& path)
{
    // A class whose instance is not a Leaf gives null here, so the failure path below needs no
    // separate check.
    boost::shared_ptr<Leaf> instance = boost::dynamic_pointer_cast<Leaf>(mCore->New(classPath));
    if (!instance || !Install(instance, path, false))
    {
        return boost::shared_ptr<Leaf>();
    }
    mObject = instance;
    return instance;
}

bool CoreContext::Install(const boost::shared_ptr<Leaf>& leaf, const std::string& path, bool named)
{
    if (!leaf)
    {
        return false;
    }
    zoro::Path components(path);
    // Unnamed: the last component becomes the leaf's name and is dropped, so the rest walks to the
    // parent; e.g. "a/b/c" names the leaf "c" and walks "a" then "b".
    if (!named)
    {
        if (components.IsEmpty())
        {
            return false;
        }
        leaf->SetName(components.Back());
        components.PopBack();
    }
    // Absolute paths start at the core's root, relative ones at the selection.
    boost::shared_ptr<Leaf> current = components.IsAbsolute() ? mCore->GetRoot() : mObject;
    // The walk stops once a step gives null, and that null then fails the install.
    while (current && !components.IsEmpty())
    {
        current = mCore->GetChild(current, components.Front());
        components.PopFront();
    }
    return current && current->AddChildReference(leaf);
}

bool CoreContext::Delete(const std::string& path)
{
    boost::shared_ptr<Leaf> leaf = Get(path);
    if (!leaf)
    {
        return false;
    }
    leaf->Unlink();
    return true;
}

boost::shared_ptr<Leaf> CoreContext::Select(const std::string& path)
{
    boost::shared_ptr<Leaf> leaf = Get(path);
    if (leaf)
    {
        mObject = leaf;
    }
    return leaf;
}

boost::shared_ptr<Leaf> CoreContext::Get(const std::string& path)
{
    return mCore->Get(path, mObject);
}

bool CoreContext::Test(const std::string& path)
{
    return mCore->Test(path, mObject);
}

void CoreContext::ListObjects() const
{
    if (!mObject)
    {
        return;
    }
    const Leaf& current = *mObject;
    for (Leaf::TLeafList::const_iterator i = current.begin(); i != current.end(); ++i)
    {
        std::cout << (*i)->GetName() << ((*i)->IsLeaf() ? "" : "/") << std::endl;
    }
}

void CoreContext::Push()
{
    if (mObject)
    {
        // Front insertion here and front reads in Pop make the list a stack; a null selection is
        // never pushed, so Dir never dereferences null.
        mObjectStack.push_front(mObject);
    }
}

void CoreContext::Pop()
{
    if (mObjectStack.empty())
    {
        return;
    }
    mObject = mObjectStack.front();
    mObjectStack.pop_front();
}

void CoreContext::Dir() const
{
    for (TObjectStack::const_iterator i = mObjectStack.begin(); i != mObjectStack.end(); ++i)
    {
        std::cout << (*i)->GetName() << ((*i)->IsLeaf() ? "" : "/") << std::endl;
    }
}

} // namespace dazozoziz
