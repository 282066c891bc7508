#pragma once
// zoro::ExponentialRNG: exponentially distributed draws with rate lambda from the process-wide
// engine, by inversion.
#include <cmath>

#include <zoro/randomengine.h>

namespace zoro
{

template <typename T> class ExponentialRNG
{
public:
    explicit ExponentialRNG(double lambda) : mLambda(static_cast<T>(lambda)) {}

    // A rate that is not positive or not finite in T has no distribution: 0 and no draw.
    T operator()()
    {
        if (!(mLambda > T(0)) || !std::isfinite(mLambda))
            return T(0);
        return -std::log(T(1) - DrawUnitInterval<T>()) / mLambda;
    }

private:
    T mLambda;
};

} // namespace zoro
