/*
 * One-axis Kalman filter over position, velocity and acceleration with a constant-acceleration
 * transition. update restarts the state at the observation and returns false on the first call,
 * after a gap over 1 s or a jump over 5 m; otherwise it loads the given state, sets the step,
 * calls move then measure, and reports a NaN-free result.
 */
#include "posfilter.h"

#include <cmath>

namespace
{

const float kMaxGap = 1.0f;  // s
const float kMaxJump = 5.0f; // m

} // namespace

PosFilter::PosFilter() : u(), firstRun(true)
{
    resetP();
    Q[0] = 0.0001f;
    Q[1] = 0.0001f;
    Q[2] = 0.001f;
    // Transition for a 0.02 s step; setF overwrites the step terms on each update.
    const float cycle[3][3] = {{1.0f, 0.02f, 0.0002f}, {0.0f, 1.0f, 0.02f}, {0.0f, 0.0f, 1.0f}};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            F[i][j] = cycle[i][j];
        }
    }
    R = 0.02f;
}

void PosFilter::init_x(float x1)
{
    x[0] = x1;
    x[1] = 0.0f;
    x[2] = 0.0f;
    firstRun = false;
}

void PosFilter::resetP()
{
    // Position starts near the observation noise; velocity and acceleration start almost unknown.
    const float start[3][3] = {
        {0.02f, 0.0f, 0.0f}, {0.0f, 100000.0f, 0.0f}, {0.0f, 0.0f, 100000.0f}};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            P[i][j] = start[i][j];
        }
    }
}

void PosFilter::setF(float Ts)
{
    F[0][1] = Ts;
    F[1][2] = Ts;
    F[0][2] = Ts * Ts * 0.5f;
}

bool PosFilter::update(const float* state, float Ts, float observe)
{
    if (firstRun || Ts > kMaxGap || std::fabs(observe - state[0]) > kMaxJump)
    {
        init_x(observe);
        resetP();
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        x[i] = state[i];
    }
    setF(Ts);
    move(u);
    measure(observe);
    return !std::isnan(x[0]) && !std::isnan(x[1]) && !std::isnan(x[2]);
}
