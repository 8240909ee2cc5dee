#pragma once

#include <string>

#include <sys/resource.h>
#include <thread>

namespace ombrel::files::test {

// Writes as a full disk, a read-only folder or a small file-size limit make them fail, for
// the tests of every output: while it lives, this thread has no right to override file
// permissions (root included, as in CI), and the process's files may grow to at most
// `file_size_limit` bytes (below 0: as before). A file-size limit makes a write fail with
// EFBIG, as a full disk does with ENOSPC: the same path through the writers.
class WriteLimits
{
public:
    explicit WriteLimits(long long file_size_limit = -1);
    ~WriteLimits();
    WriteLimits(const WriteLimits&) = delete;
    WriteLimits& operator=(const WriteLimits&) = delete;

private:
    rlimit old_limit_ = {};
    bool limited_ = false;
    void (*old_handler_)(int) = nullptr;
};

// The same for a program a test starts, in the child before it runs the program
// (QProcess::setChildProcessModifier); the program keeps them.
void limitChildProcess(long long file_size_limit);

// Reads a pipe on a thread of its own until its writer closes it.
class PipeReader
{
public:
    explicit PipeReader(const std::string& path);
    ~PipeReader();
    // Waits for the writer to close, then gives what arrived.
    std::string bytes();

private:
    std::string path_;
    std::thread thread_;
    std::string bytes_;
};

} // namespace ombrel::files::test
