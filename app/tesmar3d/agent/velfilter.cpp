/*
 * Filters one coordinate and its rate as a two-element state, where F is the transition [1 Ts; 0
 * 1]. update restarts on the first call, on a gap over 1 s or on a jump over 5 m, and returns
 * false. Otherwise it seeds x from the caller's state, calls move and measure, and returns whether
 * x is free of NaN.
 */
#include "velfilter.h"

#include <cmath>

namespace
{

const float kMaxGap = 1.0f;  // s
const float kMaxJump = 5.0f; // m

} // namespace

VelFilter::VelFilter() : u(), firstRun(true)
{
    resetP();
    Q[0] = 0.0001f;
    Q[1] = 0.0001f;
    F[0][0] = 1.0f;
    F[0][1] = 0.02f;
    F[1][0] = 0.0f;
    F[1][1] = 1.0f;
    R = 0.02f;
}

void VelFilter::init_x(float x1)
{
    x[0] = x1;
    x[1] = 0.0f;
    firstRun = false;
}

void VelFilter::resetP()
{
    P[0][0] = 0.02f;
    P[0][1] = 0.0f;
    P[1][0] = 0.0f;
    P[1][1] = 100000.0f;
}

void VelFilter::setF(float Ts)
{
    F[0][1] = Ts;
}

bool VelFilter::update(const float* state, float Ts, float observe)
{
    if (firstRun || Ts > kMaxGap || std::fabs(observe - state[0]) > kMaxJump)
    {
        init_x(observe);
        resetP();
        return false;
    }
    x[0] = state[0];
    x[1] = state[1];
    setF(Ts);
    move(u);
    measure(observe);
    return !std::isnan(x[0]) && !std::isnan(x[1]);
}
