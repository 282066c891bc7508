tesmar_add_bench(zoro_bench SOURCES zoro/matrix_bench.cpp DEPS zoro)
