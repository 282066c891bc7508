tesmar_add_bench(rubysceneimporter_bench SOURCES rubysceneimporter/import_bench.cpp
                 DEPS rubysceneimporter tesmar_ruby_bench_main)
