/*
 * Tests the cubic Spline: SetBreakPoints takes the points and two end slopes, General reports
 * whether a usable spline was built, and GetYGivenX(x, der) returns the value or the first or
 * second derivative. An end slope of 1e30 asks for a natural end (zero curvature); any other value
 * clamps that end's slope. Outside the break points, the end cubic is extended. Setting the break
 * points again replaces the earlier spline entirely.
 */
#include <tesmar3d/utils/spline.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Passed as yp1 or ypn; 0 instead clamps the end slope to zero.
constexpr float kNatural = 1e30f; // an end slope that asks for a natural end

// The ends default to a clamped zero slope. The EXPECT records a failure if the spline is not
// general.
Spline Make(std::initializer_list<float> x, std::initializer_list<float> y, float yp1 = 0.0f,
            float ypn = 0.0f)
{
    Spline spline;
    spline.SetBreakPoints(x.begin(), y.begin(), static_cast<int>(x.size()), yp1, ypn);
    EXPECT_TRUE(spline.General());
    return spline;
}

TEST(SplineTest, ClampedCases)
{
    const struct
    {
        const char* name;
        // Held by value, so each case owns a copy of the built spline.
        Spline spline;
        float x;
        float y;
    } cases[] = {
        {"step, midpoint", Make({0, 1}, {0, 1}), 0.5f, 0.5f},
        {"step, quarter", Make({0, 1}, {0, 1}), 0.25f, 0.15625f},
        {"step, beyond the end follows the last cubic", Make({0, 1}, {0, 1}), 1.5f, 0.0f},
        {"step, before the start", Make({0, 1}, {0, 1}), -0.5f, 1.0f},
        {"hump, inner interval", Make({0, 0.5f, 2}, {0, 1, 0}), 1.0f, 1.185185f},
        {"hump, first interval", Make({0, 0.5f, 2}, {0, 1, 0}), 0.25f, 0.375f},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(c.spline.GetYGivenX(c.x, 0), c.y, 1e-5f) << c.name;
    }
}

TEST(SplineTest, BreakPointsAreMetFromBothSides)
{
    // Unevenly spaced points, so the interval search is tested with more than equal steps.
    const float x[] = {0.16f, 0.192f, 0.24f, 0.32f, 0.352f};
    const float y[] = {0.1f, 0.10855f, 0.15f, 0.29145f, 0.3f};
    Spline spline;
    spline.SetBreakPoints(x, y, 5, 0.0f, 0.0f);
    ASSERT_TRUE(spline.General());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(spline.GetYGivenX(x[i], 0), y[i], 1e-6f) << "at " << x[i];
        // One float below and one above each point: both neighbouring cubics must meet there.
        EXPECT_NEAR(spline.GetYGivenX(std::nextafter(x[i], 0.0f), 0), y[i], 1e-6f);
        EXPECT_NEAR(spline.GetYGivenX(std::nextafter(x[i], 1.0f), 0), y[i], 1e-6f);
    }
    // Clamped ends: no slope at either end.
    EXPECT_NEAR(spline.GetYGivenX(x[0], 1), 0.0f, 1e-5f);
    EXPECT_NEAR(spline.GetYGivenX(x[4], 1), 0.0f, 1e-5f);
}

TEST(SplineTest, NaturalEndsReproduceALine)
{
    // A line has no curvature, so natural ends reproduce it exactly, including beyond both ends.
    const Spline spline = Make({0, 1}, {0, 1}, kNatural, kNatural);
    for (float x : {-0.5f, 0.0f, 0.3f, 1.0f, 2.0f})
    {
        EXPECT_NEAR(spline.GetYGivenX(x, 0), x, 1e-6f);
        EXPECT_NEAR(spline.GetYGivenX(x, 1), 1.0f, 1e-6f);
        EXPECT_EQ(spline.GetYGivenX(x, 2), 0.0f);
    }
    // One natural end, one clamped: the natural end keeps no curvature.
    const Spline mixed = Make({0, 1, 2}, {0, 1, 0}, kNatural, 0.0f);
    // The left end is natural and has zero curvature, while the clamped right end has zero slope.
    EXPECT_NEAR(mixed.GetYGivenX(0.0f, 2), 0.0f, 1e-6f);
    EXPECT_NEAR(mixed.GetYGivenX(2.0f, 1), 0.0f, 1e-5f);
}

TEST(SplineTest, EqualValuesGiveAConstant)
{
    const Spline spline = Make({0, 1, 3}, {0.23f, 0.23f, 0.23f});
    for (float x : {0.0f, 0.5f, 1.0f, 2.2f, 3.0f})
    {
        EXPECT_NEAR(spline.GetYGivenX(x, 0), 0.23f, 1e-7f);
        // Constant data gives derivatives of exactly zero, not merely small ones.
        EXPECT_EQ(spline.GetYGivenX(x, 1), 0.0f);
        EXPECT_EQ(spline.GetYGivenX(x, 2), 0.0f);
    }
}

TEST(SplineTest, DerivativeOrders)
{
    const Spline spline = Make({0, 1}, {0, 1});
    // 3x^2 - 2x^3: slope 6x - 6x^2, curvature 6 - 12x.
    EXPECT_NEAR(spline.GetYGivenX(0.25f, 1), 1.125f, 1e-5f);
    EXPECT_NEAR(spline.GetYGivenX(0.25f, 2), 3.0f, 1e-5f);
    // For a cubic, the third derivative is reported as 0, and only orders 0 to 2 are computed.
    EXPECT_EQ(spline.GetYGivenX(0.25f, 3), 0.0f);

    testing::internal::CaptureStdout();
    // A negative order returns 0 and prints the message to stdout with no newline.
    EXPECT_EQ(spline.GetYGivenX(0.25f, -1), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "(Spline) GetYGivenX der error");
}

TEST(SplineTest, TooFewOrEqualBreakPoints)
{
    const float x[] = {0.0f, 0.0f};
    const float y[] = {1.0f, 2.0f};
    Spline single;
    // One point, like no points at all, is not general, and evaluation then returns 0 silently.
    single.SetBreakPoints(x, y, 1, 0.0f, 0.0f);
    EXPECT_FALSE(single.General());
    EXPECT_EQ(single.GetYGivenX(0.0f, 0), 0.0f);
    Spline empty;
    EXPECT_FALSE(empty.General());
    EXPECT_EQ(empty.GetYGivenX(0.5f, 0), 0.0f);

    Spline equal;
    // Two equal x values are not general either, but evaluation still runs: it prints the splint
    // message and gives a non-finite result.
    equal.SetBreakPoints(x, y, 2, 0.0f, 0.0f);
    EXPECT_FALSE(equal.General());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(std::isfinite(equal.GetYGivenX(0.0f, 0)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad x input to routine splint");
}

TEST(SplineTest, ReplacingBreakPointsReplansFromScratch)
{
    const float x[] = {0.0f, 1.0f, 2.0f};
    const float up[] = {0.0f, 1.0f, 2.0f};
    const float flat[] = {5.0f, 5.0f};
    Spline spline(x, up, 3);
    ASSERT_TRUE(spline.General());
    // Only two flat points are taken this time; at 1.7, beyond the new last point, exactly 5 means
    // no trace of the earlier three-point data remains.
    spline.SetBreakPoints(x, flat, 2, 0.0f, 0.0f);
    ASSERT_TRUE(spline.General());
    EXPECT_EQ(spline.GetYGivenX(1.7f, 0), 5.0f);
}

} // namespace
