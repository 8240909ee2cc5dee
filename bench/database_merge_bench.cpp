// "ombrel-cli job --data URL --query SQL" from PostgreSQL and from SQLite against the same
// records from a CSV file.
//   taskset -c 0 build/bench/database_merge_bench
// A PostgreSQL server of the benchmark's own (tests/support/postgres_server.h: a new cluster
// in a temporary folder, on a Unix socket and 127.0.0.1) and a SQLite file hold the table the
// CSV file holds; the three jobs are compared byte for byte before anything is timed, and a
// difference stops the benchmark.
//
// DatabaseMerge/SOURCE/100000: the median time of a whole run, in milliseconds, for the
// source (0 CSV, 1 SQLite, 2 PostgreSQL); counter csv_ratio, its median over CSV's.
// DatabaseMergeMemory/SOURCE: the run's peak memory (the kernel's maximum resident set) at
// 100,000 and 1,000,000 rows, and growth_kb, what the ten times longer result adds, which
// stays near 0 as the rows stream one at a time.
#include "file_difference.h"
#include "files/layout_file.h"
#include "model/demonstration_ticket.h"
#include "postgres_server.h"
#include "process_memory.h"
#include "program_run.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ombrel;
namespace fs = std::filesystem;
using bench::runProgram;

const char* const kQuery = "SELECT name, seat FROM guests WHERE id < %N% ORDER BY id";

const fs::path& scratch()
{
    return bench::scratchFolder("ombrel-database-merge-bench");
}

std::string cliProgram()
{
    const char* given = std::getenv("OMBREL_CLI");
    return given != nullptr && *given != '\0' ? given : OMBREL_CLI;
}

std::string query(std::int64_t rows)
{
    std::string text = kQuery;
    text.replace(text.find("%N%"), 3, std::to_string(rows));
    return text;
}

// The guests' table in all three sources, made once, at the largest size.
struct Sources
{
    static constexpr std::int64_t kRows = 1000000;
    test_support::PostgresServer server;
    std::string problem;
    fs::path layout = scratch() / "guests.layout";
    std::string sqlite = "sqlite:" + (scratch() / "guests.db").string();

    Sources()
    {
        model::TicketLayout ticket = model::demonstrationTicketLayout();
        ticket.rows[0].msg = "${name}";
        ticket.rows[1].msg = "Seat ${seat}";
        ticket.rows[2].msg = "100~";
        ticket.rows[3].font = "code128";
        ticket.rows[3].msg = "${seat}";
        ticket.rows[4].font = "QR6";
        ticket.rows[4].msg = "${name} ${seat}";
        bench::writeScratchFile(layout, files::fileFromLayout(ticket));
        const std::string table =
            "CREATE TABLE guests (id BIGINT PRIMARY KEY, name TEXT, seat TEXT);";
        if (!server.running()) {
            problem = "no PostgreSQL server: " + server.problem();
            return;
        }
        problem = server.execute(table +
                                 "INSERT INTO guests SELECT i, 'Guest ' || i || ', Esq.', "
                                 "'R' || (i % 40) FROM generate_series(0, " +
                                 std::to_string(kRows - 1) + ") i");
        sqlite3* db = nullptr;
        sqlite3_open((scratch() / "guests.db").c_str(), &db);
        const std::string fill =
            table + "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kRows - 1) +
            ") INSERT INTO guests SELECT i, 'Guest ' || i || ', Esq.', 'R' || (i % 40) FROM n";
        if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            problem += sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    fs::path csv(std::int64_t rows) const
    {
        const fs::path path = scratch() / ("guests-" + std::to_string(rows) + ".csv");
        if (fs::exists(path))
            return path;
        std::ofstream out(path, std::ios::binary);
        out << "name,seat\r\n";
        for (std::int64_t i = 0; i < rows; ++i)
            out << "\"Guest " << i << ", Esq.\",R" << i % 40 << "\r\n";
        return path;
    }

    // The command line of a run of `rows` records from source 0 (CSV), 1 (SQLite) or 2
    // (PostgreSQL).
    std::vector<std::string> run(int source, std::int64_t rows) const
    {
        std::vector<std::string> arguments{cliProgram(), "job", layout.string()};
        if (source == 0)
            arguments.insert(arguments.end(), {"--data", csv(rows).string()});
        else
            arguments.insert(arguments.end(), {"--data", source == 1 ? sqlite : server.socketUrl(),
                                               "--query", query(rows)});
        return arguments;
    }
};

Sources& sources()
{
    static Sources made;
    return made;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::map<std::int64_t, double> csv_medians;

void DatabaseMerge(benchmark::State& state)
{
    Sources& from = sources();
    if (!from.problem.empty()) {
        state.SkipWithError(from.problem.c_str());
        return;
    }
    const int source = static_cast<int>(state.range(0));
    const std::int64_t rows = state.range(1);
    const fs::path output = scratch() / ("job-" + std::to_string(source) + ".prn");
    const fs::path csvOutput = scratch() / "job-csv.prn";
    if (!runProgram(from.run(source, rows), output).ok ||
        !runProgram(from.run(0, rows), csvOutput).ok) {
        state.SkipWithError("ombrel-cli job failed");
        return;
    }
    if (bench::firstDifference(output, csvOutput)) {
        state.SkipWithError("the job differs from the CSV file's");
        return;
    }
    std::vector<double> seconds;
    for (auto _ : state) {
        const bench::ProgramRun run = runProgram(from.run(source, rows), output);
        if (!run.ok) {
            state.SkipWithError("ombrel-cli job failed");
            return;
        }
        seconds.push_back(run.seconds);
        state.SetIterationTime(run.seconds);
    }
    state.counters["median_ms"] = median(seconds) * 1e3;
    if (source == 0)
        csv_medians[rows] = median(seconds);
    else if (csv_medians.count(rows))
        state.counters["csv_ratio"] = median(seconds) / csv_medians[rows];
}
BENCHMARK(DatabaseMerge)
    ->ArgsProduct({{0, 1, 2}, {100000}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void DatabaseMergeMemory(benchmark::State& state)
{
    Sources& from = sources();
    if (!from.problem.empty()) {
        state.SkipWithError(from.problem.c_str());
        return;
    }
    const int source = static_cast<int>(state.range(0));
    const fs::path output = scratch() / "memory.prn";
    long small = 0;
    long large = 0;
    for (auto _ : state) {
        const bench::ProgramRun a = runProgram(from.run(source, 100000), output);
        const bench::ProgramRun b = runProgram(from.run(source, Sources::kRows), output);
        if (!a.ok || !b.ok) {
            state.SkipWithError("ombrel-cli job failed");
            return;
        }
        small = a.peak_kb;
        large = b.peak_kb;
    }
    state.counters["peak_100k_kb"] = static_cast<double>(small);
    state.counters["peak_1m_kb"] = static_cast<double>(large);
    state.counters["growth_kb"] = static_cast<double>(large - small);
    state.counters["bench_peak_kb"] = bench::statusKiB("VmHWM:");
}
BENCHMARK(DatabaseMergeMemory)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return ombrel::bench::runBenchmarksThenRemove(argc, argv, scratch());
}
