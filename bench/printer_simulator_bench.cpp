// The simulated printer: reading and drawing the demonstration ticket at both resolutions,
// reading and drawing megabytes of random bytes,
// writing its PNG file, a 10,000-copy job received over loopback and drawn ticket by
// ticket, with throughput and the process's peak resident memory, and 10,000 copies of the
// demonstration ticket printed to files as `ombrel-printer --render JOB --out DIR` prints them
// (tickets a second, whether the 2,000 a second target is met, and the size of a ticket's PNG),
// also with numbered rows that change from ticket to ticket, and numbered tickets (a counter,
// a ${serial} in a text and in a code 128) against repeated ones in turn, with the target of
// 5,000 numbered tickets a second.
//
//     taskset -c 0 build/bench/printer_simulator_bench
//
// The files go to $OMBREL_BENCH_DIR when it is set (a memory file system such as /dev/shm
// measures the printer rather than the disk's flushes), else to a temporary folder.
#include "files/graphic_import.h"
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "simulator/ticket_files.h"
#include "simulator/ticket_printer.h"
#include "simulator/ticket_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "process_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ombrel::bench::resetPeakMemory;
using ombrel::bench::statusKiB;

using namespace ombrel;

constexpr int kCopies = 10000;

std::string demonstrationJob()
{
    return generator::runGenerationPass(model::demonstrationTicketLayout()).print_info.flatten();
}

