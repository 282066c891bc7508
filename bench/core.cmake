tesmar_add_bench(core_bench SOURCES core/core_bench.cpp DEPS dazozoziz tesmar_ruby_bench_main)
