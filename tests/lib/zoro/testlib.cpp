// Exports one function under an unmangled name, returning 42, for the shared library tests to find
// and call.
extern "C" int zoro_testlib_answer() { return 42; }
