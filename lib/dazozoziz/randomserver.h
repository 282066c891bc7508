#pragma once
// dazozoziz::RandomServer: the node at "/sys/server/random" through which scripts seed and draw
// from the process-wide random engine (zoro::RandomEngine). It holds no state: every draw uses a
// new generator over the one engine, so script draws and component draws form one stream.
#include <dazozoziz/classobject.h>
#include <dazozoziz/node.h>

#include <zoro/exponentialrng.h>
#include <zoro/normalrng.h>
#include <zoro/randomengine.h>
#include <zoro/uniformrng.h>

namespace dazozoziz
{

class RandomServer : public Node
{
public:
    typedef zoro::RandomEngine::result_type result_type;

    // A seed of 0 stands for the microseconds of the current time of day.
    void Seed(result_type seed);

    // In [min, max); min itself, without a draw, for an empty or unbounded range.
    template <typename T> T GetUniformRandom(T min, T max)
    {
        zoro::UniformRNG<T> generator(min, max);
        return generator();
    }

    // The first value of a new Box-Muller pair: two engine outputs.
    template <typename T> T GetNormalRandom(T mean, T sigma)
    {
        zoro::NormalRNG<T> generator(mean, sigma);
        return generator();
    }

    // 0 without a draw for a rate that is not positive and finite.
    template <typename T> T GetExponentialRandom(T lambda)
    {
        zoro::ExponentialRNG<T> generator(lambda);
        return generator();
    }
};

DECLARE_CLASS(RandomServer);

} // namespace dazozoziz
