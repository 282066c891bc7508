tesmar_add_bench(sexp_bench SOURCES sexp/sexp_bench.cpp DEPS sexpparser)
