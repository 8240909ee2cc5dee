// The memory PRINT costs: a real editor window sends the demonstration ticket at 1, 1,000
// and 50,000 copies to a printer stand-in on 127.0.0.1 in the same process, which reads and
// drops every byte. Reports the job's size and the peak resident memory of the press over
// the memory in use just before it, also as a multiple of the job's size.
//
// Why that increase is the figure: before the press the window already holds the layout,
// the command text pane and the print job of the last pass, which a user has whether or
// not they print. What PRINT adds is its own cost: the pass it runs first, the pane that
// pass refills, and the job the printer link sends out while the event loop runs.

#include "editor_application.h"
#include "window_test_support.h"

#include "editor/window/main_window.h"

#include <QAbstractSocket>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "process_memory.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using ombrel::bench::resetPeakMemory;
using ombrel::bench::statusKiB;

using ombrel::editor::EditorOptions;
using ombrel::editor::MainWindow;
using ombrel::editor::test::CancellingDialogs;

constexpr int kConnectTimeoutMs = 10000;
constexpr int kPassTimeoutMs = 120000;
constexpr int kDeliveryTimeoutMs = 300000;
const QString kWholeJobTaken = QStringLiteral("The printer took the whole job");

// The program keeps up to 128 MB of freed memory resident for the next pass to reuse. Left
// there, what the pass before the press freed would look like memory in use, and the
// press's own pass would reuse it unseen: the increase would leave most of the pass out.
// Handed back first, the reading before the press is the memory the window holds, and the
// increase counts all the press touches. (The increase over the resident memory as the
// window sits, freed memory and all, is reported beside it, as increase_over_settled.)
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the event loop until `done` holds or `timeout_ms` has passed; true when it holds.
bool runUntil(const std::function<bool()>& done, int timeout_ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(2);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window is idle once the process spends under 2 ms of CPU time in 100 ms of running
// its event loop: whatever the last change left to do (painting, work queued or spread
// over timers, work on another thread) is done.
bool settle()
{
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < kPassTimeoutMs) {
        const double cpu_before = processCpuMs();
        runFor(100);
        if (processCpuMs() - cpu_before < 2)
            return true;
    }
    return false;
}

// A printer that reads and drops whatever arrives, counting the bytes.
class DiscardingPrinter : public QObject
{
public:
    DiscardingPrinter()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* peer = server_.nextPendingConnection()) {
                ++connections_;
                connect(peer, &QTcpSocket::readyRead, this,
                        [this, peer] { received_ += peer->skip(peer->bytesAvailable()); });
                connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }
    qint64 received() const { return received_; }

private:
    QTcpServer server_;
    int connections_ = 0;
    qint64 received_ = 0;
};

double mib(double bytes)
{
    return bytes / (1 << 20);
}

void BM_PrintPeakMemory(benchmark::State& state)
{
    startEditorApplication("print_memory_bench");
    const auto copies = static_cast<std::size_t>(state.range(0));
    DiscardingPrinter printer;
    EditorOptions options;
    options.printer_address = QStringLiteral("127.0.0.1");
    options.printer_port = printer.port();
    CancellingDialogs dialogs;
    MainWindow window(dialogs, options);
    int passes = 0;
    QObject::connect(&window, &MainWindow::passFinished, [&passes] { ++passes; });
    QString status;
    QObject::connect(&window, &MainWindow::statusChanged,
                     [&status](const QString& message) { status = message; });

    window.runOpeningStep();
    const auto* link = window.findChild<QTcpSocket*>(QStringLiteral("TCPSocket1"));
    if (!link || !runUntil(
                     [&] {
                         return link->state() == QAbstractSocket::ConnectedState &&
                                printer.connections() > 0;
                     },
                     kConnectTimeoutMs)) {
        state.SkipWithError("the window did not connect to the loopback printer");
        return;
    }
    // Typing the copies runs no pass of its own; the window's next repaint runs it.
    window.findChild<QLineEdit*>(QStringLiteral("copies"))->setText(QString::number(copies));
    window.requestRepaint();
    if (!runUntil([&] { return window.printJob().ticketCount() == copies; }, kPassTimeoutMs) ||
        !settle()) {
        state.SkipWithError("the pass for the new copy count did not run or never settled");
        return;
    }
    auto* print = window.findChild<QPushButton*>(QStringLiteral("BevelButton1"));

    double rss_settled_kib = 0;
    double rss_before_kib = 0;
    double peak_kib = 0;
    std::size_t job_bytes = 0;
    int passes_in_press = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rss_settled_kib = statusKiB("VmRSS:");
        returnFreedMemory();
        rss_before_kib = statusKiB("VmRSS:");
        resetPeakMemory();
        const int passes_before = passes;
        const qint64 received_before = printer.received();
        status.clear();
        state.ResumeTiming();

        print->click();
        const bool taken = runUntil(
            [&] {
                // Progress and stall notes come while the job goes out; anything else ends it.
                return !status.isEmpty() && !status.startsWith(QStringLiteral("Sending")) &&
                       !status.startsWith(QStringLiteral("Stalled"));
            },
            kDeliveryTimeoutMs);
        job_bytes = window.printJob().size();
        const bool all_read = runUntil(
            [&] { return printer.received() - received_before >= static_cast<qint64>(job_bytes); },
            kDeliveryTimeoutMs);

        state.PauseTiming();
        peak_kib = statusKiB("VmHWM:");
        passes_in_press = passes - passes_before;
        state.ResumeTiming();
        if (!taken || !status.startsWith(kWholeJobTaken) || !all_read) {
            const std::string why =
                "the job was not delivered; the status line says: " +
                (status.isEmpty() ? std::string("nothing") : status.toStdString());
            state.SkipWithError(why.c_str());
            return;
        }
        // The press's pass is part of its cost; a press without one would measure less.
        if (passes_in_press < 1) {
            state.SkipWithError("PRINT ran no pass: the peak would leave the pass out");
            return;
        }
    }
    const double increase_bytes = (peak_kib - rss_before_kib) * 1024;
    const double increase_over_job = increase_bytes / static_cast<double>(job_bytes);
    state.counters["copies"] = static_cast<double>(copies);
    state.counters["job_MiB"] = mib(static_cast<double>(job_bytes));
    state.counters["rss_settled_MiB"] = mib(rss_settled_kib * 1024);
    state.counters["rss_before_MiB"] = mib(rss_before_kib * 1024);
    state.counters["peak_MiB"] = mib(peak_kib * 1024);
    state.counters["increase_MiB"] = mib(increase_bytes);
    state.counters["increase_x_job"] = increase_over_job;
    state.counters["increase_over_settled_MiB"] = mib((peak_kib - rss_settled_kib) * 1024);
    state.counters["passes_in_press"] = passes_in_press;
    if (copies == 50000)
        state.SetLabel(std::string("increase <= 3x job: ") +
                       (increase_over_job <= 3 ? "met" : "MISSED"));
}
// One press each: a second press in the same window would reuse what the first freed.
BENCHMARK(BM_PrintPeakMemory)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(50000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
