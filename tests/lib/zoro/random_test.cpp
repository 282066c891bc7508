#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include <zoro/exponentialrng.h>
#include <zoro/gmath.h>
#include <zoro/normalrng.h>
#include <zoro/randomengine.h>
#include <zoro/uniformrng.h>

namespace
{

using zoro::RandomEngine;

// The standard library's MT19937 is the independent reference for the shared engine.
class RandomTest : public testing::Test
{
protected:
    void SetUp() override { Reseed(5489); }

    void Reseed(RandomEngine::result_type seed)
    {
        RandomEngine::instance(seed);
        mReference.seed(seed);
    }

    // The next reference output converted to T and scaled by 2^-32.
    template <typename T> T ReferenceUnit()
    {
        return static_cast<T>(static_cast<std::uint32_t>(mReference())) / T(4294967296.0);
    }

    // Both streams are in step: the engine has taken exactly the outputs the reference has.
    void ExpectInStep()
    {
        EXPECT_EQ(RandomEngine::instance()(), static_cast<std::uint32_t>(mReference()));
    }

    std::mt19937 mReference;
};

TEST(RandomEngineDeathTest, FirstUseStartsTheDefaultSequence)
{
    // A fresh process, in which nothing has touched the engine yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zoro::UniformRNG<float> unit(0.0f, 1.0f);
            const bool ok = static_cast<double>(unit()) == 0.8147236704826355 &&
                            static_cast<double>(unit()) == 0.13547700643539429;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(RandomTest, EngineFollowsThePublishedSequence)
{
    EXPECT_EQ(RandomEngine::instance()(), 3499211612u);
    EXPECT_EQ(RandomEngine::instance()(), 581869302u);
    for (int i = 3; i < 10000; ++i)
        RandomEngine::instance()();
    EXPECT_EQ(RandomEngine::instance()(), 4123659995u);

    // Seeding restarts a seed's sequence, whatever was drawn before.
    Reseed(7);
    const std::uint32_t first = RandomEngine::instance()();
    RandomEngine::instance()();
    EXPECT_EQ(RandomEngine::instance(7)(), first);
    EXPECT_EQ(RandomEngine::instance(0)(), std::mt19937(0)());
}

TEST_F(RandomTest, UniformScalesOneOutputPerDraw)
{
    zoro::UniformRNG<float> unit(0.0f, 1.0f);
    EXPECT_EQ(unit(), 0.8147236704826355f);
    EXPECT_EQ(unit(), 0.13547700643539429f);

    Reseed(5489);
    zoro::UniformRNG<double> wide(-2.0, 6.0);
    for (int i = 0; i < 100; ++i)
    {
        const double expected = ReferenceUnit<double>() * 8.0 - 2.0;
        EXPECT_EQ(wide(), expected);
    }
    ExpectInStep();
}

TEST_F(RandomTest, UniformDrawsAgainWhenRoundingReachesMax)
{
    // Between 2^24 and the next float every u above one half rounds up to max.
    const float min = 16777216.0f;
    const float max = 16777218.0f;
    zoro::UniformRNG<float> narrow(min, max);
    int redraws = 0;
    for (int i = 0; i < 50; ++i)
    {
        float expected = max;
        while (!(expected < max))
        {
            expected = ReferenceUnit<float>() * (max - min) + min;
            redraws += expected < max ? 0 : 1;
        }
        EXPECT_EQ(narrow(), expected);
    }
    EXPECT_GT(redraws, 0);
    ExpectInStep();
}

TEST_F(RandomTest, UniformWithoutAProperRangeReturnsMinAndDrawsNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float min;
        float max;
    };
    const Case cases[] = {{1, 1},   {2, 1},  {0, inf}, {-inf, 0}, {-FLT_MAX, FLT_MAX},
                          {nan, 1}, {0, nan}};
    for (const Case& c : cases)
    {
        const float x = zoro::UniformRNG<float>(c.min, c.max)();
        EXPECT_TRUE(x == c.min || (std::isnan(x) && std::isnan(c.min))) << c.min << " " << c.max;
    }
    EXPECT_EQ(zoro::UniformRNG<double>(3, 3)(), 3);
    ExpectInStep();
}

TEST_F(RandomTest, NormalDrawsPairsByBoxMuller)
{
    zoro::NormalRNG<float> standard(0, 1);
    EXPECT_NEAR(standard(), 0.2134361f, 1e-6f);

    Reseed(5489);
    zoro::NormalRNG<double> shifted(10, 2);
    const double u1 = ReferenceUnit<double>();
    const double u2 = ReferenceUnit<double>();
    const double rho = std::sqrt(-2 * std::log(1 - u2));
    EXPECT_DOUBLE_EQ(shifted(), 10 + 2 * rho * std::cos(zoro::g2PI * u1));
    // The second value of the pair takes no engine output.
    EXPECT_DOUBLE_EQ(shifted(), 10 + 2 * rho * std::sin(zoro::g2PI * u1));
    ExpectInStep();

    // A negative sigma mirrors the value about the mean.
    Reseed(5489);
    EXPECT_NEAR(zoro::NormalRNG<float>(1, -1)(), 1 - 0.2134361f, 1e-6f);
}

TEST_F(RandomTest, ExponentialByInversion)
{
    EXPECT_NEAR(zoro::ExponentialRNG<float>(1)(), 1.685907f, 1e-6f);
    const float u = 0.13547700643539429f;
    EXPECT_FLOAT_EQ(zoro::ExponentialRNG<float>(4)(), -std::log(1 - u) / 4);

    // No distribution for these rates: 0 and no draw. 1e300 is infinite as a float.
    Reseed(5489);
    for (double lambda : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e300})
        EXPECT_EQ(zoro::ExponentialRNG<float>(lambda)(), 0.0f) << lambda;
    ExpectInStep();
}

TEST_F(RandomTest, OutputsThatRoundToOneAreDrawnAgain)
{
    // The first output for this seed, 4294967279, is 2^32 as a float: u would be 1 and
    // ln(1 - u) infinite.
    const RandomEngine::result_type seed = 14784396;
    Reseed(seed);
    EXPECT_EQ(static_cast<float>(static_cast<std::uint32_t>(mReference())), 4294967296.0f);
    const float next = ReferenceUnit<float>();

    RandomEngine::instance(seed);
    EXPECT_FLOAT_EQ(zoro::ExponentialRNG<float>(1)(), -std::log(1 - next));
    ExpectInStep();

    RandomEngine::instance(seed);
    EXPECT_EQ(zoro::UniformRNG<float>(0, 1)(), next);

    // In double the same output stays below 1 and is used.
    RandomEngine::instance(seed);
    EXPECT_TRUE(std::isfinite(zoro::ExponentialRNG<double>(1)()));
}

TEST_F(RandomTest, AllGeneratorsShareOneStream)
{
    zoro::UniformRNG<float> uniform(0, 1);
    zoro::NormalRNG<float> normal(0, 1);
    zoro::ExponentialRNG<float> exponential(1);

    EXPECT_EQ(uniform(), ReferenceUnit<float>());
    ExpectInStep();
    normal();
    ReferenceUnit<float>();
    ReferenceUnit<float>();
    EXPECT_FLOAT_EQ(exponential(), -std::log(1 - ReferenceUnit<float>()));
    // The pair's second value comes from the generator, not the engine.
    normal();
    ExpectInStep();
}

} // namespace
