// PRINT at many copies, timed at the printer's end: a real editor window sends the
// demonstration ticket to a listener on 127.0.0.1 that runs on a thread of its own and notes
// when the first and the last byte of each job arrive. The anchor, in the same run and to the
// same listener, is `socat` handing the same bytes over from a file.
//
// Also the process's peak memory from before the first keystroke at that copy count to the
// job's last byte (a keystroke, the keystroke that takes it back, then PRINT), over the
// resident memory just before that keystroke, as a multiple of the job's size.

#include "editor_application.h"
#include "window_test_support.h"

#include "editor/window/main_window.h"

#include <QAbstractSocket>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>

#include "process_memory.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
using ombrel::editor::EditorOptions;
using ombrel::editor::MainWindow;
using ombrel::editor::test::CancellingDialogs;

constexpr int kRounds = 7;
constexpr int kTimeoutMs = 120000;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A printer that reads and drops what arrives on any of its connections, on a thread of its
// own, so that the moment a byte arrives does not wait for the window's event loop. Armed
// with a byte count, it notes the arrival of the first byte and of the last.
class TimingListener
{
public:
    TimingListener()
    {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listen_fd_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~TimingListener()
    {
        stop_ = true;
        thread_.join();
        ::close(listen_fd_);
    }

    quint16 port() const { return port_; }

    void arm(std::uint64_t bytes)
    {
        const std::lock_guard lock(mutex_);
        expected_ = bytes;
        received_ = 0;
        first_.reset();
        last_.reset();
    }

    // The arrival of the first and the last byte, once all arrived within the timeout.
    std::optional<std::pair<Clock::time_point, Clock::time_point>> awaitAll(int timeout_ms)
    {
        std::unique_lock lock(mutex_);
        done_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                       [this] { return last_.has_value(); });
        if (!last_ || !first_)
            return std::nullopt;
        return std::make_pair(*first_, *last_);
    }
    bool allArrived()
    {
        const std::lock_guard lock(mutex_);
        return last_.has_value();
    }

private:
    void run()
    {
        std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
        std::vector<char> buffer(1 << 20);
        while (!stop_) {
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int peer = ::accept(listen_fd_, nullptr, nullptr);
                if (peer >= 0)
                    fds.push_back({peer, POLLIN, 0});
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::recv(fds[i].fd, buffer.data(), buffer.size(), 0);
                if (got <= 0) {
                    ::close(fds[i].fd);
                    fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
                    --i;
                    continue;
                }
                const Clock::time_point now = Clock::now();
                const std::lock_guard lock(mutex_);
                if (!first_)
                    first_ = now;
                received_ += static_cast<std::uint64_t>(got);
                if (expected_ > 0 && received_ >= expected_ && !last_) {
                    last_ = now;
                    done_.notify_all();
                }
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i)
            ::close(fds[i].fd);
    }

    int listen_fd_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    std::uint64_t expected_ = 0;
    std::uint64_t received_ = 0;
    std::optional<Clock::time_point> first_;
    std::optional<Clock::time_point> last_;
};

bool runUntil(const std::function<bool()>& done, int timeout_ms)
{
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.elapsed() > timeout_ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void pressKey(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

double mib(double bytes)
{
    return bytes / (1 << 20);
}

struct Window
{
    CancellingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    QString status;
};

// A window connected to the listener, its copies field reading `copies` (no pass run yet at
// that count: the field has no handler of its own).
bool openWindow(Window& w, TimingListener& listener, std::int64_t copies)
{
    EditorOptions options;
    options.printer_address = QStringLiteral("127.0.0.1");
    options.printer_port = listener.port();
    w.window = std::make_unique<MainWindow>(w.dialogs, options);
    QObject::connect(w.window.get(), &MainWindow::statusChanged,
                     [&w](const QString& message) { w.status = message; });
    w.window->runOpeningStep();
    const auto* link = w.window->findChild<QTcpSocket*>(QStringLiteral("TCPSocket1"));
    if (!link ||
        !runUntil([&] { return link->state() == QAbstractSocket::ConnectedState; }, kTimeoutMs))
        return false;
    w.window->findChild<QLineEdit*>(QStringLiteral("copies"))->setText(QString::number(copies));
    return true;
}

bool jobTaken(const QString& status)
{
    return status.startsWith(QStringLiteral("The printer took the whole job"));
}

// Presses PRINT; the first and last byte's arrival after the press, in ms.
std::optional<std::pair<double, double>> pressPrint(Window& w, TimingListener& listener,
                                                    std::uint64_t job_bytes)
{
    auto* print = w.window->findChild<QPushButton*>(QStringLiteral("BevelButton1"));
    listener.arm(job_bytes);
    w.status.clear();
    const Clock::time_point pressed = Clock::now();
    print->click();
    if (!runUntil([&] { return listener.allArrived(); }, kTimeoutMs))
        return std::nullopt;
    const auto arrival = listener.awaitAll(0);
    // The window says the job went out before the next press may start one.
    if (!arrival || !runUntil([&] { return jobTaken(w.status); }, kTimeoutMs))
        return std::nullopt;
    return std::make_pair(msBetween(pressed, arrival->first), msBetween(pressed, arrival->second));
}

// socat handing the file to the listener; from its start to the last byte's arrival, in ms.
std::optional<double> socatSends(const QString& file, TimingListener& listener,
                                 std::uint64_t job_bytes)
{
    listener.arm(job_bytes);
    QProcess socat;
    const Clock::time_point started = Clock::now();
    socat.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("FILE:") + file,
                                          QStringLiteral("TCP:127.0.0.1:%1").arg(listener.port())});
    const auto arrival = listener.awaitAll(kTimeoutMs);
    socat.waitForFinished(kTimeoutMs);
    if (!arrival || socat.exitCode() != 0)
        return std::nullopt;
    return msBetween(started, arrival->second);
}

