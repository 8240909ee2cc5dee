// The editor's start-up as a user meets it: the program started as a new process on the
// offscreen platform, timed from the moment it is started to its line "first frame"
// (OMBREL_REPORT_FIRST_FRAME), beside two yardsticks started the same way: a bare Qt window
// of the same size, and a window with the editor's controls built plainly (the floor of
// this window in Qt). Starts run in rounds of one each, the order turning from round to
// round, so that a machine busy with something else slows all three alike. Reports the
// medians, the editor's ratio to each yardstick, and each program's slowest start as a
// multiple of its median.
//
// A start whose platform fails (the program ends or closes its output before its first
// frame, as a display server under load sometimes makes it) is tried again, up to three
// times; a round with a start that failed every try is left out and counted, never the
// end of the run.
//
//     startup_process_bench [--rounds=N] [benchmark options]     (50 rounds by default)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 50;
// A start that has not painted by then is a failure, not a slow start.
constexpr auto kNoFrameAfter = std::chrono::seconds(30);
constexpr std::string_view kFirstFrameLine = "first frame\n";

int round_count = kDefaultRounds;

// A port of 127.0.0.1 held bound but never listening while the benchmark runs: the
// editor's connection there is refused at once, whatever listens on port 9100.
class ClosedLoopbackPort
{
public:
    ClosedLoopbackPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (fd_ >= 0 && bind(fd_, generic, length) == 0 && getsockname(fd_, generic, &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~ClosedLoopbackPort()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;

    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

struct Start
{
    double ms = 0;
    std::string error; // empty when the first frame arrived
};

// An empty settings home of the benchmark's own: the editor reads its kept settings from
// there, so the user's own neither change the start nor are touched.
const std::string& settingsHome()
{
    static const std::string home = [] {
        std::string pattern = "/tmp/ombrel-bench-config-XXXXXX";
        return mkdtemp(pattern.data()) ? pattern : std::string("/nonexistent/ombrel-bench");
    }();
    return home;
}

// This process's environment with the offscreen platform, the first-frame report on and a
// settings home of its own.
// OMBREL_BENCH_PLATFORM names another platform, for instance xcb under a virtual display
// (xvfb-run -a build/bench/startup_process_bench with OMBREL_BENCH_PLATFORM=xcb).
std::vector<std::string> startEnvironment()
{
    const char* platform = std::getenv("OMBREL_BENCH_PLATFORM");
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view item(*entry);
        if (!item.starts_with("QT_QPA_PLATFORM=") &&
            !item.starts_with("OMBREL_REPORT_FIRST_FRAME=") &&
            !item.starts_with("XDG_CONFIG_HOME="))
            env.emplace_back(item);
    }
    env.emplace_back(std::string("QT_QPA_PLATFORM=") +
                     (platform != nullptr && *platform != '\0' ? platform : "offscreen"));
    env.emplace_back("OMBREL_REPORT_FIRST_FRAME=1");
    env.emplace_back("XDG_CONFIG_HOME=" + settingsHome());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> list;
    for (std::string& s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

std::string howItEnded(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return "could not be waited for";
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended by signal " + std::to_string(WTERMSIG(status));
}

// Waits for the line "first frame" on `fd` until `deadline`; an empty string when it came.
std::string awaitFirstFrame(int fd, Clock::time_point deadline)
{
    std::string output;
    while (output.find(kFirstFrameLine) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return "no first frame within " + std::to_string(kNoFrameAfter.count()) + " s";
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()) + 1);
        if (polled < 0 && errno != EINTR)
            return std::string("poll: ") + std::strerror(errno);
        if (polled <= 0)
            continue;
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno != EINTR)
            return std::string("read: ") + std::strerror(errno);
        if (got == 0)
            return "closed its output before its first frame";
        if (got > 0)
            output.append(buffer, static_cast<std::size_t>(got));
    }
    return {};
}

// Starts `argv` as a new process, times it to its first frame, then ends it and reaps it.
// Its standard error goes to /dev/null: the offscreen platform's notices are no result.
Start timeToFirstFrame(std::vector<std::string> argv)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {0, std::string("pipe: ") + std::strerror(errno)};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = startEnvironment();
    std::vector<char*> args = pointers(argv);
    std::vector<char*> envp = pointers(env);

