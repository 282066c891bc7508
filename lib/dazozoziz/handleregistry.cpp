#include <dazozoziz/handleregistry.h>

#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>

#include <algorithm>

namespace dazozoziz
{

namespace
{
// The registry is swept whenever it has doubled since the last sweep, and not below this size.
const std::size_t kMinSweepSize = 256;
} // namespace

HandleRegistry& HandleRegistry::Instance()
{
    static HandleRegistry registry;
    return registry;
}

HandleRegistry::HandleRegistry() : mNextHandle(1), mSweepSize(kMinSweepSize) {}

// The map is keyed by ownership, and a held weak pointer keeps its control block: a new object
// never shares a key with a dead one.
HandleRegistry::THandle HandleRegistry::GetHandle(const boost::shared_ptr<Leaf>& object)
{
    const boost::weak_ptr<Leaf> key(object);
    THandleMap::const_iterator known = mHandles.find(key);
    if (known != mHandles.end())
    {
        return known->second;
    }
    const THandle handle = mNextHandle++;
    mHandles.emplace(key, handle);
    mObjects.emplace(handle, key);
    if (mObjects.size() >= mSweepSize)
    {
        Sweep();
        mSweepSize = std::max(kMinSweepSize, 2 * mObjects.size());
    }
    return handle;
}

boost::shared_ptr<Leaf> HandleRegistry::Find(THandle handle,
                                             const boost::shared_ptr<Leaf>& root) const
{
    TObjectMap::const_iterator entry = mObjects.find(handle);
    if (!root || entry == mObjects.end())
    {
        return boost::shared_ptr<Leaf>();
    }
    boost::shared_ptr<Leaf> object = entry->second.lock();
    boost::shared_ptr<Leaf> top = object;
    while (top && top != root)
    {
        top = top->GetParent().lock();
    }
    return top ? object : boost::shared_ptr<Leaf>();
}

void HandleRegistry::Sweep()
{
    for (TObjectMap::iterator i = mObjects.begin(); i != mObjects.end();)
    {
        if (i->second.expired())
        {
            mHandles.erase(i->second);
            i = mObjects.erase(i);
        }
        else
        {
            ++i;
        }
    }
}

} // namespace dazozoziz
