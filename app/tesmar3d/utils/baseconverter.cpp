/*
 * Converts between a 64-bit value and its digit list in a base, least significant digit first.
 * ValueOf sums each digit times a power of the base in double precision and saturates, while
 * convert peels off digits by repeated remainder and division. The digit-list constructor and the
 * digit-list convert both go through ValueOf.
 */
#include "baseconverter.h"

#include <cmath>
#include <limits>

namespace math
{

namespace
{

// 2^64: the first double that no longer fits the value.
const double kValueLimit = 18446744073709551616.0;

std::uint64_t ToValue(double sum)
{
    // Infinite sums also land here; casting a double at or above 2^64 to the 64-bit type has no
    // defined result.
    if (!(sum < kValueLimit))
    {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(sum);
}

std::uint64_t ValueOf(const BaseConverter::TDigits& digits, unsigned int base)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        // A zero digit adds nothing, also where the power of the base is no longer finite.
        if (digits[i] == 0)
        {
            continue;
        }
        const double term = static_cast<double>(digits[i]) *
                            std::pow(static_cast<double>(base), static_cast<double>(i));
        value = ToValue(static_cast<double>(value) + term);
    }
    return value;
}

} // namespace

BaseConverter::BaseConverter(std::uint64_t value) : base(0), dec(value) {}

BaseConverter::BaseConverter(const TDigits& digits, unsigned int digitBase)
    : n(digits), base(digitBase), dec(ValueOf(digits, digitBase))
{
}

void BaseConverter::convert(const TDigits& digits, unsigned int fromBase, TDigits& result,
                            unsigned int toBase)
{
    convert(ValueOf(digits, fromBase), result, toBase);
}

void BaseConverter::convert(std::uint64_t value, TDigits& result, unsigned int toBase)
{
    result.clear();
    if (value == 0)
    {
        result.push_back(0);
        return;
    }
    // Example: 100 in base 84 gives 100 % 84 = 16, then 100 / 84 = 1 gives digit 1, so the result
    // is {16, 1}.
    while (value != 0)
    {
        result.push_back(static_cast<unsigned int>(value % toBase));
        value /= toBase;
    }
}

} // namespace math
