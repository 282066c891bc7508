# The agent's world model reading perception messages; the messages are the tests' canned ones.
tesmar_add_bench(worldmodel_bench SOURCES agent/worldmodel_bench.cpp
                 DEPS sexpparser tesmar3d_agent tesmar_ruby_bench_main)
target_include_directories(worldmodel_bench
  PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d/support)

tesmar_add_bench(agent_bench SOURCES agent/oppmodel_bench.cpp
                 DEPS tesmar3d_profile_all sexpparser tesmar_ruby_bench_main)
tesmar_add_bench(behavior_bench SOURCES agent/behavior_bench.cpp
                 DEPS tesmar3d_profile_all sexpparser tesmar_ruby_bench_main)
