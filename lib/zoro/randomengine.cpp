#include <zoro/randomengine.h>

namespace zoro
{

namespace
{

// The published MT19937 default: the reference sequence starts 3499211612, 581869302, ...
constexpr RandomEngine::result_type kDefaultSeed = 5489u;

} // namespace

RandomEngine::RandomEngine() : mTwister(kDefaultSeed) {}

RandomEngine& RandomEngine::instance()
{
    static RandomEngine engine;
    return engine;
}

RandomEngine& RandomEngine::instance(result_type seed)
{
    RandomEngine& engine = instance();
    engine.mTwister.seed(seed);
    return engine;
}

} // namespace zoro
