#pragma once
// zoro::UniformRNG: uniform draws in [min, max) from the process-wide engine.
#include <cmath>

#include <zoro/randomengine.h>

namespace zoro
{

template <typename T> class UniformRNG
{
public:
    UniformRNG(T min, T max) : mMin(min), mMax(max) {}

    // An empty, inverted or unbounded range (script input can give any of them) returns min and
    // draws nothing: with min == max the redraw rule below would never end.
    T operator()()
    {
        const T range = mMax - mMin;
        if (!(mMin < mMax) || !std::isfinite(range))
            return mMin;
        for (;;)
        {
            const T u = static_cast<T>(RandomEngine::instance()()) / T(4294967296.0);
            const T x = u * range + mMin;
            // Rounding to T can land on max.
            if (x < mMax)
                return x;
        }
    }

private:
    T mMin;
    T mMax;
};

} // namespace zoro
