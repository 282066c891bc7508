/*
 * Checks zoro's angle and scalar helpers. gNormalizeDeg and gNormalizeRad are compared bit for bit
 * with local loops that add or subtract one period at a time. Where such a loop would never end,
 * the functions must still return a value in range, or NaN for infinity. The conversion helpers
 * are checked against the same arithmetic done in double, and the sign, range, clamp, abs, min,
 * max and swap helpers against small tables. No state is shared between tests.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include <zoro/gmath.h>

namespace
{

// The loops exactly as documented, one rounded step at a time.
template <typename T> T LoopDeg(T x)
{
    // The comparisons are strict, so ±180 are kept as they are. 540 becomes 180 after one step and
    // stops, because 180 is not greater than 180.
    while (x > T(180))
        x -= T(360);
    while (x < T(-180))
        x += T(360);
    return x;
}

// The comparison and the step are done in double and rounded back to T once per step. That
// per-step rounding is what gNormalizeRad must reproduce for float input.
template <typename T> T LoopRad(T x)
{
    while (static_cast<double>(x) > zoro::gPI)
        x = static_cast<T>(static_cast<double>(x) - zoro::g2PI);
    while (static_cast<double>(x) < -zoro::gPI)
        x = static_cast<T>(static_cast<double>(x) + zoro::g2PI);
    return x;
}

// Compares representations, not values, so +0.0 and -0.0 count as different.
template <typename T> bool SameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(GMathTest, NormalizeDegDocumentedCases)
{
    struct Case
    {
        float in;
        float out;
    };
    // Traces: -190 + 360 = 170; 720.5 - 360 - 360 = 0.5; -360 + 360 gives +0.0, not -0.0; -540
    // stops at -180 because the bound is not crossed.
    const Case cases[] = {
        {180, 180}, {-180, -180}, {540, 180},   {-190, 170}, {0, 0},         {-0.0f, -0.0f},
        {360, 0},   {-360, 0},    {-540, -180}, {181, -179}, {720.5f, 0.5f}, {-179.5f, -179.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(SameBits(zoro::gNormalizeDeg(c.in), c.out))
            << c.in << " gave " << zoro::gNormalizeDeg(c.in);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so only the float call checks the sign of zero.
        EXPECT_EQ(zoro::gNormalizeDeg(static_cast<double>(c.in)), static_cast<double>(c.out));
    }
}

// Far from the origin every float step rounds, and the jumps must land exactly where the loop
// does. The inputs lie in the binades where the step size changes; each loop stays below a few
// million iterations.
TEST(GMathTest, NormalizeMatchesTheLoopWhereItEnds)
{
    // 2^27 + 16 (odd in units of the grid 16, where 360 is a rounding tie), 2^27 + 32 (even).
    const float degInputs[] = {1e7f,         -1e7f,       134217744.0f, 134217760.0f,
                               -150000016.f, 300000000.f, 500000032.f,  1.1e9f};
    for (float x : degInputs)
    {
        // The reference loop really runs here: 1.1e9f takes about three million subtractions of
        // 360.
        const float expected = LoopDeg(x);
        EXPECT_TRUE(SameBits(zoro::gNormalizeDeg(x), expected))
            << x << ": " << zoro::gNormalizeDeg(x) << " vs " << expected;
    }

    const float radInputs[] = {7.0f, -100.5f, 4097.3f, 1e6f, -3.3e6f, 9.1e6f, 1.7e7f};
    for (float x : radInputs)
    {
        // 1.7e7f needs about 2.7 million steps of 2π.
        const float expected = LoopRad(x);
        EXPECT_TRUE(SameBits(zoro::gNormalizeRad(x), expected))
            << x << ": " << zoro::gNormalizeRad(x) << " vs " << expected;
    }

    const double doubleInputs[] = {1e6 + 0.1, -2.5e6, 3.0e7};
    for (double x : doubleInputs)
    {
        EXPECT_TRUE(SameBits(zoro::gNormalizeDeg(x), LoopDeg(x))) << x;
        EXPECT_TRUE(SameBits(zoro::gNormalizeRad(x), LoopRad(x))) << x;
    }
}

// Where the loop would never end (a step lost to rounding, or infinity) the result is the exact
// wrap of the value, or NaN for infinity.
TEST(GMathTest, NormalizeTerminatesForAnyInput)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_EQ(zoro::gNormalizeDeg(1e10f), -80.0f); // 1e10 = 27777778 * 360 - 80
    EXPECT_EQ(zoro::gNormalizeDeg(-1e10f), 80.0f);
    // std::fmod is exact, so the expectation is the exact remainder of FLT_MAX by 360, rounded
    // once to float.
    EXPECT_EQ(zoro::gNormalizeDeg(std::numeric_limits<float>::max()),
              static_cast<float>(std::fmod(static_cast<double>(FLT_MAX), 360.0)));

    // At these magnitudes the float spacing exceeds 360, so the loop would never end. For 1e10f
    // the spacing is 1024, and x - 360 rounds back to x.
    const float floats[] = {1e10f, -3e38f, std::numeric_limits<float>::max(), 2e28f};
    for (float x : floats)
    {
        const float deg = zoro::gNormalizeDeg(x);
        EXPECT_TRUE(deg >= -180 && deg <= 180) << x;
        const float rad = zoro::gNormalizeRad(x);
        // The float result is promoted and compared with the double gPI.
        EXPECT_TRUE(rad >= -zoro::gPI && rad <= zoro::gPI) << x;
    }
    const double doubles[] = {1e17, -4.6e18, 1e300, std::numeric_limits<double>::max()};
    for (double x : doubles)
    {
        const double deg = zoro::gNormalizeDeg(x);
        EXPECT_TRUE(deg >= -180 && deg <= 180) << x;
        const double rad = zoro::gNormalizeRad(x);
        EXPECT_TRUE(rad >= -zoro::gPI && rad <= zoro::gPI) << x;
    }

    // Each of +inf, -inf and NaN must give NaN from the float functions and from the double
    // gNormalizeDeg.
    for (float x : {inf, -inf, nan})
    {
        EXPECT_TRUE(std::isnan(zoro::gNormalizeDeg(x))) << x;
        EXPECT_TRUE(std::isnan(zoro::gNormalizeRad(x))) << x;
        EXPECT_TRUE(std::isnan(zoro::gNormalizeDeg(static_cast<double>(x)))) << x;
    }
}

TEST(GMathTest, AngleConversionsGoThroughDouble)
{
    EXPECT_EQ(zoro::gDegToRad(180.0f), static_cast<float>(zoro::gPI));
    // The expectation multiplies in double by pi/180 and rounds to float once at the end.
    EXPECT_EQ(zoro::gDegToRad(33.0f), static_cast<float>(33.0 * (zoro::gPI / 180.0)));
    EXPECT_EQ(zoro::gRadToDeg(1.0f), static_cast<float>(57.29577951308232));
    EXPECT_EQ(zoro::gRadToDeg(zoro::gHalfPI), 90.0);
    EXPECT_EQ(zoro::gArcTan2(1.0f, 3.0f), static_cast<float>(std::atan2(1.0, 3.0)));
    // An argument outside [-1, 1] has no arccosine, so NaN is expected rather than a clamped
    // value.
    EXPECT_TRUE(std::isnan(zoro::gArcCos(1.5f)));
    EXPECT_EQ(zoro::gNormalizeRad(3.0f), 3.0f);
    // The comparison is in double, and pi rounded to float lies above pi.
    const float piF = static_cast<float>(zoro::gPI);
    EXPECT_EQ(zoro::gNormalizeRad(piF), static_cast<float>(piF - zoro::g2PI));
    // gPI is not greater than itself, so it is returned unchanged.
    EXPECT_EQ(zoro::gNormalizeRad(zoro::gPI), zoro::gPI);
    EXPECT_EQ(zoro::g2PI, 2 * zoro::gPI);
    EXPECT_EQ(zoro::gHalfPI, zoro::gPI / 2);
}

TEST(GMathTest, ScalarHelpers)
{
    struct SignCase
    {
        float x;
        float sign;
    };
    // Zero maps to 0, not to +1.
    for (const SignCase& c : {SignCase{2.5f, 1}, SignCase{-0.1f, -1}, SignCase{0, 0}})
        EXPECT_EQ(zoro::gSign(c.x), c.sign) << c.x;

    struct RangeCase
    {
        float x;
        bool inRange;
        float clamped;
    };
    // Both bounds are inclusive: -1 and 3 are in range and kept, -2 clamps to -1, and 4 clamps to
    // 3.
    const RangeCase ranges[] = {
        {-2, false, -1}, {-1, true, -1}, {0.5f, true, 0.5f}, {3, true, 3}, {4, false, 3}};
    for (const RangeCase& c : ranges)
    {
        EXPECT_EQ(zoro::gInRange(c.x, -1.0f, 3.0f), c.inRange) << c.x;
        EXPECT_EQ(zoro::gClamp(c.x, -1.0f, 3.0f), c.clamped) << c.x;
    }

    EXPECT_EQ(zoro::gAbs(-3.5), 3.5);
    EXPECT_EQ(zoro::gMin(2, -7), -7);
    EXPECT_EQ(zoro::gMax(2.0f, -7.0f), 2.0f);
    int a = 1;
    int b = 2;
    zoro::gSwap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

} // namespace
