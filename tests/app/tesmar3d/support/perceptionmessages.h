#pragma once
// Perception messages as the server sends them, for every test that drives a world model: the
// first message of a match, a later one with vision, joints and a heard say message, and a start
// with the agent's own message coming back followed by a teammate's. Kickoff and Play run on a
// field 30 by 20 with a goal 2.1 wide and 0.8 high; the say messages come from player 3 at
// cycle 466, standing at (-4.5, -2.0) and seeing the ball at (1.0, 0.5), 30 degrees from its
// +y axis, with the roles 1 GK, 2 CF, 3 SFL.

namespace perception
{

const char* const kKickoff =
    "(time (now 31.52))(GS (unum 7) (team left) (t 0.00) (pm BeforeKickOff))"
    "(GYR (n torso) (rt 0.00 0.00 0.00))(ACC (n torso) (a 0.00 0.00 9.81))"
    "(HJ (n hj1) (ax 0.00))(HJ (n hj2) (ax 0.00))(HJ (n raj1) (ax -90.00))(HJ (n raj2) (ax 0.00))"
    "(HJ (n raj3) (ax 0.00))(HJ (n raj4) (ax 0.00))(HJ (n laj1) (ax -90.00))(HJ (n laj2) (ax 0.00))"
    "(HJ (n laj3) (ax 0.00))(HJ (n laj4) (ax 0.00))(HJ (n rlj1) (ax 0.00))(HJ (n rlj2) (ax 0.00))"
    "(HJ (n rlj3) (ax 0.00))(HJ (n rlj4) (ax 0.00))(HJ (n rlj5) (ax 0.00))(HJ (n rlj6) (ax 0.00))"
    "(HJ (n llj1) (ax 0.00))(HJ (n llj2) (ax 0.00))(HJ (n llj3) (ax 0.00))(HJ (n llj4) (ax 0.00))"
    "(HJ (n llj5) (ax 0.00))(HJ (n llj6) (ax 0.00))"
    "(FRP (n lf) (c 0.01 -0.02 -0.02) (f -0.33 1.05 23.12))"
    "(FRP (n rf) (c -0.01 -0.02 -0.02) (f 0.31 1.07 23.05))";

// After kKickoff.
const char* const kPlay =
    "(time (now 52.46))(GS (t 12.40) (pm PlayOn))(GYR (n torso) (rt 0.52 -1.31 2.07))"
    "(ACC (n torso) (a 0.12 0.35 9.79))(HJ (n hj1) (ax 0.00))(HJ (n hj2) (ax 0.00))"
    "(See (F1R (pol 10.01 53.13 -1.97)) (G1R (pol 6.09 -9.00 4.30)) (G2R (pol 6.75 -26.95 3.88)) "
    "(B (pol 2.26 -26.57 -7.71)) "
    "(P (team Tesmar3D) (id 9) (head (pol 3.61 33.69 2.81)) (rlowerarm (pol 3.46 32.95 -0.71)) "
    "(llowerarm (pol 3.76 34.37 -0.66)) (rfoot (pol 3.55 33.47 -5.22)) "
    "(lfoot (pol 3.69 33.91 -5.02))) "
    "(P (team Rivals) (id 4) (head (pol 5.39 -21.80 1.88)) (lfoot (pol 5.42 -21.11 -3.42))) "
    "(L (pol 6.32 -18.45 -3.11) (pol 10.01 53.13 -1.97)))"
    "(HJ (n raj1) (ax -85.40))(HJ (n raj2) (ax -12.30))(HJ (n raj3) (ax 80.00))"
    "(HJ (n raj4) (ax 60.00))(HJ (n laj1) (ax -84.90))(HJ (n laj2) (ax 12.10))"
    "(HJ (n laj3) (ax -80.00))(HJ (n laj4) (ax -60.00))(HJ (n rlj1) (ax 0.00))"
    "(HJ (n rlj2) (ax 1.20))(HJ (n rlj3) (ax 31.50))(HJ (n rlj4) (ax -58.70))"
    "(HJ (n rlj5) (ax 27.20))(HJ (n rlj6) (ax -1.20))(HJ (n llj1) (ax 0.00))"
    "(HJ (n llj2) (ax -1.10))(HJ (n llj3) (ax 25.30))(HJ (n llj4) (ax -50.10))"
    "(HJ (n llj5) (ax 24.80))(HJ (n llj6) (ax 1.10))"
    "(FRP (n lf) (c 0.02 -0.01 -0.02) (f 0.51 -0.22 18.70))"
    R"((hear 52.46 -163.50 D3<,A`e?ti\<TO/*****))";

const char* const kSelfAndTeammate =
    "(time (now 9.34))(GS (unum 2) (team right) (t 0.00) (pm BeforeKickOff))"
    "(GYR (n torso) (rt 0.00 0.00 0.00))(hear 9.34 self C2V*Bu1?kq1?N*******)"
    R"((hear 9.34 -35.21 D3X,A`e?ti\<TO/*****))";

} // namespace perception
