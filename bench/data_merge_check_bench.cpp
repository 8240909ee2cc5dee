// What the window's "Print with data…" costs to check a file against the layout once, as it
// does when the file or its choices change and when the window's typing pauses: every
// record read, merged and checked, nothing generated.
//
//     taskset -c 0 build/bench/data_merge_check_bench

#include "scratch_folder.h"

#include "editor/data_merge/data_merge_source.h"
#include "model/demonstration_ticket.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using ombrel::editor::DataMergeSource;

void CheckWholeFile(benchmark::State& state)
{
    const auto records = state.range(0);
    std::string data = "name,seat\n";
    for (std::int64_t i = 0; i < records; ++i)
        data += "Guest " + std::to_string(i) + "," + std::to_string(i % 400) + "\n";
    const auto path = ombrel::bench::scratchFolder("data_merge_check") / "guests.csv";
    ombrel::bench::writeScratchFile(path, data);

    ombrel::model::TicketLayout layout = ombrel::model::demonstrationTicketLayout();
    layout.rows[0].msg = "Guest ${name}";
    layout.rows[2].msg = "Seat ${seat}";
    const DataMergeSource source = DataMergeSource::open(QString::fromStdString(path.string()), {});
    for (auto _ : state) {
        const auto check = source.check(layout, {});
        if (check.records != records)
            state.SkipWithError("the check did not read every record");
        benchmark::DoNotOptimize(check);
    }
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(records),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CheckWholeFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