    pid_t pid = 0;
    const Clock::time_point started = Clock::now();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {0, argv[0] + ": " + std::strerror(spawned)};
    }
    Start start;
    start.error = awaitFirstFrame(out[0], started + kNoFrameAfter);
    start.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    kill(pid, SIGKILL);
    const std::string ended = howItEnded(pid);
    close(out[0]);
    if (!start.error.empty())
        start.error = argv[0] + ": " + start.error + " (" + ended + ")";
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double largest(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Starts `argv` until its first frame arrives, up to kTries times. The start's error, if
// any, is the last try's; `retries` counts the tries after the first.
constexpr int kTries = 3;
Start startWithRetries(const std::vector<std::string>& argv, int& retries)
{
    Start start = timeToFirstFrame(argv);
    for (int tried = 1; !start.error.empty() && tried < kTries; ++tried) {
        ++retries;
        start = timeToFirstFrame(argv);
    }
    return start;
}

struct Program
{
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

// The benchmark's time is the editor's median start; the counters carry the rest.
void BM_StartupToFirstFrame(benchmark::State& state)
{
    const ClosedLoopbackPort printer_port;
    if (printer_port.port() == 0) {
        state.SkipWithError("no loopback port to give the editor");
        return;
    }
    std::vector<Program> programs = {
        {"editor",
         {OMBREL_EDITOR_PROGRAM, "--printer", "127.0.0.1", "--printer-port",
          std::to_string(printer_port.port())},
         {}},
        {"bare", {OMBREL_BARE_WINDOW_PROGRAM}, {}},
        {"plain", {OMBREL_PLAIN_CONTROLS_PROGRAM}, {}},
    };

    for (auto _ : state) {
        int retries = 0;
        int failed_rounds = 0;
        std::string last_error;
        // Round -1 is a warm-up: the first start of each reads its libraries from disk.
        for (int round = -1; round < round_count; ++round) {
            std::vector<double> times(programs.size());
            bool whole = true;
            for (std::size_t k = 0; k < programs.size() && whole; ++k) {
                const std::size_t which =
                    (k + static_cast<std::size_t>(round + 1)) % programs.size();
                const Start start = startWithRetries(programs[which].argv, retries);
                if (!start.error.empty()) {
                    whole = false;
                    last_error = start.error;
                }
                times[which] = start.ms;
            }
            if (!whole) {
                ++failed_rounds;
                std::fprintf(stderr, "startup_process_bench: round left out: %s\n",
                             last_error.c_str());
                continue;
            }
            if (round < 0)
                continue;
            for (std::size_t k = 0; k < programs.size(); ++k)
                programs[k].ms.push_back(times[k]);
        }
        if (programs[0].ms.empty()) {
            state.SkipWithError(
                ("no round started all three programs; the last failure: " + last_error).c_str());
            return;
        }
        const double editor_median = median(programs[0].ms);
        const double bare_median = median(programs[1].ms);
        const double plain_median = median(programs[2].ms);
        const double plain_ratio = editor_median / plain_median;
        const double editor_spread = largest(programs[0].ms) / editor_median;
        state.SetIterationTime(editor_median / 1000);
        state.counters["rounds"] = static_cast<double>(programs[0].ms.size());
        state.counters["rounds_left_out"] = failed_rounds;
        state.counters["retried_starts"] = retries;
        state.counters["editor_median_ms"] = editor_median;
        state.counters["bare_median_ms"] = bare_median;
        state.counters["plain_median_ms"] = plain_median;
        state.counters["editor_to_bare"] = editor_median / bare_median;
        state.counters["editor_to_plain"] = plain_ratio;
        state.counters["editor_max_x_median"] = editor_spread;
        state.counters["bare_max_x_median"] = largest(programs[1].ms) / bare_median;
        state.counters["plain_max_x_median"] = largest(programs[2].ms) / plain_median;
        state.SetLabel(std::string("editor <= 1.25 x plain controls: ") +
                       verdict(plain_ratio <= 1.25) +
                       ", editor max <= 2x median: " + verdict(editor_spread <= 2));
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // --pairs= is the option's earlier name.
        if (i > 0 && (arg.starts_with("--rounds=") || arg.starts_with("--pairs="))) {
            round_count = std::atoi(argv[i] + arg.find('=') + 1);
            if (round_count < 1) {
                std::fprintf(stderr, "startup_process_bench: --rounds takes a number from 1\n");
                return 2;
            }
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_count = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The editor is killed before it writes anything there: the home is empty.
    rmdir(settingsHome().c_str());
    return 0;
}
