// Generation pass over the demonstration ticket.
//   build/bench/generation_pass_bench [--default_allocator]
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "model/memory_reuse.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ombrel;

model::TicketLayout demonstrationTicket(std::int64_t copies)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.copies = std::to_string(copies);
    return layout;
}

void DemonstrationTicket(benchmark::State& state)
{
    const auto layout = demonstrationTicket(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto result = generator::runGenerationPass(layout);
        bytes = result.print_info.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["job_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(DemonstrationTicket)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same ticket with a graphic in row 12: the job must not grow in cost with the
// graphic's size, since every copy shares its bytes.
void DemonstrationTicketWithGraphic(benchmark::State& state)
{
    auto layout = demonstrationTicket(100);
    layout.rows[12].font = "BMP";
    const auto size = static_cast<std::size_t>(state.range(0));
    layout.graphics[12] =
        model::SharedBytes("<bmp><G" + std::to_string(size) + ">" + std::string(size, '\r'));
    for (auto _ : state) {
        auto result = generator::runGenerationPass(layout);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(DemonstrationTicketWithGraphic)
    ->Arg(1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMicrosecond);

} // namespace

// The editor keeps freed memory for reuse (see model::keepFreedMemoryForReuse); so does
// this benchmark, to measure what the editor gets. --default_allocator measures without.
int main(int argc, char** argv)
{
    bool defaultAllocator = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--default_allocator") {
            defaultAllocator = true;
            argv[i] = argv[--argc];
            break;
        }
    }
    if (!defaultAllocator)
        ombrel::model::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
