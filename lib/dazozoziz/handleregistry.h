#pragma once
// dazozoziz::HandleRegistry: the numbers by which script handles (DazozozizObject) name tree
// objects. Each object gets a serial number of its own on first use, never its address: an address
// is reused once its object dies, and an old handle must not reach the new object. The registry
// holds objects only weakly, and a number is never turned into a pointer.
#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>
#include <boost/weak_ptr.hpp>

#include <cstddef>
#include <map>

namespace dazozoziz
{

class Leaf;

class HandleRegistry
{
public:
    typedef unsigned long long THandle;

    // The one registry of the process: handles live in the one interpreter.
    static HandleRegistry& Instance();

    HandleRegistry();
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;

    // The object's number, the same for every call while the object lives; object must be set.
    THandle GetHandle(const boost::shared_ptr<Leaf>& object);
    // The object of that number while it lives and its chain of parents reaches root; empty
    // otherwise (an unknown number, a dead object, one unlinked from the tree, an empty root).
    boost::shared_ptr<Leaf> Find(THandle handle, const boost::shared_ptr<Leaf>& root) const;

private:
    typedef std::map<THandle, boost::weak_ptr<Leaf>> TObjectMap;
    typedef std::map<boost::weak_ptr<Leaf>, THandle, boost::owner_less<boost::weak_ptr<Leaf>>>
        THandleMap;

    // Drops the entries of dead objects.
    void Sweep();

    TObjectMap mObjects;
    THandleMap mHandles;
    THandle mNextHandle;
    // Number of entries at which the registry is swept next.
    std::size_t mSweepSize;
};

} // namespace dazozoziz
