// Benchmark main for binaries that start the embedded interpreter: the interpreter must learn the
// stack base from the outermost frame, before anything else runs.
#include <benchmark/benchmark.h>
#include <ruby.h>

int main(int argc, char** argv)
{
    RUBY_INIT_STACK;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
