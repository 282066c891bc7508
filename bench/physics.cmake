tesmar_add_bench(physics_bench SOURCES physics/jointchain_bench.cpp DEPS rizivu)
