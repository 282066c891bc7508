tesmar_add_bench(skill_bench SOURCES skill/gait_bench.cpp
                 DEPS tesmar3d_agent tesmar_ruby_bench_main tesmar_allocation_counter)
tesmar_add_bench(skill_cycle_bench SOURCES skill/skill_cycle_bench.cpp
                 DEPS tesmar3d_profile_all sexpparser tesmar_ruby_bench_main)
