tesmar_add_fuzzer(rubysceneimporter_fuzz SOURCES rubysceneimporter/rubysceneimporter_fuzz.cpp
                  DEPS rubysceneimporter soccer fuzzcore)
