// Positional numbers between bases, as the say messages pack their fields.
#include <tesmar3d/utils/baseconverter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

using TDigits = math::BaseConverter::TDigits;

TEST(BaseConverterTest, ValuesAndDigitsConvertBothWays)
{
    TDigits digits;
    // Digits come out least significant first: 23 + 54*84 + 59*84^2 + 21*84^3 = 12867647. The next
    // check reads the same value from base 5000 as 2647 + 2573*5000.
    math::BaseConverter::convert(12867647, digits, 84);
    EXPECT_EQ(digits, (TDigits{23, 54, 59, 21}));
    EXPECT_EQ(math::BaseConverter(TDigits{2647, 2573}, 5000).dec, 12867647u);
    EXPECT_EQ(math::BaseConverter(TDigits{37, 5}, 84).dec, 457u);
    // Conversion between bases goes through the value: 37 + 5*84 = 457, and 457 = 1 + 2*12 +
    // 3*144.
    math::BaseConverter::convert(TDigits{37, 5}, 84, digits, 12);
    EXPECT_EQ(digits, (TDigits{1, 2, 3}));
    const math::BaseConverter fromDigits(TDigits{23, 54}, 84);
    EXPECT_EQ(fromDigits.n, (TDigits{23, 54}));
    EXPECT_EQ(fromDigits.base, 84u);
    EXPECT_EQ(math::BaseConverter(457).dec, 457u);
}

TEST(BaseConverterTest, ZeroAndHighZeroDigits)
{
    TDigits digits{9, 9};
    // The old digits {9, 9} are replaced, and zero becomes one digit 0 rather than an empty
    // vector.
    math::BaseConverter::convert(0, digits, 84);
    EXPECT_EQ(digits, TDigits{0});
    // High zero digits are dropped from the result, and an empty digit vector reads as 0.
    math::BaseConverter::convert(TDigits{5, 0, 0, 0}, 84, digits, 84);
    EXPECT_EQ(digits, TDigits{5});
    EXPECT_EQ(math::BaseConverter(TDigits{}, 84).dec, 0u);
}

TEST(BaseConverterTest, LargeValuesSaturate)
{
    // 84^20 is far beyond 64 bits; high zero digits add nothing even past a finite power.
    EXPECT_EQ(math::BaseConverter(TDigits(21, 83), 84).dec,
              std::numeric_limits<std::uint64_t>::max());
    TDigits manyZeros(400, 0);
    manyZeros[0] = 7;
    EXPECT_EQ(math::BaseConverter(manyZeros, 84).dec, 7u);
    TDigits digits;
    // The largest 64-bit value converts to 64 binary ones, so the full range goes through without
    // wrapping.
    math::BaseConverter::convert(std::numeric_limits<std::uint64_t>::max(), digits, 2);
    EXPECT_EQ(digits, TDigits(64, 1));
}

} // namespace
