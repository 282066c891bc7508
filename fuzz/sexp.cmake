tesmar_add_fuzzer(sexp_fuzz SOURCES sexp/sexp_fuzz.cpp DEPS sexp sexpparser)
