#pragma once
// Monte-Carlo localisation of the torso's field position: N particles moved by a fixed motion
// model, weighted by the distances to the landmarks seen, and resampled with fresh random
// particles while the mean weight falls. The random source is the C library's rand, seeded by the
// owner.
#include <tesmar3d/agent/linearregression.h>

#include <zoro/vector3.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>

template <typename T> struct particle
{
    T x;     // m, field frame
    T y;     // m, field frame
    T theta; // degrees; carried along, never weighed
};

template <typename T, std::size_t N> class ParticleFilter
{
public:
    // Weights 1 and both averages 0; the particles stay unset until Scatter.
    ParticleFilter(const particle<T>& box, const T (&motionNoise)[3], const T (&bearingNoise)[2],
                   double slowRate, double fastRate, const LinearRegression<T, 3, 4>& motion)
        : CONSTRAIN(box), predict_motion(motion), w_slow(0.0), w_fast(0.0), a_slow(slowRate),
          a_fast(fastRate)
    {
        for (std::size_t i = 0; i < 3; ++i)
        {
            MOTION_NOISE[i] = motionNoise[i];
        }
        BEARING_NOISE[0] = bearingNoise[0];
        BEARING_NOISE[1] = bearingNoise[1];
        for (std::size_t i = 0; i < N; ++i)
        {
            P[i] = particle<T>{0, 0, 0};
            w[i] = 1.0;
        }
    }

    // Every particle drawn anew from the CONSTRAIN box.
    void Scatter()
    {
        for (particle<T>& p : P)
        {
            p = RandomParticle();
        }
    }

    // The walk's motion plus noise, in the field frame; every weight becomes 1.
    void Move(const T* WalkState)
    {
        const T* motion = predict_motion.Predict(WalkState);
        for (std::size_t i = 0; i < N; ++i)
        {
            P[i].x += motion[0] + randn(0, MOTION_NOISE[0]);
            P[i].y += motion[1] + randn(0, MOTION_NOISE[1]);
            P[i].theta += motion[2] + randn(0, MOTION_NOISE[2]);
            w[i] = 1.0;
        }
    }

    // Weighs every particle by the likelihood of measuring dist (m) to the landmark at its field
    // position; the torso is taken at walking height. The second argument, the landmark's bearing
    // (degrees), enters no weight.
    void MeasurementProb(const zoro::Vector3f& landmark, T, T dist)
    {
        for (std::size_t i = 0; i < N; ++i)
        {
            const double dx = static_cast<double>(landmark.x()) - P[i].x;
            const double dy = static_cast<double>(landmark.y()) - P[i].y;
            const double dz = static_cast<double>(landmark.z()) - kBodyHeight;
            const double predicted = std::sqrt(dx * dx + dy * dy + dz * dz);
            const double sigma = BEARING_NOISE[0] * predicted / 100.0;
            w[i] *= gaussian(0.0, sigma, std::fabs(predicted - dist));
        }
    }

    // Normalises the weights, follows the mean weight and draws the new set by the resampling
    // wheel, injecting random particles while the short-term mean lies below the long-term one.
    // Weights without a positive finite sum carry no information: the whole set is drawn anew.
    void Resample()
    {
        double sum = 0.0;
        for (double weight : w)
        {
            sum += weight;
        }
        const double average = sum / static_cast<double>(N);
        if (std::isfinite(average))
        {
            w_slow += a_slow * (average - w_slow);
            w_fast += a_fast * (average - w_fast);
        }
        if (!(sum > 0.0) || !std::isfinite(sum))
        {
            Scatter();
            return;
        }
        double largest = 0.0;
        for (double& weight : w)
        {
            weight /= sum;
            largest = weight > largest ? weight : largest;
        }
        std::size_t index = WheelStart();
        double beta = 0.0;
        double threshold = 1.0 - w_fast / w_slow;
        if (!(threshold >= 0.1))
        {
            threshold = 0.0;
        }
        particle<T> drawn[N];
        for (particle<T>& fresh : drawn)
        {
            if (threshold > Uniform())
            {
                fresh = RandomParticle();
                continue;
            }
            beta += Uniform() * 2.0 * largest;
            while (beta > w[index])
            {
                beta -= w[index];
                index = (index + 1) % N;
            }
            fresh = P[index];
        }
        for (std::size_t i = 0; i < N; ++i)
        {
            P[i] = drawn[i];
        }
    }

    // The mean position; theta 0.
    particle<T> GetPosition() const
    {
        double x = 0.0;
        double y = 0.0;
        for (const particle<T>& p : P)
        {
            x += p.x;
            y += p.y;
        }
        return particle<T>{static_cast<T>(x / N), static_cast<T>(y / N), 0};
    }

    // A normal deviate by Box-Muller: every second call returns the partner of the previous one.
    static T randn(T mu, T sigma)
    {
        static bool deviateAvailable = false;
        static T storedDeviate = 0;
        if (deviateAvailable)
        {
            deviateAvailable = false;
            return mu + sigma * storedDeviate;
        }
        int draw = std::rand();
        // ln 0 has no value.
        while (draw == 0)
        {
            draw = std::rand();
        }
        const double r = std::sqrt(-2.0 * std::log(draw / kRandMax));
        const double a = 6.283185307179586 * Uniform();
        storedDeviate = static_cast<T>(r * std::cos(a));
        deviateAvailable = true;
        return mu + sigma * static_cast<T>(r * std::sin(a));
    }

    // The normal density with mean mu and deviation sigma at x.
    static double gaussian(double mu, double sigma, double x)
    {
        const double d = x - mu;
        return std::exp(-0.5 * d * d / (sigma * sigma)) /
               std::sqrt(6.283185307179586 * sigma * sigma);
    }

    particle<T> P[N];
    particle<T> CONSTRAIN; // box sizes: x (m), y (m), theta (degrees), centred on 0
    T MOTION_NOISE[3];     // deviations of the motion: x (m), y (m), theta (degrees)
    T BEARING_NOISE[2];    // distance noise factor, then a bearing noise (degrees) left unused
    double w[N];
    LinearRegression<T, 3, 4> predict_motion;
    double w_slow; // running means of the mean weight
    double w_fast;
    const double a_slow; // their rates
    const double a_fast;

private:
    static constexpr double kRandMax = 2147483647.0;
    static constexpr T kBodyHeight = static_cast<T>(0.3431); // m, torso above the ground

    // In [0, 1].
    static double Uniform() { return std::rand() / kRandMax; }

    // The wheel's first index, from a fresh draw; 1 maps onto the last particle.
    static std::size_t WheelStart()
    {
        const std::size_t index = static_cast<std::size_t>(Uniform() * N);
        return index < N ? index : N - 1;
    }

    particle<T> RandomParticle() const
    {
        return particle<T>{Spread(CONSTRAIN.x), Spread(CONSTRAIN.y), Spread(CONSTRAIN.theta)};
    }

    // A value in [-size/2, size/2).
    static T Spread(T size)
    {
        return static_cast<T>(std::rand() * 4.656612873077393e-10 * size - size / 2);
    }
};
