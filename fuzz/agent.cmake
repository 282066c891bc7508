# The agent's world model reading perception messages; it is made as the tests make it.
tesmar_add_fuzzer(worldmodel_fuzz
                  SOURCES agent/worldmodel_fuzz.cpp
                          ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d/support/worldmodelsetup.cpp
                  DEPS sexpparser tesmar3d_agent fuzzcore)
target_include_directories(worldmodel_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/tesmar3d/support)
