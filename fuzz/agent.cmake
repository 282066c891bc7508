# The agent's world model reading perception messages.
tesmar_add_fuzzer(worldmodel_fuzz SOURCES agent/worldmodel_fuzz.cpp
                  DEPS sexpparser tesmar3d_agent fuzzcore)
