tesmar_add_fuzzer(sceneserver_prune_fuzz SOURCES sceneserver/prune_fuzz.cpp DEPS rizivu fuzzcore)
