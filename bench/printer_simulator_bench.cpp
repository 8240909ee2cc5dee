// The simulated printer: reading and drawing the demonstration ticket at both resolutions,
// writing its PNG file, and a 10,000-copy job received over loopback and drawn ticket by
// ticket, with throughput and the process's peak resident memory.
//
//     build/bench/printer_simulator_bench
#include "files/graphic_import.h"
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "simulator/ticket_files.h"
#include "simulator/ticket_printer.h"
#include "simulator/ticket_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "process_memory.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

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
        if (!files.write(ticket, error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_WriteTicketPng)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

// The demonstration ticket with a numbered code 128 and a PCX graphic, 10,000 copies: a
// job of some 20 MB, sent from another thread as a printer's sender would.
std::string largeJob()
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.copies = std::to_string(kCopies);
    layout.rows[12].font = "code128";
    layout.rows[12].msg = "100000~";
    layout.rows[12].row = 560;
    layout.rows[12].column = 700;
    layout.rows[12].height = "8";
    layout.rows[12].width = "2";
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
