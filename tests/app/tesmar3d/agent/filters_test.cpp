// The localisation's and the tracking's filters on their own: the motion model, the measurement
// density, the resampling's injection threshold and its guard against weights without a sum.
#include <tesmar3d/agent/linearregression.h>
#include <tesmar3d/agent/particlefilter.h>
#include <tesmar3d/agent/velfilter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{

// Two hundred particles; ResampleAt and the scatter test count the same 200 by hand, so these
// loops must change with this argument.
typedef ParticleFilter<float, 200> Filter;

const float kTheta[3][5] = {{0.0173f, 0.0088f, -0.0072f, 0.0102f, -0.0009f},
                            {-0.0007f, -0.0049f, 0.0147f, -0.0006f, 0.0013f},
                            {-0.0002f, 0.0083f, 0.005f, -0.0024f, -0.0052f}};
const float kMu[4] = {0.0444f, -0.0015f, 0.0606f, 0.1897f};
const float kSigma[4] = {0.0668f, 0.0706f, 1.0734f, 0.0306f};

// Each test builds a fresh filter, so no test sees particles or weight averages left over from
// another. The box extents 32, 22 and 360 come back as the half-ranges 16, 11 and 180 in the
// scatter test.
std::unique_ptr<Filter> MakeFilter()
{
    const float motion[3] = {0.2f, 0.2f, 10.0f};
    const float bearing[2] = {1.0f, 5.0f};
    return std::unique_ptr<Filter>(new Filter(particle<float>{32.0f, 22.0f, 360.0f}, motion,
                                              bearing, 0.51, 0.52,
                                              LinearRegression<float, 3, 4>(kTheta, kMu, kSigma)));
}

// One resampling of particles all at (1, 2) with every weight set to weight.
void ResampleAt(Filter& filter, double weight)
{
    // A count below the template's 200 would leave some particles from MakeFilter in place, and
    // ParticlesAway would count them as moved.
    for (std::size_t i = 0; i < 200; ++i)
    {
        filter.P[i] = particle<float>{1.0f, 2.0f, 0.0f};
        filter.w[i] = weight;
    }
    filter.Resample();
}

// Compares exactly, so 0 means no particle was replaced and 200 means every one was.
int ParticlesAway(const Filter& filter)
{
    int away = 0;
    for (const particle<float>& p : filter.P)
    {
        away += (p.x != 1.0f || p.y != 2.0f) ? 1 : 0;
    }
    return away;
}

