// The simulated printer's render service (ombrel-printer --http) against the same tickets
// through ombrel-printer --render, a process started for every job.
//   taskset -c 0,1 build/bench/render_service_bench
//
// HttpRender/threads:8: eight clients at once, each on a connection of its own, POST the
// demonstration ticket's job to /v1/render and read the PNG; items_per_second is the renders
// a second of all eight together.
// SpawnRender/threads:8: eight clients at once, each starting ombrel-printer --render JOB
// --out DIR for every job and waiting for it, as a script without the service would.
// HttpPdfPages: one client asking for a run of 100 different tickets (a numbered layout) as
// PDF; items_per_second is pages a second.
// ServiceMemory: the service's resident memory after 1,000 and after 10,000 renders
// (rss_1k_kb, rss_10k_kb) and growth_kb between them, which stays near 0 when nothing is
// kept from request to request.
// OMBREL_PRINTER=PATH in the environment measures another build's program.
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace ombrel;
namespace fs = std::filesystem;

std::string printerProgram()
{
    const char* given = std::getenv("OMBREL_PRINTER");
    return given != nullptr ? given : OMBREL_PRINTER;
}

const fs::path& scratch()
{
    return bench::scratchFolder("ombrel-render-service-bench");
}

std::string jobOf(const model::TicketLayout& layout)
{
    return generator::runGenerationPass(layout).print_info.flatten();
}

// The demonstration ticket, once.
const std::string& demonstrationJob()
{
    static const std::string job = jobOf(model::demonstrationTicketLayout());
    return job;
}

// A numbered run: 100 tickets, each with its own number in a text and a code.
const std::string& numberedJob()
{
    static const std::string job = [] {
        model::TicketLayout layout = model::demonstrationTicketLayout();
        layout.copies = "100";
        layout.rows[2].msg = "1000~";
        layout.rows[11].msg = "5000~";
        return jobOf(layout);
    }();
    return job;
}

// The service, started once for all benchmarks, on a free port of 127.0.0.1.
class Service
{
public:
    static Service& get()
    {
        static Service service;
        return service;
    }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }

    ~Service()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    Service()
    {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0)
            throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        const std::string program = printerProgram();
        std::vector<char*> argv{const_cast<char*>(program.c_str()),
                                const_cast<char*>("--http"),
                                const_cast<char*>("127.0.0.1:0"),
                                const_cast<char*>("--http-requests"),
                                const_cast<char*>("64"),
                                nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + program);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_fds[1]);
        std::string said;
        char buffer[512];
        const std::regex serving("serving HTTP on http://127\\.0\\.0\\.1:(\\d+)/");
        std::smatch found;
        while (!std::regex_search(said, found, serving)) {
            const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
            if (n <= 0)
                throw std::runtime_error("the service ended: " + said);
            said.append(buffer, static_cast<std::size_t>(n));
        }
        port_ = std::stoi(found[1]);
        // The rest of its log is not read; it says nothing while requests succeed.
        stderr_ = pipe_fds[0];
    }

    pid_t pid_ = 0;
    int port_ = 0;
    int stderr_ = -1;
};

// One client's connection, kept open from request to request and opened again when the
// service ends it.
class Client
{
public:
    explicit Client(int port) : port_(port) {}
    ~Client() { disconnect(); }

    // POSTs `body` and returns the answer's body; throws when the status is not 200.
    std::string post(const std::string& path, const std::string& accept, const std::string& body)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0)
                connectToService();
            const std::string head = "POST " + path +
                                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: " + accept +
                                     "\r\nContent-Type: application/octet-stream\r\n"
                                     "Content-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n";
            std::string answer;
            if (sendAll(head + body) && readAnswer(answer))
                return answer;
            disconnect();
        }
        throw std::runtime_error("the service did not answer");
    }

private:
    void connectToService()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to the service");
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

    void disconnect()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        pending_.clear();
    }

    bool sendAll(const std::string& bytes)
    {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool fill()
    {
        char buffer[1 << 16];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    bool readAnswer(std::string& body)
    {
        std::size_t end;
        while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
            if (!fill())
                return false;
        }
        const std::string head = pending_.substr(0, end);
        if (head.compare(0, 12, "HTTP/1.1 200") != 0)
            throw std::runtime_error("the service answered " + head.substr(0, head.find('\r')));
        std::size_t length = 0;
        std::smatch found;
        static const std::regex content_length("Content-Length: (\\d+)", std::regex::icase);
        if (std::regex_search(head, found, content_length))
            length = std::stoul(found[1]);
        while (pending_.size() < end + 4 + length) {
            if (!fill())
                return false;
        }
        body = pending_.substr(end + 4, length);
        pending_.erase(0, end + 4 + length);
        return true;
    }

    int port_;
    int fd_ = -1;
    std::string pending_;
};

void HttpRender(benchmark::State& state)
{
    Client client(Service::get().port());
    for (auto _ : state)
        benchmark::DoNotOptimize(client.post("/v1/render", "image/png", demonstrationJob()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HttpRender)->Threads(8)->UseRealTime()->MinTime(5.0);

void SpawnRender(benchmark::State& state)
{
    // Written once, by whichever client comes first.
    static const fs::path job = [] {
        const fs::path path = scratch() / "demonstration.job";
        std::ofstream(path, std::ios::binary) << demonstrationJob();
        return path;
    }();
    const fs::path out = scratch() / ("spawn-" + std::to_string(state.thread_index()));
    const std::string program = printerProgram();
    const std::string job_path = job.string();
    const std::string out_path = out.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()),  const_cast<char*>("--render"),
                            const_cast<char*>(job_path.c_str()), const_cast<char*>("--out"),
                            const_cast<char*>(out_path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("ombrel-printer --render failed");
            break;
        }
        std::error_code ignored;
        fs::remove_all(out, ignored); // each job to a folder as it was
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SpawnRender)->Threads(8)->UseRealTime()->MinTime(5.0);

void HttpPdfPages(benchmark::State& state)
{
    Client client(Service::get().port());
    for (auto _ : state)
        benchmark::DoNotOptimize(client.post("/v1/render", "application/pdf", numberedJob()));
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["pdf_kb"] =
        static_cast<double>(client.post("/v1/render", "application/pdf", numberedJob()).size()) /
        1024;
}
BENCHMARK(HttpPdfPages)->Unit(benchmark::kMillisecond)->UseRealTime();

double serviceRssKiB()
{
    std::ifstream status("/proc/" + std::to_string(Service::get().pid()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}

void ServiceMemory(benchmark::State& state)
{
    Client client(Service::get().port());
    for (auto _ : state) {
        // The demonstration ticket as PNG, JSON and PDF in turn: every form the service
        // answers in.
        const char* const kinds[] = {"image/png", "application/json", "application/pdf"};
        double after_1k = 0;
        for (int i = 1; i <= 10000; ++i) {
            client.post("/v1/render", kinds[i % 3], demonstrationJob());
            if (i == 1000)
                after_1k = serviceRssKiB();
        }
        const double after_10k = serviceRssKiB();
        state.counters["rss_1k_kb"] = after_1k;
        state.counters["rss_10k_kb"] = after_10k;
        state.counters["growth_kb"] = after_10k - after_1k;
    }
}
BENCHMARK(ServiceMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return ombrel::bench::runBenchmarksThenRemove(argc, argv, scratch());
}
