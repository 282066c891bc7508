# The agent's world model reading perception messages; it is made as the tests make it.
tesmar_add_fuzzer(worldmodel_fuzz
                  SOURCES agent/worldmodel_fuzz.cpp
                          ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d/support/worldmodelsetup.cpp
                  DEPS sexpparser tesmar3d_agent fuzzcore)
target_include_directories(worldmodel_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d/support)
# The whole decision cycle after the program's own start-up, in a folder made from the data.
tesmar_add_fuzzer(agent_cycle_fuzz
                  SOURCES agent/agent_cycle_fuzz.cpp
                          ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d/support/agentdir.cpp
                  DEPS tesmar3d_profile_all fuzzcore)
target_include_directories(agent_cycle_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d)
target_compile_definitions(agent_cycle_fuzz PRIVATE TESMAR_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
