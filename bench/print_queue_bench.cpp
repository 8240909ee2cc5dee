// Hands a 10 MB print job to a CUPS queue, through the print-queue route's client (libcups,
// the job's pieces streamed) and, side by side, through `lp -o raw` with the same bytes in
// a file. Both talk to a scheduler of the benchmark's own on 127.0.0.1 (the tests'
// CupsFixture). The queue is stopped, so that what is timed is the hand-over until CUPS has
// the job, not the printing that would compete for the processor meanwhile; its jobs are
// cancelled after each benchmark. vs_lp is the route's time over lp's (run lp first).
#include "cups_fixture.h"

#include "printer/print_queue_client.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using ombrel::model::PrintJob;
using ombrel::model::SharedBytes;
using ombrel::printer::PrintQueueClient;
using ombrel::printer::PrintQueueReport;
using ombrel::printer::PrintQueueSettings;
using ombrel::printer::test_support::CupsFixture;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kJobBytes = 10u << 20;
constexpr int kCopies = 10;
constexpr int kIterations = 20;
const QString kQueue = QStringLiteral("bench");

// Ten copies of a ticket with a 1 MB graphic, the graphic held once and shared, as the
// generation pass makes them.
PrintJob graphicJob()
{
    std::string bytes(kJobBytes / kCopies - 64, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31);
    const SharedBytes graphic(std::move(bytes));
    PrintJob job;
    for (int copy = 0; copy < kCopies; ++copy) {
        job.appendText("<RC10,20><F2>Copy " + std::to_string(copy) + "<RC40,20><SP40,20>");
        job.appendGraphic(graphic);
        job.endTicket();
    }
    return job;
}

struct Bench
{
    CupsFixture cups;
    PrintJob job = graphicJob();
    QTemporaryDir dir;
    QString job_file;
    double lp_seconds = 0; // per job
};

Bench* bench = nullptr;

// Counts the bytes and clears the queue for the next benchmark.
void finish(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench->job.size()));
    state.counters["job_MiB"] = static_cast<double>(bench->job.size()) / (1 << 20);
    if (!bench->cups.cancelJobs(kQueue))
        state.SkipWithError(bench->cups.failure().toStdString().c_str());
}

void BM_HandOverThroughLp(benchmark::State& state)
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    const QStringList arguments{QStringLiteral("-h"), bench->cups.server(),
                                QStringLiteral("-d"), kQueue,
                                QStringLiteral("-o"), QStringLiteral("raw"),
                                QStringLiteral("-t"), QStringLiteral("Ombrel ticket"),
                                bench->job_file};
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        QProcess run;
        run.start(lp, arguments);
        if (!run.waitForFinished(60000) || run.exitCode() != 0) {
            state.SkipWithError("lp failed");
            return;
        }
    }
    bench->lp_seconds = std::chrono::duration<double>(Clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    finish(state);
}

void BM_HandOverThroughRoute(benchmark::State& state)
{
    PrintQueueSettings settings;
    settings.queue = kQueue;
    settings.server = bench->cups.server();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        const PrintQueueReport report = PrintQueueClient(settings).send(bench->job);
        if (!report.jobCreated() || report.bytes_sent != static_cast<qint64>(bench->job.size())) {
            state.SkipWithError(report.message.toStdString().c_str());
            return;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    if (bench->lp_seconds > 0)
        state.counters["vs_lp"] = seconds / bench->lp_seconds;
    finish(state);
}

BENCHMARK(BM_HandOverThroughLp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);
BENCHMARK(BM_HandOverThroughRoute)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Bench setup;
    bench = &setup;
    // The queue's printer port is closed; the queue is stopped and never tries it.
    if (!setup.cups.start() || !setup.cups.addQueue(kQueue, 9) || !setup.cups.stopQueue(kQueue)) {
        std::fprintf(stderr, "the benchmark's scheduler is not ready: %s\n",
                     qPrintable(setup.cups.failure()));
        return 1;
    }
    setup.job_file = setup.dir.filePath(QStringLiteral("job.bin"));
    QFile file(setup.job_file);
    const std::string bytes = setup.job.flatten();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(setup.job_file));
        return 1;
    }
    file.close();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench = nullptr;
    return 0;
}
