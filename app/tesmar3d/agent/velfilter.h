#pragma once
// A player's filter on one field axis: position (m) and velocity (m/s).
#include <tesmar3d/agent/kalmanfilter1d.h>

class VelFilter : public KalmanFilter1D<float, 2u>
{
public:
    VelFilter();

    // x = (x1, 0), and the filter counts as started.
    void init_x(float x1);
    // P back to its starting value.
    void resetP();
    // The transition over Ts seconds.
    void setF(float Ts);
    // One step from the object's own state (position, velocity) towards the observed position:
    // true with the new state in x; false when the filter restarted at the observation (first
    // step, a gap over 1 s, a jump over 5 m) or its result is not a number.
    bool update(const float* state, float Ts, float observe);

    float u[2]; // input, zero
    bool firstRun;
};
