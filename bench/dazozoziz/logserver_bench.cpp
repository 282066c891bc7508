// Cost of one typical log line through the log's buffer, with the 1024-byte put area the class
// object gives and without one (every character forwarded on its own).
#include <dazozoziz/logserverstreambuf.h>

#include <benchmark/benchmark.h>

#include <iostream>
#include <ostream>
#include <streambuf>

namespace
{

// A target that only counts what reaches it.
class CountingBuffer : public std::streambuf
{
public:
    std::streamsize bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize length) override
    {
        bytes += length;
        return length;
    }
    int_type overflow(int_type c) override
    {
        ++bytes;
        return c;
    }
};

void LogLines(benchmark::State& state)
{
    CountingBuffer counter;
    std::ostream target(&counter);
    dazozoziz::LogServerStreamBuf buffer(static_cast<unsigned int>(state.range(0)));
    buffer.AddStream(&target, 6);
    buffer.AddStream(&std::cerr, 8); // registered but not matched, as on the console
    std::ostream log(&buffer);
    int cycle = 0;
    for (auto _ : state)
    {
        buffer.SetCurrentPriority(2);
        log << "(TrainControl) cycle " << ++cycle << " took " << 0.02 << " s\n";
    }
    // The buffer would delete a target still registered.
    buffer.RemoveStream(&target);
    benchmark::DoNotOptimize(counter.bytes);
    state.SetBytesProcessed(counter.bytes);
}
BENCHMARK(LogLines)->Arg(1024)->Arg(0);

} // namespace