TEST(FiltersTest, TheWalkModelAtRestPredictsAConstantStep)
{
    LinearRegression<float, 3, 4> model(kTheta, kMu, kSigma);
    const float rest[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float* step = model.Predict(rest);
    EXPECT_NEAR(step[0], 0.0163015, 1e-6);
    EXPECT_NEAR(step[1], -0.00515607, 1e-6);
    EXPECT_NEAR(step[2], 0.0267616, 1e-6);
    // The test also expects Predict to leave the first entry of X at 1.
    EXPECT_EQ(model.X[0], 1.0f);
}

TEST(FiltersTest, GaussianDensity)
{
    const struct
    {
        double x;
        double density;
    } cases[] = {{10.05, 3.52065}, {10.2, 0.539910}, {10.5, 1.4867e-5}};
    for (const auto& c : cases)
    {
        // Dividing by the density checks a relative error of 0.1 %, which the tail value 1.5e-5
        // needs. Traced: 1 / (0.1 · √(2π)) = 3.98942 times exp(-z²/2) for z = 0.5, 2 and 5 gives
        // 3.98942 · 0.8825, · 0.1353 and · 3.73e-6.
        EXPECT_NEAR(Filter::gaussian(10.0, 0.1, c.x) / c.density, 1.0, 1e-3) << c.x;
    }
}

TEST(FiltersTest, NormalDeviatesComeInPairsAroundTheirMean)
{
    // Fixes the std::rand seed so that the 20000 draws repeat from run to run. The tolerance 0.05
    // is about 3.5 standard errors of the mean, since 2 / √20000 ≈ 0.014.
    std::srand(3);
    double sum = 0.0;
    double squares = 0.0;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
    {
        const double z = Filter::randn(5.0f, 2.0f);
        ASSERT_TRUE(std::isfinite(z));
        sum += z;
        squares += z * z;
    }
    const double mean = sum / count;
    EXPECT_NEAR(mean, 5.0, 0.05);
    // The mean of squares minus the squared mean should come to 4, so its root should be near 2.
    EXPECT_NEAR(std::sqrt(squares / count - mean * mean), 2.0, 0.05);
}

TEST(FiltersTest, InjectionFollowsTheFallOfTheMeanWeight)
{
    std::srand(11);
    std::unique_ptr<Filter> filter = MakeFilter();
    const double rising[] = {-0.0196, -0.0128, -0.0080};
    for (double expected : rising)
    {
        ResampleAt(*filter, 1.0);
        // With every weight at 1, the short-term average stays above the long-term one. So 1 -
        // w_fast / w_slow stays negative and shrinks toward 0, and no particle leaves (1, 2).
        EXPECT_NEAR(1.0 - filter->w_fast / filter->w_slow, expected, 1e-4);
        EXPECT_EQ(ParticlesAway(*filter), 0);
    }
    // A mean weight of practically 0: the short-term average falls faster than the long-term.
    const double falling[] = {0.0126, 0.0327, 0.0525, 0.0718, 0.0908, 0.1093};
    // The value grows by about 0.02 per cycle. Particles are replaced only in cycle 5, at 0.1093,
    // so the test places the injection threshold between 0.0908 and 0.1093.
    for (std::size_t cycle = 0; cycle < 6; ++cycle)
    {
        ResampleAt(*filter, 1e-300);
        EXPECT_NEAR(1.0 - filter->w_fast / filter->w_slow, falling[cycle], 1e-4);
        if (cycle < 5)
        {
            EXPECT_EQ(ParticlesAway(*filter), 0) << "cycle " << cycle;
        }
        else
        {
            // About one in nine, drawn from the whole box.
            EXPECT_GT(ParticlesAway(*filter), 5);
            // One ninth of 200 is about 22; the bounds 5 and 60 leave room for the random draw.
            EXPECT_LT(ParticlesAway(*filter), 60);
        }
    }
}

TEST(FiltersTest, WeightsWithoutAPositiveFiniteSumScatterTheSet)
{
    // Zero, NaN and infinity each leave the weights without a positive finite sum.
    const double weights[] = {0.0, NAN, INFINITY};
    for (double weight : weights)
    {
        // Reseeds for each weight, so that each run starts from the same std::rand state.
        std::srand(5);
        std::unique_ptr<Filter> filter = MakeFilter();
        ResampleAt(*filter, weight);
        EXPECT_EQ(ParticlesAway(*filter), 200) << weight;
        const particle<float> mean = filter->GetPosition();
        // The scattered set's mean must stay within 3 m in x and 2 m in y of the box centre at the
        // origin.
        EXPECT_LT(std::fabs(mean.x), 3.0f) << weight;
        EXPECT_LT(std::fabs(mean.y), 2.0f) << weight;
        for (const particle<float>& p : filter->P)
        {
            // Half of the 32 by 22 m box on each side, and 180 degrees each way for theta.
            EXPECT_TRUE(p.x >= -16.0f && p.x < 16.0f && p.y >= -11.0f && p.y < 11.0f &&
                        p.theta >= -180.0f && p.theta < 180.0f);
        }
        // The weight averages must not pick up the NaN or infinity of the input.
        EXPECT_TRUE(std::isfinite(filter->w_slow) && std::isfinite(filter->w_fast)) << weight;
    }
}

TEST(FiltersTest, MeasurementFavoursTheParticleAtTheMeasuredDistance)
{
    std::unique_ptr<Filter> filter = MakeFilter();
    // A landmark at torso height, 5 m from the first particle and 6 m from the second.
    filter->P[0] = particle<float>{0.0f, 0.0f, 0.0f};
    filter->P[1] = particle<float>{-1.0f, 0.0f, 0.0f};
    // Starting weights of 1 make the expected values the densities themselves.
    filter->w[0] = filter->w[1] = 1.0;
    filter->MeasurementProb(zoro::Vector3f(5.0f, 0.0f, 0.3431f), 0.0f, 5.0f);
    // The distance error is 0 m for the first particle and 1 m for the second. The expected
    // sigmas, 0.05 and 0.06, are one hundredth of the distances 5 and 6.
    EXPECT_NEAR(filter->w[0], Filter::gaussian(0.0, 0.05, 0.0), 1e-3);
    // Compared as a ratio, because the density at 1 / 0.06 ≈ 16.7 sigmas is about 3e-60, which any
    // absolute tolerance would let pass.
    EXPECT_NEAR(filter->w[1] / Filter::gaussian(0.0, 0.06, 1.0), 1.0, 1e-3);
}

TEST(FiltersTest, PlayerFilterRestartsOnFirstRunGapsAndJumps)
{
    VelFilter filter;
    const float state[2] = {0.0f, 0.0f};
    // The first call returns false and takes its last argument, 1, as x[0].
    EXPECT_FALSE(filter.update(state, 0.02f, 1.0f));
    EXPECT_EQ(filter.x[0], 1.0f);
    const float near[2] = {1.0f, 0.0f};
    // A step of 0.01 after 0.02 is accepted.
    EXPECT_TRUE(filter.update(near, 0.02f, 1.01f));
    EXPECT_FALSE(filter.update(near, 1.5f, 1.01f)); // gap
    EXPECT_FALSE(filter.update(near, 0.02f, 6.5f)); // jump
    // After the jump, the restart sets x[0] to 6.5 and P[1][1] back to 100000.
    EXPECT_EQ(filter.x[0], 6.5f);
    EXPECT_EQ(filter.P[1][1], 100000.0f);
}

} // namespace