void BM_ReadAndDrawDemonstrationTicket(benchmark::State& state)
{
    simulator::PrinterSettings settings;
    settings.dpi = static_cast<int>(state.range(0));
    const std::string job = demonstrationJob();
    std::size_t tickets = 0;
    simulator::TicketPrinter printer(settings, [&](simulator::RenderedTicket&&) { ++tickets; });
    for (auto _ : state) {
        printer.feed(job);
        printer.finish();
    }
    if (tickets != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a ticket went missing");
}
BENCHMARK(BM_ReadAndDrawDemonstrationTicket)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

// Damaged bytes (the same pseudo-random megabytes each run): their texts run off the ticket
// and draw little, so the time should follow what is drawn rather than the bytes' length.
void BM_ReadAndDrawRandomBytes(benchmark::State& state)
{
    std::string job(static_cast<std::size_t>(state.range(0)) << 20, '\0');
    std::uint32_t seed = 12345;
    for (char& byte : job) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    std::size_t tickets = 0;
    simulator::TicketPrinter printer(simulator::PrinterSettings{},
                                     [&](simulator::RenderedTicket&&) { ++tickets; });
    for (auto _ : state) {
        printer.feed(job);
        printer.finish();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(job.size()));
    state.counters["tickets"] = static_cast<double>(tickets);
}
BENCHMARK(BM_ReadAndDrawRandomBytes)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_WriteTicketPng(benchmark::State& state)
{
    simulator::PrinterSettings settings;
    settings.dpi = static_cast<int>(state.range(0));
    const simulator::RenderedTicket ticket = simulator::printJob(demonstrationJob(), settings)[0];
    QTemporaryDir dir;
    simulator::TicketFiles files{QDir(dir.path())};
    QString error;
    files.prepare(error);
    for (auto _ : state) {
        // A copy of its own each time, or the files would write the last PNG's bytes again.
        simulator::RenderedTicket fresh = ticket;
        fresh.image = ticket.image.copy();
        if (!files.write(fresh, error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_WriteTicketPng)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

// What `ombrel-printer --render` does with a job of 10,000 copies: read, draw and write each
// ticket as its own PNG file, and put them all on the disk at the end. tickets_per_s counts
// the process's CPU time, tickets_per_wall_s the time on the clock (the disk's flush
// included); target_met is 1 when the latter reaches `target` tickets a second (none for a
// target of 0).
void renderToFiles(benchmark::State& state, const std::string& job, double target)
{
    const QString base = qEnvironmentVariable("OMBREL_BENCH_DIR");
    std::int64_t tickets = 0;
    qint64 png_bytes = 0;
    std::chrono::steady_clock::duration wall{};
    for (auto _ : state) {
        state.PauseTiming();
        // Made and removed while the clock stands: removing 10,000 files from a disk takes
        // longer than writing them.
        auto dir = std::make_unique<QTemporaryDir>(
            base.isEmpty() ? QDir::tempPath() + QStringLiteral("/printer-bench-XXXXXX")
                           : base + QStringLiteral("/printer-bench-XXXXXX"));
        simulator::TicketFiles files{QDir(dir->path()), simulator::TicketFiles::Sync::Together};
        QString error;
        if (!dir->isValid() || !files.prepare(error)) {
            state.SkipWithError("no folder for the tickets");
            break;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        simulator::TicketPrinter printer(simulator::PrinterSettings{},
                                         [&](simulator::RenderedTicket&& ticket) {
                                             if (!files.write(ticket, error))
                                                 state.SkipWithError(qPrintable(error));
                                             ++tickets;
                                         });
        printer.feed(job);
        printer.finish();
        if (!files.sync(error))
            state.SkipWithError(qPrintable(error));
        wall += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        png_bytes =
            QFileInfo(QDir(dir->path()).filePath(QStringLiteral("ticket-000001.png"))).size();
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["tickets_per_s"] =
        benchmark::Counter(static_cast<double>(tickets), benchmark::Counter::kIsRate);
    state.counters["png_bytes"] = static_cast<double>(png_bytes);
    const double per_wall_second =
        static_cast<double>(tickets) / std::max(1e-9, std::chrono::duration<double>(wall).count());
    state.counters["tickets_per_wall_s"] = per_wall_second;
    if (target > 0)
        state.counters["target_met"] = per_wall_second >= target ? 1 : 0;
}

// The demonstration ticket, 10,000 copies, every one the same: at least 2,000 tickets a
// second, each PNG under 10 KB.
void BM_RenderDemonstrationToFiles(benchmark::State& state)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.copies = std::to_string(kCopies);
    renderToFiles(state, generator::runGenerationPass(layout, {}).print_info.flatten(), 2000);
}
BENCHMARK(BM_RenderDemonstrationToFiles)->Unit(benchmark::kSecond)->Iterations(1);

// The demonstration ticket at 10,000 copies with a code 128 numbered from 100000 in row 13.
model::TicketLayout numberedCode128Tickets()
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.copies = std::to_string(kCopies);
    layout.rows[12].font = "code128";
    layout.rows[12].msg = "100000~";
    layout.rows[12].row = 560;
    layout.rows[12].column = 700;
    layout.rows[12].height = "8";
    layout.rows[12].width = "2";
    return layout;
}

// The same with a numbered code 128 and a numbered text: two drawings change from ticket to
// ticket, the rest stay. No target of its own; it shows what drawing a ticket's changes costs.
void BM_RenderNumberedTicketsToFiles(benchmark::State& state)
{
    model::TicketLayout layout = numberedCode128Tickets();
    layout.rows[13].font = "F3";
    layout.rows[13].msg = "No. 1~";
    layout.rows[13].row = 500;
    layout.rows[13].column = 700;
    renderToFiles(state, generator::runGenerationPass(layout, {}).print_info.flatten(), 0);
}
BENCHMARK(BM_RenderNumberedTicketsToFiles)->Unit(benchmark::kSecond)->Iterations(1);

// A box office's numbered tickets against the same ticket repeated, in turn in one run:
// the demonstration ticket with a "~" counter in a text, and the ${serial} in a text and in
// a code 128, 10,000 copies each way, drawn and written as `ombrel-printer --render` does.
// Counters: numbered_per_s and repeated_per_s (tickets a second on the clock, medians of
// the rounds), numbered_vs_repeated (their ratio) and target_met, 1 when the numbered
// tickets reach 5,000 a second.
double ticketsPerSecond(const std::string& job, int tickets)
{
    const QString base = qEnvironmentVariable("OMBREL_BENCH_DIR");
    QTemporaryDir dir(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/printer-bench-XXXXXX")
                                     : base + QStringLiteral("/printer-bench-XXXXXX"));
    simulator::TicketFiles files{QDir(dir.path()), simulator::TicketFiles::Sync::Together};
    QString error;
    if (!dir.isValid() || !files.prepare(error))
        return 0;
    int written = 0;
    const auto start = std::chrono::steady_clock::now();
    simulator::TicketPrinter printer(simulator::PrinterSettings{},
                                     [&](simulator::RenderedTicket&& ticket) {
                                         if (files.write(ticket, error))
                                             ++written;
                                     });
    printer.feed(job);
    printer.finish();
    if (!files.sync(error) || written != tickets)
        return 0;
    return tickets /
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_NumberedAgainstRepeatedTickets(benchmark::State& state)
{
    model::TicketLayout repeated = model::demonstrationTicketLayout();
    repeated.copies = std::to_string(kCopies);
    model::TicketLayout numbered = repeated;
    numbered.serial.next = 250000;
    numbered.rows[12].font = "code128";
    numbered.rows[12].msg = "S${serial}";
    numbered.rows[12].row = 560;
    numbered.rows[12].column = 700;
    numbered.rows[12].height = "8";
    numbered.rows[12].width = "2";
    numbered.rows[13].font = "F3";
    numbered.rows[13].msg = "Serial ${serial:6}";
    numbered.rows[13].row = 500;
    numbered.rows[13].column = 700;
    numbered.rows[11].font = "F2";
    numbered.rows[11].msg = "100~";
    numbered.rows[11].row = 460;
    numbered.rows[11].column = 700;
    const std::string repeatedJob = generator::runGenerationPass(repeated).print_info.flatten();
    const std::string numberedJob = generator::runGenerationPass(numbered).print_info.flatten();
    std::vector<double> numberedRates;
    std::vector<double> repeatedRates;
    for (auto _ : state) {
        const bool repeatedFirst = numberedRates.size() % 2 == 1;
        double repeatedRate = repeatedFirst ? ticketsPerSecond(repeatedJob, kCopies) : 0;
        const double numberedRate = ticketsPerSecond(numberedJob, kCopies);
        if (!repeatedFirst)
            repeatedRate = ticketsPerSecond(repeatedJob, kCopies);
        if (numberedRate <= 0 || repeatedRate <= 0) {
            state.SkipWithError("a ticket could not be written");
            return;
        }
        numberedRates.push_back(numberedRate);
        repeatedRates.push_back(repeatedRate);
        state.SetIterationTime(kCopies / numberedRate);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["numbered_per_s"] = median(numberedRates);
    state.counters["repeated_per_s"] = median(repeatedRates);
    state.counters["numbered_vs_repeated"] = median(numberedRates) / median(repeatedRates);
    state.counters["target_met"] = median(numberedRates) >= 5000 ? 1 : 0;
}
BENCHMARK(BM_NumberedAgainstRepeatedTickets)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
// The demonstration ticket with a numbered code 128 and a PCX graphic, 10,000 copies: a
// job of some 20 MB, sent from another thread as a printer's sender would.
std::string largeJob()
{
    model::TicketLayout layout = numberedCode128Tickets();
    QFile pcx(QStringLiteral(BENCH_DATA_DIR "/disc.pcx"));
    pcx.open(QIODevice::ReadOnly);
    const QByteArray bytes = pcx.readAll();
    layout.rows[13].font = "PCX";
    layout.rows[13].row = 100;
    layout.rows[13].column = 1000;
    layout.graphics[13] =
        files::importGraphic("PCX", std::string_view(bytes.constData(), bytes.size())).data;
    return generator::runGenerationPass(layout).print_info.flatten();
}

void BM_LoopbackJobOf10000Copies(benchmark::State& state)
{
    const std::string job = largeJob();
    double peak_kib = 0;
    std::int64_t tickets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        std::int64_t received = 0;
        simulator::TicketServer server(simulator::PrinterSettings{},
                                       [&](simulator::RenderedTicket&&) { ++received; });
        QString error;
        if (!server.listen(QHostAddress::LocalHost, 0, error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const quint16 port = server.port();
        bool done = false;
        QObject::connect(&server, &simulator::TicketServer::connectionEnded, [&] { done = true; });
        state.ResumeTiming();

        std::thread sender([&job, port] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (!socket.waitForConnected(30000))
                return;
            constexpr std::size_t kPiece = 1 << 16;
            for (std::size_t at = 0; at < job.size(); at += kPiece) {
                socket.write(job.data() + at,
                             static_cast<qint64>(std::min(kPiece, job.size() - at)));
                while (socket.bytesToWrite() > 0)
                    socket.waitForBytesWritten(30000);
            }
            socket.disconnectFromHost();
            if (socket.state() != QAbstractSocket::UnconnectedState)
                socket.waitForDisconnected(30000);
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        sender.join();
        tickets += received;
        peak_kib = std::max(peak_kib, statusKiB("VmHWM:"));
    }
    state.counters["job_MB"] = static_cast<double>(job.size()) / (1 << 20);
    state.counters["tickets_per_s"] =
        benchmark::Counter(static_cast<double>(tickets), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peak_kib / 1024;
}
BENCHMARK(BM_LoopbackJobOf10000Copies)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs the platform plugin; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
