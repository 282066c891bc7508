/*
 * Fits a cubic spline through break points and evaluates it: SetBreakPoints copies the points into
 * 1-based arrays and clears the second derivatives, General solves the tridiagonal system for them
 * in place, and GetYGivenX bisects to the interval holding x and evaluates the cubic there.
 * General must follow each SetBreakPoints; until then every second derivative is 0, so evaluation
 * gives the piecewise-linear interpolant.
 */
#include <tesmar3d/utils/spline.h>

#include <cmath>
#include <iostream>

namespace
{

// Larger end derivatives ask for a natural end; compared in double.
constexpr double kNaturalEnd = 0.99e30;

} // namespace

Spline::Spline() : m_yp1(0.0f), m_ypn(0.0f), m_n(0) {}

Spline::Spline(const float* x, const float* y, int n) : Spline()
{
    SetBreakPoints(x, y, n, 0.0f, 0.0f);
}

void Spline::SetBreakPoints(const float* x, const float* y, int n, float yp1, float ypn)
{
    // A negative count is taken as no points, so General then answers false and GetYGivenX gives
    // 0.
    m_n = n > 0 ? n : 0;
    m_yp1 = yp1;
    m_ypn = ypn;
    m_x.assign(m_n + 1, 0.0f);
    m_y.assign(m_n + 1, 0.0f);
    m_y2.assign(m_n + 1, 0.0f);
    for (int i = 0; i < m_n; ++i)
    {
        m_x[i + 1] = x[i];
        m_y[i + 1] = y[i];
    }
}

bool Spline::General()
{
    if (m_n < 2)
    {
        return false;
    }
    const int n = m_n;
    const std::vector<float>& x = m_x;
    const std::vector<float>& y = m_y;
    std::vector<float>& y2 = m_y2;
    std::vector<float> u(n, 0.0f);
    // Tridiagonal decomposition; the literals are double, so parts of each step run in double.
    if (m_yp1 > kNaturalEnd)
    {
        y2[1] = u[1] = 0.0f;
    }
    else
    {
        y2[1] = -0.5f;
        u[1] = static_cast<float>((3.0 / (x[2] - x[1])) * ((y[2] - y[1]) / (x[2] - x[1]) - m_yp1));
    }
    for (int i = 2; i <= n - 1; ++i)
    {
        // sig is where x[i] sits between its neighbours, from 0 to 1 for increasing abscissae; for
        // example x = 0, 1, 3 gives sig = 1/3.
        const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const float p = static_cast<float>(sig * y2[i - 1] + 2.0);
        y2[i] = static_cast<float>((sig - 1.0) / p);
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = static_cast<float>((6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p);
    }
    float qn = 0.0f;
    float un = 0.0f;
    if (!(m_ypn > kNaturalEnd))
    {
        qn = 0.5f;
        un = static_cast<float>((3.0 / (x[n] - x[n - 1])) *
                                (m_ypn - (y[n] - y[n - 1]) / (x[n] - x[n - 1])));
    }
    // For a natural end qn and un stay 0, so this gives y2[n] = 0 whatever u[n-1] holds.
    y2[n] = static_cast<float>((un - qn * u[n - 1]) / (qn * y2[n - 1] + 1.0));
    for (int k = n - 1; k >= 1; --k)
    {
        y2[k] = y2[k] * y2[k + 1] + u[k];
    }
    for (int k = 1; k <= n; ++k)
    {
        // Coinciding break points give infinite as well as undefined curvatures.
        if (!std::isfinite(y2[k]))
        {
            return false;
        }
    }
    return true;
}

void Spline::Bracket(float x, int& klo, int& khi) const
{
    klo = 1;
    khi = m_n;
    while (khi - klo > 1)
    {
        // Bisection example: x = 0, 1, 2 at indices 1..3 and x = 1.5 start at [1, 3], then k = 2
        // with m_x[2] = 1 not above 1.5 moves klo to 2, ending at [2, 3].
        const int k = (khi + klo) / 2;
        if (m_x[k] > x)
        {
            khi = k;
        }
        else
        {
            klo = k;
        }
    }
}

float Spline::GetYGivenX(float x, int der) const
{
    if (der < 0)
    {
        std::cout << "(Spline) GetYGivenX der error";
        return 0.0f;
    }
    if (m_n < 2 || der > 2)
    {
        return 0.0f;
    }
    int klo = 0;
    int khi = 0;
    Bracket(x, klo, khi);
    const float h = m_x[khi] - m_x[klo];
    if (h == 0.0f)
    {
        std::cout << "Bad x input to routine splint";
    }
    const float a = (m_x[khi] - x) / h;
    const float b = (x - m_x[klo]) / h;
    const float ylo = m_y[klo];
    const float yhi = m_y[khi];
    const float y2lo = m_y2[klo];
    const float y2hi = m_y2[khi];
    if (der == 0)
    {
        return static_cast<float>(
            a * ylo + b * yhi + ((a * a * a - a) * y2lo + (b * b * b - b) * y2hi) * (h * h) / 6.0);
    }
    if (der == 1)
    {
        return static_cast<float>((yhi - ylo) / h - (3.0 * a * a - 1.0) / 6.0 * h * y2lo +
                                  (3.0 * b * b - 1.0) / 6.0 * h * y2hi);
    }
    // The second derivative varies linearly between the two break points' values.
    return a * y2lo + b * y2hi;
}
