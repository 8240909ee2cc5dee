#pragma once

#include <string>
#include <thread>

namespace ombrel::test_support {

// Writes bytes into a named pipe from a thread of its own, as another program would. The
// pipe is opened without waiting, again and again for about ten seconds, so that a reader
// that never comes cannot keep a test waiting for ever; the destructor waits for the thread.
class PipeWriter
{
public:
    PipeWriter(std::string path, std::string bytes);
    ~PipeWriter();

    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

private:
    std::thread thread_;
};

} // namespace ombrel::test_support
