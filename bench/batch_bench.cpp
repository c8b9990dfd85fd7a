// The batch tool's throughput on a generated file of one million rows, read
// from memory and written to a sink, so the figure is the tool's own.
#include <benchmark/benchmark.h>

#include <istream>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/batch.h"
#include "cli/exitcodes.h"

namespace {

constexpr int kRows = 1'000'000;

// A realistic order list: pass-through columns, every unit, whole and
// fractional durations, a quoted field now and then, a bad row in a hundred.
std::string GenerateOrders()
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> year(1990, 2040);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> day(1, 28);
    std::uniform_int_distribution<int> amount(-50, 400);
    const char* const kUnits[] = {"days", "weeks", "months", "years", "Days", "WEEKS"};
    std::string csv = "order,customer,start,duration,unit\n";
    csv.reserve(static_cast<std::size_t>(kRows) * 48);
    char start[16];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(start, sizeof start, "%04d-%02d-%02d", year(random), month(random), day(random));
        csv += std::to_string(100000 + i);
        csv += i % 10 == 0 ? ",\"Smith, Jones & Co\"," : ",ACME Ltd,";
        csv += start;
        csv += ',';
        csv += i % 100 == 0 ? "soon" : std::to_string(amount(random));
        if (i % 3 == 0)
            csv += ".5";
        csv += ',';
        csv += kUnits[i % 6];
        csv += '\n';
    }
    return csv;
}

class MemoryInput : public std::streambuf {
public:
    explicit MemoryInput(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
};

class CountingSink : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    int_type overflow(int_type c) override
    {
        ++bytes;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
};

void BM_BatchMillionRows(benchmark::State& state)
{
    std::string orders = GenerateOrders();
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        MemoryInput input(orders);
        std::istream in(&input);
        CountingSink sink;
        std::ostream out(&sink);
        std::ostringstream err;
        if (cli::RunBatch(in, out, err, '.') != cli::kExitOk)
            state.SkipWithError(err.str().c_str());
        outputBytes = sink.bytes;
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
    state.counters["input_MB"] = static_cast<double>(orders.size()) / 1e6;
    state.counters["output_MB"] = static_cast<double>(outputBytes) / 1e6;
}
BENCHMARK(BM_BatchMillionRows)->Unit(benchmark::kMillisecond);

}  // namespace
