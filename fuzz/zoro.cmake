tesmar_add_fuzzer(path_fuzz SOURCES zoro/path_fuzz.cpp DEPS zoro)
