# The gait planner's poses through the leg kinematics, on any parameters, time and poses.
tesmar_add_fuzzer(planner_ik_fuzz SOURCES skill/planner_ik_fuzz.cpp DEPS tesmar3d_agent fuzzcore)
