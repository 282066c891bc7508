#pragma once
// A fixed linear model: NOut outputs from NIn inputs, each input normalised by its mean and scale
// and a bias term in front.
#include <cstddef>

template <typename T, std::size_t NOut, std::size_t NIn> class LinearRegression
{
public:
    LinearRegression(const T (&coefficients)[NOut][NIn + 1], const T (&means)[NIn],
                     const T (&scales)[NIn])
    {
        X[0] = 1;
        for (std::size_t k = 0; k < NIn; ++k)
        {
            X[k + 1] = 0;
            mu[k] = means[k];
            sigma[k] = scales[k];
        }
        for (std::size_t i = 0; i < NOut; ++i)
        {
            Y[i] = 0;
            for (std::size_t k = 0; k <= NIn; ++k)
            {
                theta[i][k] = coefficients[i][k];
            }
        }
    }

    // The outputs for the NIn raw inputs in x; the result lives in Y.
    const T* Predict(const T* x)
    {
        for (std::size_t k = 0; k < NIn; ++k)
        {
            X[k + 1] = (x[k] - mu[k]) / sigma[k];
        }
        for (std::size_t i = 0; i < NOut; ++i)
        {
            Y[i] = 0;
            for (std::size_t k = 0; k <= NIn; ++k)
            {
                Y[i] += X[k] * theta[i][k];
            }
        }
        return Y;
    }

    T Y[NOut];              // outputs
    T X[NIn + 1];           // bias 1, then the normalised inputs
    T theta[NOut][NIn + 1]; // coefficients, bias first
    T mu[NIn];              // input means
    T sigma[NIn];           // input scales
};
