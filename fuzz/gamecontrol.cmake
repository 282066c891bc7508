tesmar_add_fuzzer(gamecontrol_fuzz SOURCES gamecontrol/gamecontrol_fuzz.cpp DEPS rizivu sexpparser simagent fuzzcore)
