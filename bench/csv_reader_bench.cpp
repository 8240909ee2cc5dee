// Reading the columns of a CSV file, as a merge does before its first record.
//   build/bench/csv_reader_bench
// HeaderColumns/N: the header line of N columns ("column1,column2,..."), read and checked
// for repeated names; the time grows with N, not with its square.
#include "csv/csv_reader.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

using namespace ombrel;

std::string header(std::int64_t columns)
{
    std::string line;
    for (std::int64_t i = 1; i <= columns; ++i) {
        line += "column" + std::to_string(i);
        line += i == columns ? '\n' : ',';
    }
    return line;
}

void HeaderColumns(benchmark::State& state)
{
    const std::string text = header(state.range(0));
    for (auto _ : state) {
        std::istringstream in(text);
        const csv::CsvReader reader(in);
        if (static_cast<std::int64_t>(reader.columns().size()) != state.range(0))
            state.SkipWithError("the columns were not all read");
    }
    state.counters["file_mb"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(HeaderColumns)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
