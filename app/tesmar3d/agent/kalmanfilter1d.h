#pragma once
// A Kalman filter on one axis with N states (position first), observed in its position only. The
// tracking filters set the matrices, reset and decide when to step; this holds the two halves of
// one step.
#include <cstddef>

template <typename T, std::size_t N> class KalmanFilter1D
{
public:
    // The prediction xt = F x + u, Pt = F P F' with Q added to the diagonal.
    void move(const T* u)
    {
        for (std::size_t i = 0; i < N; ++i)
        {
            xt[i] = u[i];
            for (std::size_t k = 0; k < N; ++k)
            {
                xt[i] += F[i][k] * x[k];
            }
        }
        T fp[N][N];
        for (std::size_t i = 0; i < N; ++i)
        {
            for (std::size_t j = 0; j < N; ++j)
            {
                fp[i][j] = 0;
                for (std::size_t k = 0; k < N; ++k)
                {
                    fp[i][j] += F[i][k] * P[k][j];
                }
            }
        }
        for (std::size_t i = 0; i < N; ++i)
        {
            for (std::size_t j = 0; j < N; ++j)
            {
                Pt[i][j] = 0;
                for (std::size_t k = 0; k < N; ++k)
                {
                    Pt[i][j] += fp[i][k] * F[j][k];
                }
            }
            Pt[i][i] += Q[i];
        }
    }

    // The correction by an observed position z.
    void measure(T z)
    {
        S = Pt[0][0] + R;
        for (std::size_t i = 0; i < N; ++i)
        {
            K[i] = Pt[i][0] / S;
        }
        const T innovation = z - xt[0];
        for (std::size_t i = 0; i < N; ++i)
        {
            x[i] = xt[i] + K[i] * innovation;
        }
        for (std::size_t j = 0; j < N; ++j)
        {
            P[0][j] = (1 - K[0]) * Pt[0][j];
        }
        for (std::size_t i = 1; i < N; ++i)
        {
            for (std::size_t j = 0; j < N; ++j)
            {
                P[i][j] = Pt[i][j] - K[i] * Pt[0][j];
            }
        }
    }

    T P[N][N] = {};  // covariance
    T Q[N] = {};     // process noise, added to the diagonal
    T F[N][N] = {};  // transition
    T R = 0;         // measurement noise, m^2
    T x[N] = {};     // state: position (m), then its derivatives
    T S = 0;         // innovation variance
    T K[N] = {};     // gain
    T xt[N] = {};    // predicted state
    T Pt[N][N] = {}; // predicted covariance
};
