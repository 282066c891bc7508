#pragma once
// zoro::NormalRNG: normally distributed draws by Box-Muller from the process-wide engine. Values
// come in pairs: the second of a pair is kept and returned by the next call without a draw.
#include <cmath>

#include <zoro/gmath.h>
#include <zoro/randomengine.h>

namespace zoro
{

template <typename T> class NormalRNG
{
public:
    // A negative sigma is used as given (it mirrors the values about the mean).
    NormalRNG(double mean, double sigma)
        : mMean(static_cast<T>(mean)), mSigma(static_cast<T>(sigma))
    {
    }

    T operator()()
    {
        if (mHaveSecond)
        {
            mHaveSecond = false;
            return mSecond;
        }
        const T u1 = DrawUnitInterval<T>();
        const T u2 = DrawUnitInterval<T>();
        const T rho = std::sqrt(T(-2) * std::log(T(1) - u2));
        const T angle = static_cast<T>(g2PI) * u1;
        mSecond = mMean + mSigma * rho * std::sin(angle);
        mHaveSecond = true;
        return mMean + mSigma * rho * std::cos(angle);
    }

private:
    T mMean;
    T mSigma;
    T mSecond = T(0);
    bool mHaveSecond = false;
};

} // namespace zoro
