#pragma once
// dazozoziz::Core::CachedLeafPath: a path and the object found at it at the last update. The
// typed forms (Core::CachedPath<T>, Leaf::CachedPath<T>) decide what counts as found; the holder
// registers them with itself so the tree refreshes them.
#include <dazozoziz/core.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace dazozoziz
{

class Core::CachedLeafPath
{
public:
    CachedLeafPath();
    CachedLeafPath(const CacheKey& cacheKey, const boost::weak_ptr<Leaf>& found);
    virtual ~CachedLeafPath();

    // Sets the key to (the core's root, path) and updates.
    virtual void Cache(const boost::shared_ptr<Core>& core, const std::string& path) = 0;
    virtual void Update(const boost::shared_ptr<Core>& core) = 0;

    const CacheKey& GetKey() const { return key; }
    void SetKey(const CacheKey& newKey) { key = newKey; }
    boost::weak_ptr<Leaf>& GetLeaf() { return leaf; }
    bool expired() const { return leaf.expired(); }
    void reset() { leaf.reset(); }

protected:
    CacheKey key;
    boost::weak_ptr<Leaf> leaf;
};

} // namespace dazozoziz
