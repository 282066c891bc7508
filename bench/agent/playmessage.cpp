/*
 * Builds one perception string for a match time. It always starts with the time and game state,
 * with game time 30 s behind match time. When full, it adds fixed gyro, accelerometer, joint and
 * foot-force readings. It then adds vision and a heard message on the cycles the rhythm picks.
 */
#include "playmessage.h"

#include <cstdio>

namespace playmessage
{

std::string PlayMessage(double seconds, bool full, const Rhythm& rhythm)
{
    // snprintf truncates output that would exceed 96 bytes instead of writing past the buffer.
    char time[96];
    std::snprintf(time, sizeof time,
                  "(time (now %.2f))(GS (unum 5) (team left) (t %.2f) (pm PlayOn))", seconds,
                  seconds - 30.0);
    std::string message = time;
    if (!full)
    {
        return message;
    }
    message += "(GYR (n torso) (rt 0.52 -1.31 2.07))(ACC (n torso) (a 0.12 0.35 9.79))"
               "(HJ (n hj1) (ax 0.00))(HJ (n hj2) (ax 0.00))"
               "(HJ (n raj1) (ax -85.40))(HJ (n raj2) (ax -12.30))(HJ (n raj3) (ax 80.00))"
               "(HJ (n raj4) (ax 60.00))(HJ (n laj1) (ax -84.90))(HJ (n laj2) (ax 12.10))"
               "(HJ (n laj3) (ax -80.00))(HJ (n laj4) (ax -60.00))(HJ (n rlj1) (ax 0.00))"
               "(HJ (n rlj2) (ax 1.20))(HJ (n rlj3) (ax 31.50))(HJ (n rlj4) (ax -58.70))"
               "(HJ (n rlj5) (ax 27.20))(HJ (n rlj6) (ax -1.20))(HJ (n llj1) (ax 0.00))"
               "(HJ (n llj2) (ax -1.10))(HJ (n llj3) (ax 25.30))(HJ (n llj4) (ax -50.10))"
               "(HJ (n llj5) (ax 24.80))(HJ (n llj6) (ax 1.10))"
               "(FRP (n lf) (c 0.02 -0.01 -0.02) (f 0.51 -0.22 18.70))"
               "(FRP (n rf) (c -0.01 -0.02 -0.02) (f 0.31 1.07 23.05))";
    // Rounding keeps float error from dropping a cycle: 30.04 / 0.02 may come out just under 1502,
    // and adding 0.5 still yields 1502.
    const long cycle = static_cast<long>(seconds / 0.02 + 0.5);
    // seeEvery is not checked, so it must not be 0. With {2, 5}, cycle 1500 gets both vision and
    // hearing, 1502 only vision, and 1505 only hearing.
    if (cycle % rhythm.seeEvery == 0)
    {
        message += "(See (F1R (pol 10.01 53.13 -1.97)) (G1R (pol 6.09 -9.00 4.30)) "
                   "(G2R (pol 6.75 -26.95 3.88)) (B (pol 2.26 -26.57 -7.71)) "
                   "(P (team Tesmar3D) (id 9) (head (pol 3.61 33.69 2.81))) "
                   "(P (team Rivals) (id 4) (head (pol 5.39 -21.80 1.88))))";
    }
    if (rhythm.hearEvery != 0 && cycle % rhythm.hearEvery == 0)
    {
        char hear[96];
        // The heard text is used as it stands; only its time changes.
        std::snprintf(hear, sizeof hear, "(hear %.2f -163.50 D3<,A`e?ti\\<TO/*****)", seconds);
        message += hear;
    }
    return message;
}

} // namespace playmessage
