// Sends a 100 MB print job to a printer stand-in on 127.0.0.1 in the same process, the way
// the print button does: the job goes out while the event loop runs. Reports throughput and
// the process's peak resident memory against the job's size.
#include "printer/printer_link.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "process_memory.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using ombrel::bench::resetPeakMemory;
using ombrel::bench::statusKiB;

using ombrel::model::PrintJob;
using ombrel::model::SharedBytes;
using ombrel::printer::JobOutcome;
using ombrel::printer::PrinterLink;
using ombrel::printer::PrintRoute;

constexpr std::size_t kJobBytes = 100u << 20;
constexpr int kCopies = 10;

// Ten copies of a ticket with one large graphic, the graphic held once and shared.
PrintJob graphicJob()
{
    const std::size_t graphic_size = kJobBytes / kCopies - 64;
    std::string bytes(graphic_size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31);
    const SharedBytes graphic(std::move(bytes));
    PrintJob job;
    for (int copy = 0; copy < kCopies; ++copy) {
        job.appendText("<RC10,20><F2>Copy " + std::to_string(copy) + "<RC40,20><SP40,20>");
        job.appendGraphic(graphic);
        job.appendText("<p>");
    }
    return job;
}

// Many copies of a text-only ticket: the whole job is text the link holds itself.
PrintJob textJob()
{
    const std::string ticket = "<RC10,20><F2>" + std::string(2030, 'A') + "<p>";
    PrintJob job;
    while (job.size() + ticket.size() <= kJobBytes)
        job.appendText(ticket);
    return job;
}

// A printer that counts and drops what it receives.
class CountingPrinter : public QObject
{
public:
    CountingPrinter()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* peer = server_.nextPendingConnection())
                connect(peer, &QTcpSocket::readyRead, this,
                        [this, peer] { count(peer->skip(peer->bytesAvailable())); });
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_.serverPort(); }
    qint64 received() const { return received_; }
    // Quits `loop` once the byte count reaches `target`.
    void quitAt(qint64 target, QEventLoop* loop)
    {
        target_ = target;
        loop_ = loop;
    }

private:
    void count(qint64 bytes)
    {
        received_ += bytes;
        if (loop_ && received_ >= target_)
            loop_->quit();
    }

    QTcpServer server_;
    qint64 received_ = 0;
    qint64 target_ = 0;
    QEventLoop* loop_ = nullptr;
};

enum class HandOver
{
    Copy,
    Move
};

void sendJob(benchmark::State& state, PrintJob (*make_job)(), HandOver hand_over)
{
    // Sockets need an application object; the benchmark library owns main().
    static int argc = 1;
    static char name[] = "print_job_send_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    CountingPrinter printer;
    PrinterLink link(QStringLiteral("127.0.0.1"), nullptr, printer.port());
    link.openTcp(QString());
    QEventLoop loop;
    QObject::connect(&link, &PrinterLink::connected, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!link.isConnected()) {
        state.SkipWithError("no loopback connection");
        return;
    }

    // For a copy the job stays where it is, as the window's print_info does.
    const PrintJob kept = hand_over == HandOver::Copy ? make_job() : PrintJob();
    std::size_t job_size = kept.size();
    double baseline_kib = 0;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);

    for (auto _ : state) {
        state.PauseTiming();
        PrintJob handed = hand_over == HandOver::Move ? make_job() : PrintJob();
        job_size = std::max(job_size, handed.size());
        // The peak of the last round is reported, from the memory in use before it.
        baseline_kib = statusKiB("VmRSS:");
        resetPeakMemory();
        state.ResumeTiming();

        const qint64 target = printer.received() + static_cast<qint64>(job_size);
        QEventLoop sending;
        std::optional<JobOutcome> outcome;
        const auto done =
            QObject::connect(&link, &PrintRoute::finished, &sending, [&](const JobOutcome& o) {
                outcome = o;
                sending.quit();
            });
        link.send(hand_over == HandOver::Copy ? kept : handed);
        handed.clear();
        if (!outcome)
            sending.exec();
        QObject::disconnect(done);
        // The printer has acknowledged every byte; let it read the last of them.
        printer.quitAt(target, &sending);
        if (printer.received() < target)
            sending.exec();
        printer.quitAt(0, nullptr);
        if (outcome->result != JobOutcome::Result::Delivered || printer.received() < target) {
            state.SkipWithError("connection lost");
            return;
        }
    }
    const double job_mib = static_cast<double>(job_size) / (1 << 20);
    const double peak_mib = statusKiB("VmHWM:") / 1024;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job_size));
    state.counters["job_MiB"] = job_mib;
    state.counters["rss_before_MiB"] = baseline_kib / 1024;
    state.counters["peak_rss_MiB"] = peak_mib;
    state.counters["peak_over_job"] = peak_mib / job_mib;
    state.counters["timer_ticks"] = ticks;
}

void BM_SendGraphicJob(benchmark::State& state)
{
    sendJob(state, graphicJob, HandOver::Copy);
}
void BM_SendTextJobCopied(benchmark::State& state)
{
    sendJob(state, textJob, HandOver::Copy);
}
void BM_SendTextJobMoved(benchmark::State& state)
{
    sendJob(state, textJob, HandOver::Move);
}

BENCHMARK(BM_SendGraphicJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SendTextJobCopied)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SendTextJobMoved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
