#pragma once
// dazozoziz::Core::CachedPath<T>: a cached path that counts only an object of type T (a run-time
// type test) as found. Holders test expired() before they use get() or operator->.
#include <dazozoziz/cachedleafpath.h>
#include <dazozoziz/core.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace dazozoziz
{

template <class T> class Core::CachedPath : public Core::CachedLeafPath
{
public:
    CachedPath() = default;
    CachedPath(const CacheKey& cacheKey, const boost::weak_ptr<T>& found)
        : CachedLeafPath(cacheKey, found)
    {
    }

    void Cache(const boost::shared_ptr<Core>& core, const std::string& path) override
    {
        if (!core)
        {
            leaf.reset();
            return;
        }
        // The root is the start object, so a relative path means the same as the absolute one.
        key = CacheKey(core->GetRoot(), path);
        Update(core);
    }

    void Update(const boost::shared_ptr<Core>& core) override
    {
        if (!core)
        {
            leaf.reset();
            return;
        }
        boost::shared_ptr<Leaf> found = core->GetCachedInternal(key).lock();
        if (!found)
        {
            found = core->GetUncachedInternal(key);
        }
        leaf = boost::dynamic_pointer_cast<T>(found);
    }

    // Tested again at use: GetLeaf() lets a caller store any leaf.
    boost::shared_ptr<T> get() const { return boost::dynamic_pointer_cast<T>(leaf.lock()); }
    T* operator->() const { return get().get(); }
};

} // namespace dazozoziz
