// "ombrel-cli job --data" against a script a user would write for the same merge.
//   taskset -c 0 build/bench/merge_bench
// The yardstick is bench/naive_merge.py: Python's csv module and string templates filling
// the job of one ticket for every record. Both run as whole processes on the same table and
// write the same bytes to a file through standard output; the bytes are compared before
// anything is timed, and a difference stops the benchmark.
//
// MergeAgainstScript/N: the two programs started in turn, each iteration one run of each;
// the iteration time is ombrel-cli's. Counters: the medians of both, in milliseconds, and
// ratio, ombrel-cli's median over the script's (target: 0.5 at most, at 100,000 and
// 1,000,000 records, the outputs on a memory file system: TMPDIR=/dev/shm puts the tables
// and the outputs there; without it they go to the temporary folder's disk).
// MergeMemory: ombrel-cli's peak memory (the kernel's maximum resident set) for 10,000 and
// 100,000 records, and growth_kb, what the ten times longer table adds, which stays near 0
// as the program holds one record at a time.
// OMBREL_CLI=PATH in the environment measures another build's ombrel-cli, for a before and
// after in the same conditions.
#include "file_difference.h"
#include "files/layout_file.h"
#include "model/demonstration_ticket.h"
#include "process_memory.h"
#include "program_run.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ombrel;
namespace fs = std::filesystem;

const fs::path& scratch()
{
    return bench::scratchFolder("ombrel-merge-bench");
}

// A guest ticket: names and seats in text rows, a running number, a code128 of the seat
// and a QR code of both. `counter` is the running number's text.
fs::path guestLayout(const std::string& file, const std::string& counter)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[0].msg = "${name}";
    layout.rows[1].msg = "Seat ${seat}";
    layout.rows[2].msg = counter;
    layout.rows[3].font = "code128";
    layout.rows[3].msg = "${seat}";
    layout.rows[4].font = "QR6";
    layout.rows[4].msg = "${name} ${seat}";
    const fs::path path = scratch() / file;
    bench::writeScratchFile(path, files::fileFromLayout(layout));
    return path;
}

fs::path table(std::int64_t records)
{
    const fs::path path = scratch() / ("guests-" + std::to_string(records) + ".csv");
    std::ofstream out(path, std::ios::binary);
    out << "\xEF\xBB\xBFname,seat\r\n";
    for (std::int64_t i = 0; i < records; ++i)
        out << "\"Guest " << i << ", Esq.\",R" << i % 40 << "\r\n";
    return path;
}

using Run = bench::ProgramRun;
using bench::runProgram;

constexpr int kFirstNumber = 100;

std::string cliProgram()
{
    const char* given = std::getenv("OMBREL_CLI");
    return given != nullptr && *given != '\0' ? given : OMBREL_CLI;
}

// The two programs of one merge, and whether they wrote the same bytes.
struct Contest
{
    std::vector<std::string> ombrel;
    std::vector<std::string> script;
    fs::path ombrel_output = scratch() / "ombrel.prn";
    fs::path script_output = scratch() / "script.prn";

    explicit Contest(std::int64_t records)
    {
        const fs::path data = table(records);
        ombrel = {cliProgram(), "job",
                  guestLayout("guests.layout", std::to_string(kFirstNumber) + "~").string(),
                  "--data", data.string()};
        const fs::path templateJob = scratch() / "template.prn";
        runProgram({cliProgram(), "job", guestLayout("template.layout", "${counter}").string()},
                   templateJob);
        script = {NAIVE_MERGE_PYTHON, NAIVE_MERGE_SCRIPT, templateJob.string(), data.string(),
                  std::to_string(kFirstNumber)};
    }

    // Empty when both wrote the same bytes; what differs otherwise.
    std::string difference()
    {
        if (!runProgram(ombrel, ombrel_output).ok)
            return "ombrel-cli job --data failed";
        if (!runProgram(script, script_output).ok)
            return "naive_merge.py failed";
        const std::optional<std::uintmax_t> at =
            bench::firstDifference(ombrel_output, script_output);
        if (!at)
            return {};
        return "the outputs differ from byte " + std::to_string(*at) + " (" +
               std::to_string(fs::file_size(ombrel_output)) + " and " +
               std::to_string(fs::file_size(script_output)) + " bytes)";
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void MergeAgainstScript(benchmark::State& state)
{
    Contest contest(state.range(0));
    if (const std::string difference = contest.difference(); !difference.empty()) {
        state.SkipWithError(difference.c_str());
        return;
    }
    std::vector<double> ombrel;
    std::vector<double> script;
    for (auto _ : state) {
        // Turn about, so that neither always runs on a cache the other warmed.
        const bool scriptFirst = ombrel.size() % 2 == 1;
        Run scriptRun;
        if (scriptFirst)
            scriptRun = runProgram(contest.script, contest.script_output);
        const Run ombrelRun = runProgram(contest.ombrel, contest.ombrel_output);
        if (!scriptFirst)
            scriptRun = runProgram(contest.script, contest.script_output);
        if (!ombrelRun.ok || !scriptRun.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        ombrel.push_back(ombrelRun.seconds);
        script.push_back(scriptRun.seconds);
        state.SetIterationTime(ombrelRun.seconds);
    }
    state.counters["ombrel_ms"] = median(ombrel) * 1e3;
    state.counters["script_ms"] = median(script) * 1e3;
    state.counters["ratio"] = median(ombrel) / median(script);
    state.counters["output_kb"] = static_cast<double>(fs::file_size(contest.ombrel_output) / 1024);
}
BENCHMARK(MergeAgainstScript)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void MergeMemory(benchmark::State& state)
{
    Contest small(10000);
    const std::vector<std::string> smallRun = small.ombrel;
    Contest large(100000);
    long smallPeak = 0;
    long largePeak = 0;
    for (auto _ : state) {
        const Run a = runProgram(smallRun, small.ombrel_output);
        const Run b = runProgram(large.ombrel, large.ombrel_output);
        if (!a.ok || !b.ok) {
            state.SkipWithError("ombrel-cli job --data failed");
            return;
        }
        smallPeak = a.peak_kb;
        largePeak = b.peak_kb;
    }
    state.counters["peak_10k_kb"] = static_cast<double>(smallPeak);
    state.counters["peak_100k_kb"] = static_cast<double>(largePeak);
    state.counters["growth_kb"] = static_cast<double>(largePeak - smallPeak);
    state.counters["bench_peak_kb"] = bench::statusKiB("VmHWM:");
}
BENCHMARK(MergeMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return ombrel::bench::runBenchmarksThenRemove(argc, argv, scratch());
}
