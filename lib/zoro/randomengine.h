#pragma once
// zoro::RandomEngine: the process-wide MT19937 behind every random draw. Generators and the random
// server draw straight from instance(), so all draws form one stream: there is no way to copy it.
#include <cstdint>
#include <random>

namespace zoro
{

class RandomEngine
{
public:
    typedef std::uint32_t result_type;

    // Created on first use with the standard default seed 5489.
    static RandomEngine& instance();
    // Restarts the standard sequence for seed.
    static RandomEngine& instance(result_type seed);

    result_type operator()() { return static_cast<result_type>(mTwister()); }

    RandomEngine(const RandomEngine&) = delete;
    RandomEngine& operator=(const RandomEngine&) = delete;

private:
    RandomEngine();

    std::mt19937 mTwister;
};

// One engine output as a value in [0, 1) of type T: output * 2^-32, drawn again while rounding
// to T lifts it to 1.
template <typename T> T DrawUnitInterval()
{
    const T scale = T(1) / T(4294967296.0);
    for (;;)
    {
        const T u = static_cast<T>(RandomEngine::instance()()) * scale;
        if (u < T(1))
            return u;
    }
}

} // namespace zoro
