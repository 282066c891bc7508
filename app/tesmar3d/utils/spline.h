#pragma once
// Spline: a cubic interpolating spline through break points (x, y) with given first derivatives
// at both ends, a plain value class. Use: SetBreakPoints, then General, then any number of
// GetYGivenX. The arrays are indexed 1..m_n, as the classic routines are written; index 0 holds
// no value.
#include <vector>

class Spline
{
public:
    Spline();
    // x: n strictly increasing abscissae, y: n values; both end derivatives 0.
    Spline(const float* x, const float* y, int n);

    // End derivatives above 0.99e30 select the natural end (second derivative 0) instead.
    void SetBreakPoints(const float* x, const float* y, int n, float yp1, float ypn);
    // Computes the second derivatives; false when one is not finite or there are fewer than two
    // break points.
    bool General();
    // der 0: value, 1: first, 2: second derivative at x; x outside the break points follows the
    // end interval's cubic. A negative der prints a message on standard output and gives 0, der
    // above 2 gives 0; fewer than two break points give 0.
    float GetYGivenX(float x, int der) const;

private:
    // The interval [klo, khi] that holds x, by bisection.
    void Bracket(float x, int& klo, int& khi) const;

    std::vector<float> m_x;  // break point abscissae, [1..m_n]
    std::vector<float> m_y;  // break point values, [1..m_n]
    std::vector<float> m_y2; // second derivatives, [1..m_n]; 0 until General
    float m_yp1;             // first derivative at the first break point
    float m_ypn;             // first derivative at the last break point
    int m_n;                 // number of break points
};
