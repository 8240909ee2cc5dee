#include "write_failures.h"

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ombrel::files::test {

namespace {

constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// Sets this thread's effective rights to override file permissions on or off; the
// permitted ones stay, so that they can be taken back.
void overrideFilePermissions(bool on)
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int capability : kOverrides) {
        if (on)
            data[0].effective |= data[0].permitted & (1u << capability);
        else
            data[0].effective &= ~(1u << capability);
    }
    syscall(SYS_capset, &header, data);
}

} // namespace

WriteLimits::WriteLimits(long long file_size_limit)
{
    overrideFilePermissions(false);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    if (file_size_limit >= 0 && getrlimit(RLIMIT_FSIZE, &old_limit_) == 0) {
        rlimit limit = old_limit_;
        limit.rlim_cur = static_cast<rlim_t>(file_size_limit);
        limited_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
}

WriteLimits::~WriteLimits()
{
    if (limited_)
        setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_handler_);
    overrideFilePermissions(true);
}

void limitChildProcess(long long file_size_limit)
{
    // Dropped from the bounding set, the rights stay away when the program starts, root or
    // not.
    for (const int capability : kOverrides)
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    overrideFilePermissions(false);
    if (file_size_limit >= 0) {
        rlimit limit = {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(file_size_limit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
}

PipeReader::PipeReader(const std::string& path) : path_(path)
{
    thread_ = std::thread([this, name = path] {
        const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            bytes_.append(buffer, static_cast<std::size_t>(got));
        }
        close(fd);
    });
}

PipeReader::~PipeReader()
{
    bytes();
}

std::string PipeReader::bytes()
{
    // A writer that never came would leave the reader waiting to open: one that opens and
    // closes at once ends it. Once the reader is done, this open fails and does nothing.
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    if (thread_.joinable())
        thread_.join();
    return bytes_;
}

} // namespace ombrel::files::test
