# The gait planner's poses through the leg kinematics, on any parameters, time and poses.
tesmar_add_fuzzer(planner_ik_fuzz SOURCES skill/planner_ik_fuzz.cpp DEPS tesmar3d_agent fuzzcore)
# One cycle of the standing skills and some of the walk to a target on any joint angles, histories,
# torso pose, vision, forces, positions and walk targets.
tesmar_add_fuzzer(skill_cycle_fuzz SOURCES skill/skill_cycle_fuzz.cpp
                  DEPS tesmar3d_profile_all fuzzcore sexpparser)
