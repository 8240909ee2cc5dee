// ombrel-cli as a script runs it: whole processes, started and waited for.
//   build/bench/cli_bench
// JobDemonstration: "ombrel-cli job" of the demonstration ticket, start to exit.
// MergeToFile/N: "ombrel-cli job --data" of an N-record table to a file, every value checked
// against the row it lands in (texts, a code128 and a QR row); peak_rss_kb is the program's
// peak memory, which stays the same whatever N, as each record's job is written before the
// next is made and the check of the whole file holds one record at a time too.
// JobNumberedAgainstRepeated/50000: "ombrel-cli job" of a numbered layout at 50,000 copies
// and of the same layout repeated, in turn; ratio, numbered over repeated (target 1.3).
// JobAgainstZint: "ombrel-cli job" of the demonstration ticket and Debian's zint writing one
// code 128 PNG, in turn; ratio, ombrel-cli over zint (target 1.5).
// Run pinned on a shared machine: taskset -c 0 build/bench/cli_bench
#include "files/layout_file.h"
#include "model/demonstration_ticket.h"
#include "program_run.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using namespace ombrel;
namespace fs = std::filesystem;

const fs::path& scratch()
{
    return bench::scratchFolder("ombrel-cli-bench");
}

fs::path demonstrationLayout()
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.rows[0].msg = "${name}";
    layout.rows[1].msg = "Seat ${seat}";
    layout.rows[2].msg = "No. 100~";
    layout.rows[3].font = "code128";
    layout.rows[3].msg = "${seat}";
    layout.rows[4].font = "QR6";
    layout.rows[4].msg = "${name} ${seat}";
    const fs::path path = scratch() / "demonstration.layout";
    bench::writeScratchFile(path, files::fileFromLayout(layout));
    return path;
}

fs::path table(std::int64_t records)
{
    const fs::path path = scratch() / ("guests-" + std::to_string(records) + ".csv");
    std::string bytes = "\xEF\xBB\xBFname,seat\r\n";
    for (std::int64_t i = 0; i < records; ++i)
        bytes += "\"Guest " + std::to_string(i) + ", Esq.\",R" + std::to_string(i % 40) + "\r\n";
    bench::writeScratchFile(path, bytes);
    return path;
}

// Runs the program to its end; its peak memory in kilobytes, or -1 when it failed.
long runProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void JobDemonstration(benchmark::State& state)
{
    const fs::path layout = scratch() / "plain.layout";
    bench::writeScratchFile(layout, files::fileFromLayout(model::demonstrationTicketLayout()));
    const std::string output = (scratch() / "job.prn").string();
    for (auto _ : state) {
        if (runProgram({OMBREL_CLI, "job", layout.string(), "-o", output}) < 0)
            state.SkipWithError("ombrel-cli job failed");
    }
}
BENCHMARK(JobDemonstration)->Unit(benchmark::kMillisecond)->MinTime(2);

void MergeToFile(benchmark::State& state)
{
    const fs::path layout = demonstrationLayout();
    const fs::path data = table(state.range(0));
    const std::string output = (scratch() / "merge.prn").string();
    long peak = 0;
    for (auto _ : state) {
        peak =
            runProgram({OMBREL_CLI, "job", layout.string(), "--data", data.string(), "-o", output});
        if (peak < 0)
            state.SkipWithError("ombrel-cli job --data failed");
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peak);
    state.counters["output_kb"] = static_cast<double>(fs::file_size(output) / 1024);
}
BENCHMARK(MergeToFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The seconds of one whole run, or a negative time when it failed.
double secondsOf(const std::vector<std::string>& command, const char* output)
{
    const bench::ProgramRun run = bench::runProgram(command, scratch() / output);
    return run.ok ? run.seconds : -1;
}

// Times `first` against `second`, the two whole runs in turn (and in alternating order, so
// that neither always meets a cache the other warmed), and reports the medians of both and
// their ratio, the first's over the second's. The iteration's time is the first's.
void timeInTurn(benchmark::State& state, const std::vector<std::string>& first,
                const std::vector<std::string>& second, const char* firstName,
                const char* secondName)
{
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    for (auto _ : state) {
        const bool secondFirst = firstTimes.size() % 2 == 1;
        double secondTime = secondFirst ? secondsOf(second, "second.out") : 0;
        const double firstTime = secondsOf(first, "first.out");
        if (!secondFirst)
            secondTime = secondsOf(second, "second.out");
        if (firstTime < 0 || secondTime < 0) {
            state.SkipWithError((std::string(firstName) + " or " + secondName + " failed").c_str());
            return;
        }
        firstTimes.push_back(firstTime);
        secondTimes.push_back(secondTime);
        state.SetIterationTime(firstTime);
    }
    state.counters[std::string(firstName) + "_ms"] = median(firstTimes) * 1e3;
    state.counters[std::string(secondName) + "_ms"] = median(secondTimes) * 1e3;
    state.counters["ratio"] = median(firstTimes) / median(secondTimes);
}

// "ombrel-cli job" of a numbered layout at 50,000 copies (a "~" counter, an increment, the
// ${serial} in a text and in a code 128) against the same layout without its numbers, in
// turn: target ratio 1.3 at most.
void JobNumberedAgainstRepeated(benchmark::State& state)
{
    model::TicketLayout repeated = model::demonstrationTicketLayout();
    model::TicketLayout numbered = repeated;
    numbered.rows[2].msg = "No. 100~";
    numbered.rows[5].msg = "500";
    numbered.rows[5].inc = "5";
    numbered.rows[1].msg = "Serial ${serial:6}";
    numbered.rows[3].font = "code128";
    numbered.rows[3].msg = "S${serial}";
    repeated.rows[3].font = "code128";
    repeated.rows[3].msg = "S1000";
    const fs::path numberedPath = scratch() / "numbered.layout";
    const fs::path repeatedPath = scratch() / "repeated.layout";
    bench::writeScratchFile(numberedPath, files::fileFromLayout(numbered));
    bench::writeScratchFile(repeatedPath, files::fileFromLayout(repeated));
    const std::string copies = std::to_string(state.range(0));
    const std::vector<std::string> numberedRun{OMBREL_CLI, "job", "--copies", copies,
                                               numberedPath.string()};
    const std::vector<std::string> repeatedRun{OMBREL_CLI, "job", "--copies", copies,
                                               repeatedPath.string()};
    timeInTurn(state, numberedRun, repeatedRun, "numbered", "repeated");
}
BENCHMARK(JobNumberedAgainstRepeated)
    ->Arg(50000)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// "ombrel-cli job" of the demonstration ticket against Debian's zint program writing one
// code 128 as a PNG file, in turn: target ratio 1.5 at most. Skipped without zint.
void JobAgainstZint(benchmark::State& state)
{
    const std::string zint = "/usr/bin/zint";
    if (!fs::exists(zint)) {
        state.SkipWithError("no /usr/bin/zint (Debian's package zint) to compare with");
        return;
    }
    const fs::path layout = scratch() / "plain.layout";
    bench::writeScratchFile(layout, files::fileFromLayout(model::demonstrationTicketLayout()));
    const std::vector<std::string> job{OMBREL_CLI, "job", layout.string(), "-o",
                                       (scratch() / "job.prn").string()};
    const std::vector<std::string> code{
        zint, "-b", "20", "-d", "S1000", "-o", (scratch() / "code.png").string()};
    timeInTurn(state, job, code, "job", "zint");
}
BENCHMARK(JobAgainstZint)->Iterations(201)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return ombrel::bench::runBenchmarksThenRemove(argc, argv, scratch());
}
