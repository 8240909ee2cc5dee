// ombrel-cli as a script runs it: whole processes, started and waited for.
//   build/bench/cli_bench
// JobDemonstration: "ombrel-cli job" of the demonstration ticket, start to exit.
// MergeToFile/N: "ombrel-cli job --data" of an N-record table to a file, every value checked
// against the row it lands in (texts, a code128 and a QR row); peak_rss_kb is the program's
// peak memory, which stays the same whatever N, as each record's job is written before the
// next is made and the check of the whole file holds one record at a time too.
#include "files/layout_file.h"
#include "model/demonstration_ticket.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char** argv)
{
    return ombrel::bench::runBenchmarksThenRemove(argc, argv, scratch());
}