// Press to first and last byte, against socat, interleaved round by round; medians.
void BM_PrintStreamsAgainstSocat(benchmark::State& state)
{
    startEditorApplication("print_stream_bench");
    TimingListener listener;
    Window w;
    const std::int64_t copies = state.range(0);
    if (!openWindow(w, listener, copies)) {
        state.SkipWithError("the window did not connect to the listener");
        return;
    }
    w.window->requestRepaint();
    const std::string job = w.window->printJob().flatten();
    QTemporaryFile file;
    if (!file.open() ||
        file.write(job.data(), static_cast<qint64>(job.size())) !=
            static_cast<qint64>(job.size()) ||
        !file.flush()) {
        state.SkipWithError("the job's bytes could not be written for socat");
        return;
    }
    std::vector<double> first_ms, last_ms, socat_ms;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const auto printed = pressPrint(w, listener, job.size());
            const auto anchor = socatSends(file.fileName(), listener, job.size());
            if (!printed || !anchor) {
                state.SkipWithError(!printed ? "the job did not arrive whole"
                                             : "socat did not deliver the job");
                return;
            }
            first_ms.push_back(printed->first);
            last_ms.push_back(printed->second);
            socat_ms.push_back(*anchor);
        }
    }
    const double first = median(first_ms);
    const double last = median(last_ms);
    const double socat = median(socat_ms);
    state.counters["copies"] = static_cast<double>(copies);
    state.counters["job_MiB"] = mib(static_cast<double>(job.size()));
    state.counters["first_byte_ms"] = first;
    state.counters["last_byte_ms"] = last;
    state.counters["socat_ms"] = socat;
    state.counters["last_x_socat"] = socat > 0 ? last / socat : 0;
    state.SetLabel(std::string("first <= 20 ms: ") + (first <= 20 ? "met" : "MISSED") +
                   ", last <= 1.5x socat: " + (last <= 1.5 * socat ? "met" : "MISSED"));
}
BENCHMARK(BM_PrintStreamsAgainstSocat)
    ->Arg(50000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From before the first keystroke at the copy count to the last byte of PRINT's job: the
// keystroke, the one that takes it back, PRINT. One window per run: a second would reuse
// what the first freed.
void BM_PeakFromKeystrokeToLastByte(benchmark::State& state)
{
    startEditorApplication("print_stream_bench");
    TimingListener listener;
    Window w;
    const std::int64_t copies = state.range(0);
    if (!openWindow(w, listener, copies)) {
        state.SkipWithError("the window did not connect to the listener");
        return;
    }
    runUntil([] { return false; }, 300); // the opening step's paint and events
    auto* msg = w.window->findChild<QLineEdit*>(QStringLiteral("msg3"));
    msg->setFocus();
    pressKey(msg, Qt::Key_End);
    QApplication::processEvents();

    double before_kib = 0, peak_kib = 0;
    std::size_t job_bytes = 0;
    for (auto _ : state) {
        returnFreedMemory();
        before_kib = ombrel::bench::statusKiB("VmRSS:");
        ombrel::bench::resetPeakMemory();
        pressKey(msg, Qt::Key_X, "X");
        QApplication::processEvents();
        pressKey(msg, Qt::Key_Backspace);
        QApplication::processEvents();
        job_bytes = w.window->printJob().size();
        if (!pressPrint(w, listener, job_bytes)) {
            state.SkipWithError("the job did not arrive whole");
            return;
        }
        peak_kib = ombrel::bench::statusKiB("VmHWM:");
    }
    const double increase = (peak_kib - before_kib) * 1024;
    const double over_job = increase / static_cast<double>(job_bytes);
    state.counters["copies"] = static_cast<double>(copies);
    state.counters["job_MiB"] = mib(static_cast<double>(job_bytes));
    state.counters["rss_before_MiB"] = mib(before_kib * 1024);
    state.counters["peak_MiB"] = mib(peak_kib * 1024);
    state.counters["increase_MiB"] = mib(increase);
    state.counters["increase_x_job"] = over_job;
    state.counters["peak_x_job"] = peak_kib * 1024 / static_cast<double>(job_bytes);
    state.SetLabel(std::string("increase <= 2x job: ") + (over_job <= 2 ? "met" : "MISSED"));
}
BENCHMARK(BM_PeakFromKeystrokeToLastByte)
    ->Arg(50000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
