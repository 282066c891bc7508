/*
 * Out-of-line constructors and destructor of the cached-path base; the two-argument form stores
 * its key and weak leaf unchanged.
 */
#include <dazozoziz/cachedleafpath.h>

namespace dazozoziz
{

Core::CachedLeafPath::CachedLeafPath() = default;

Core::CachedLeafPath::CachedLeafPath(const CacheKey& cacheKey, const boost::weak_ptr<Leaf>& found)
    : key(cacheKey), leaf(found)
{
}

Core::CachedLeafPath::~CachedLeafPath() = default;

} // namespace dazozoziz
