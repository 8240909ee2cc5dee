/*
 * Writes bytes into a named pipe from a thread that starts when the writer is constructed and is
 * joined by its destructor. The write-only open does not block, so it fails while no reader is
 * present; it is retried until a reader appears or the tries run out.
 */
#include "pipe_writer.h"

#include <fcntl.h>
#include <unistd.h>

namespace ombrel::test_support {

namespace {

void writeInto(const std::string& path, const std::string& bytes)
{
    int fd = -1;
    // The open is tried up to 1000 times, 10 ms apart.
    for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            usleep(10000);
    }
    if (fd < 0)
        return;
    // Blocking is turned back on, so each write waits for the reader instead of failing when the
    // pipe is full.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        // An error or a closed reader ends the writing; the rest of the bytes are dropped.
        if (written <= 0)
            break;
        at += static_cast<std::size_t>(written);
    }
    ::close(fd);
}

} // namespace

PipeWriter::PipeWriter(std::string path, std::string bytes)
    : thread_([path = std::move(path), bytes = std::move(bytes)] { writeInto(path, bytes); })
{}

PipeWriter::~PipeWriter()
{
    thread_.join();
}

} // namespace ombrel::test_support
