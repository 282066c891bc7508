tesmar_add_fuzzer(netframe_fuzz SOURCES simulationserver/netframe_fuzz.cpp DEPS rizivu fuzzcore)
