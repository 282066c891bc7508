# The agent's world model reading perception messages: the tests' canned messages and their
# synthetic match, on a model made as the tests make it.
set(worldmodel_support ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d/support)
tesmar_add_bench(worldmodel_bench
                 SOURCES agent/worldmodel_bench.cpp ${worldmodel_support}/syntheticworld.cpp
                         ${worldmodel_support}/worldmodelsetup.cpp
                 DEPS sexpparser tesmar3d_agent tesmar_ruby_bench_main tesmar_allocation_counter)
target_include_directories(worldmodel_bench PRIVATE ${worldmodel_support})

tesmar_add_bench(agent_bench SOURCES agent/oppmodel_bench.cpp agent/midgameagent.cpp
                 DEPS tesmar3d_profile_all sexpparser tesmar_ruby_bench_main tesmar_allocation_counter)

# One call of each role tactic, with the blocks it allocates.
tesmar_add_bench(tactic_bench SOURCES agent/tactic_bench.cpp agent/midgameagent.cpp
                 DEPS tesmar3d_profile_all sexpparser tesmar_ruby_bench_main tesmar_allocation_counter)

tesmar_add_bench(behavior_bench SOURCES agent/behavior_bench.cpp agent/playmessage.cpp
                 DEPS tesmar3d_profile_all sexpparser tesmar_ruby_bench_main tesmar_allocation_counter)

# The agent after the program's own start-up in a folder made from the data: the think cycle with
# its live heap, and the program tesmar3d-all up to its first reply to the stand-in server.
set(agent_support ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d/support)
tesmar_add_bench(cycle_bench
                 SOURCES agent/cycle_bench.cpp agent/playmessage.cpp ${agent_support}/agentdir.cpp
                         ${agent_support}/fakeserver.cpp
                 DEPS tesmar3d_profile_all tesmar_ruby_bench_main tesmar_allocation_counter)
target_include_directories(cycle_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d)
target_compile_definitions(cycle_bench PRIVATE TESMAR_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                           TESMAR3D_PROGRAM="$<TARGET_FILE:tesmar3d-all>")
add_dependencies(cycle_bench tesmar3d-all)
