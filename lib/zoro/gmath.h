#pragma once
// Scalar helpers and angle constants of zoro, for float and double. Angles are degrees unless the
// name says Rad.
#include <cmath>

namespace zoro
{

constexpr double gPI = 3.141592653589793;
constexpr double g2PI = 6.283185307179586;
constexpr double gHalfPI = 1.5707963267948966;

template <typename T> T gDegToRad(T deg)
{
    return static_cast<T>(static_cast<double>(deg) * (gPI / 180.0));
}

template <typename T> T gRadToDeg(T rad)
{
    return static_cast<T>(static_cast<double>(rad) * (180.0 / gPI));
}

namespace gmath_detail
{

// The angle loops below subtract one period at a time. Literally that costs time linear in the
// angle and never ends once a period is lost to rounding (or for infinity), and angles arrive from
// the network and from scene files. These helpers reproduce the loop's result exactly wherever
// the loop ends, but jump over runs of identical steps.

template <typename T> T BinadeFloor(T x)
{
    return std::ldexp(T(1), std::ilogb(x));
}

// True when x - period, before rounding, stays within the binade that starts at floor: the step
// is then rounded on that binade's grid and depends only on the period and the grid.
template <typename T> bool StepStaysIn(T x, T floor, double period)
{
    return static_cast<double>(x - floor) >= period;
}

// How many consecutive steps of size d, starting at x, begin at least one period above floor.
template <typename T> T StepsInBinade(T x, T floor, double period, T d)
{
    const double span = static_cast<double>(x - floor) - period;
    T n = std::floor(static_cast<T>(span / static_cast<double>(d))) + T(1);
    // The estimate may be off by one through rounding: settle it with the exact test.
    while (n > T(0) && !StepStaysIn(T(x - (n - T(1)) * d), floor, period))
        n -= T(1);
    while (StepStaysIn(T(x - n * d), floor, period))
        n += T(1);
    return n;
}

// Where the loop never ends: the mathematically exact wrap (NaN for infinity).
template <typename T> T WrapExact(T x, double limit, double period)
{
    double r = std::fmod(static_cast<double>(x), period);
    if (r > limit)
        r -= period;
    return static_cast<T>(r);
}

// Result of "while (x > limit) x = step(x)" for a step that subtracts one period and rounds.
template <typename T, typename Step> T ReduceAbove(T x, double limit, double period, Step step)
{
    while (static_cast<double>(x) > limit)
    {
        const T next = step(x);
        if (!(next < x))
            return WrapExact(x, limit, period);
        x = next;
        if (!(static_cast<double>(x) > limit))
            break;

        const T floor = BinadeFloor(x);
        if (!StepStaysIn(x, floor, period))
            continue;
        const T a = step(x);
        const T d = x - a;
        // Within a binade a step only depends on the parity of the last mantissa bit (a tie in
        // rounding); two equal steps in a row mean every further step inside it is d as well.
        if (!StepStaysIn(a, floor, period) || a - step(a) != d)
            continue;
        x -= StepsInBinade(x, floor, period, d) * d;
    }
    return x;
}

// The loop for x < -limit mirrors the one above (rounding is symmetric), but where its additions
// reach zero they give +0, not -0.
template <typename T, typename Step> T ReduceBelow(T x, double limit, double period, Step step)
{
    const T r = ReduceAbove(T(-x), limit, period, step);
    return r == T(0) ? T(0) : -r;
}

} // namespace gmath_detail

// While x > 180 subtract 360, then while x < -180 add 360 (each step in T): 180 and -180 stay.
template <typename T> T gNormalizeDeg(T x)
{
    const auto step = [](T v) { return T(v - T(360)); };
    if (x > T(180))
        return gmath_detail::ReduceAbove(x, 180.0, 360.0, step);
    if (x < T(-180))
        return gmath_detail::ReduceBelow(x, 180.0, 360.0, step);
    return x;
}

// The same with pi and 2 pi; each step is computed in double and rounded to T.
template <typename T> T gNormalizeRad(T x)
{
    const auto step = [](T v) { return static_cast<T>(static_cast<double>(v) - g2PI); };
    if (static_cast<double>(x) > gPI)
        return gmath_detail::ReduceAbove(x, gPI, g2PI, step);
    if (static_cast<double>(x) < -gPI)
        return gmath_detail::ReduceBelow(x, gPI, g2PI, step);
    return x;
}

// float atan2 goes through double, as the callers' angle tables were computed that way.
template <typename T> T gArcTan2(T y, T x)
{
    return static_cast<T>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// No clamping: an argument outside [-1, 1] gives NaN, as the C library does.
template <typename T> T gArcCos(T x)
{
    return std::acos(x);
}
template <typename T> T gArcSin(T x)
{
    return std::asin(x);
}
template <typename T> T gSin(T x)
{
    return std::sin(x);
}
template <typename T> T gCos(T x)
{
    return std::cos(x);
}
template <typename T> T gSqrt(T x)
{
    return std::sqrt(x);
}

template <typename T> T gSign(T x)
{
    if (x > T(0))
        return T(1);
    if (x < T(0))
        return T(-1);
    return T(0);
}

template <typename T> bool gInRange(T x, T min, T max)
{
    return min <= x && x <= max;
}

template <typename T> T gAbs(T x)
{
    return x < T(0) ? -x : x;
}

template <typename T> T gMin(T a, T b)
{
    return b < a ? b : a;
}

template <typename T> T gMax(T a, T b)
{
    return a < b ? b : a;
}

template <typename T> T gClamp(T x, T min, T max)
{
    return x < min ? min : gMin(x, max);
}

template <typename T> void gSwap(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}

} // namespace zoro
