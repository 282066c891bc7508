tesmar_add_fuzzer(core_fuzz SOURCES dazozoziz/core_fuzz.cpp DEPS dazozoziz fuzzcore)
