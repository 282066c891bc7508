#pragma once
// math::BaseConverter: positional numbers between bases, digits least significant first. The say
// message of the team channel packs its fields as base-84 digits; writer and reader convert here.
#include <cstdint>
#include <vector>

namespace math
{

class BaseConverter
{
public:
    typedef std::vector<unsigned int> TDigits;

    explicit BaseConverter(std::uint64_t value);
    // The value of digits in base: the sum is formed in double precision and turned back into
    // an integer after each term, exact below 2^53; it saturates at the largest 64-bit value.
    BaseConverter(const TDigits& digits, unsigned int base);

    // The digits of the value of digits (in fromBase) in toBase; toBase is at least 2.
    static void convert(const TDigits& digits, unsigned int fromBase, TDigits& result,
                        unsigned int toBase);
    // The digits of value in toBase: 0 gives {0}, never a high zero digit; toBase is at least 2.
    static void convert(std::uint64_t value, TDigits& result, unsigned int toBase);

    TDigits n;         // digits, least significant first; empty when built from a value
    unsigned int base; // base of n; 0 when built from a value
    std::uint64_t dec; // the value
};

} // namespace math
