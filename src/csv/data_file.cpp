#include "data_file.h"

#include "csv_reader.h"

#include "files/interrupt_cleanup.h"
#include "files/system_error_text.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace ombrel::csv {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr int kPollMs = 100;

std::string unreadable(int error_number)
{
    if (error_number == ENOENT)
        return "there is no such file";
    return "it cannot be read: " + files::systemErrorText(error_number);
}

// Refuses what is no data file by its kind: a folder, a device, a socket.
void refuseKind(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        throw DataFileError("it is a folder");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        throw DataFileError("it is a device, not a data file");
    if (S_ISSOCK(status.st_mode))
        throw DataFileError("it is a socket, not a data file");
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode))
        throw DataFileError("it is not a data file");
}

std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A new file that only this process can reach: made 0600 with O_EXCL, its name removed at
// once, so that it is gone whenever the descriptor is closed, the program killed included.
int privateCopy()
{
    std::string path = temporaryFolder() + "/.ombrel-data-XXXXXX";
    files::InterruptCleanup::Entry* listed = nullptr;
    const int fd = files::InterruptCleanup::createListed(path, O_CLOEXEC, listed);
    if (fd < 0)
        throw DataFileError("no private copy of it could be made in " + temporaryFolder() + ": " +
                            files::systemErrorText(errno));
    unlink(path.c_str());
    files::InterruptCleanup::remove(listed);
    return fd;
}

void writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw DataFileError("its private copy could not be written in " + temporaryFolder() +
                                ": " + files::systemErrorText(written < 0 ? errno : EIO));
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Counts the bytes since the last byte that may be part of a line end, in any encoding the
// reader takes (0x0A or 0x0D is in every line end of UTF-8, Latin-1 and UTF-16 alike).
class LineRun
{
public:
    void take(const char* bytes, std::size_t size)
    {
        for (std::size_t at = 0; at < size; ++at)
            run_ = bytes[at] == '\n' || bytes[at] == '\r' ? 0 : run_ + 1;
    }
    // Text at least half as long as the bytes is longer than a line may be.
    bool overlong() const { return run_ > 2 * kMaxRecordBytes + 2; }

private:
    std::uint64_t run_ = 0;
};

// Reads the pipe into a private copy; returns the copy, at its start, and its size.
// `named`: a named pipe, opened without waiting, which may have no writer yet.
std::pair<int, std::uint64_t> copyPipe(int in, bool named, const OpeningWatch& watch)
{
    const int out = privateCopy();
    try {
        std::array<char, kBlockSize> block;
        std::uint64_t copied = 0;
        int waited_ms = 0;
        LineRun run;
        for (;;) {
            if (watch.stopped && watch.stopped())
                throw DataFileError("stopped", true);
            pollfd ready{in, POLLIN, 0};
            const int polled = poll(&ready, 1, kPollMs);
            if (polled < 0 && errno != EINTR)
                throw DataFileError(unreadable(errno));
            if (polled <= 0) {
                waited_ms += kPollMs;
                if (!named || copied > 0 || waited_ms < kPipeWriterWaitMs)
                    continue;
            }
            const ssize_t got = ::read(in, block.data(), block.size());
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue; // a writer that has not written yet
            if (got < 0)
                throw DataFileError(unreadable(errno));
            if (got == 0) {
                if (named && copied == 0 && polled <= 0)
                    throw DataFileError("it is a named pipe that nothing writes into");
                break;
            }
            copied += static_cast<std::uint64_t>(got);
            if (copied > kMaxCopiedDataBytes)
                throw DataFileError("it holds more than the " +
                                    std::to_string(kMaxCopiedDataBytes / (1024 * 1024 * 1024)) +
                                    " GiB read at most from a pipe");
            writeAll(out, block.data(), static_cast<std::size_t>(got));
            if (watch.progress)
                watch.progress(copied);
            run.take(block.data(), static_cast<std::size_t>(got));
            if (run.overlong())
                break; // enough for the reader to find the line too long
        }
        return {out, copied};
    } catch (...) {
        ::close(out);
        throw;
    }
}

} // namespace

class DataReading::Buffer : public std::streambuf
{
public:
    explicit Buffer(int fd) : fd_(fd) {}
    std::uint64_t offset() const { return offset_; }

protected:
    int_type underflow() override
    {
        ssize_t got = 0;
        do
            got = pread(fd_, block_.data(), block_.size(), static_cast<off_t>(offset_));
        while (got < 0 && errno == EINTR);
        // The stream takes an exception here for a failed reading (badbit).
        if (got < 0)
            throw DataFileError(unreadable(errno));
        if (got == 0)
            return traits_type::eof();
        offset_ += static_cast<std::uint64_t>(got);
        setg(block_.data(), block_.data(), block_.data() + got);
        return traits_type::to_int_type(block_[0]);
    }

private:
    int fd_;
    std::uint64_t offset_ = 0;
    std::array<char, kBlockSize> block_{};
};

DataReading::DataReading(int fd) : std::istream(nullptr), buffer_(std::make_unique<Buffer>(fd))
{
    rdbuf(buffer_.get());
}

DataReading::~DataReading() = default;

std::uint64_t DataReading::bytesRead() const
{
    return buffer_->offset();
}

DataFile DataFile::open(const std::string& path, const OpeningWatch& watch)
{
    const bool standard_input = path == "-";
    // Without waiting: opening a named pipe would otherwise wait for a writer, for ever.
    const int fd = standard_input
                       ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                       : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw DataFileError(unreadable(errno));
    try {
        struct stat status = {};
        if (fstat(fd, &status) != 0)
            throw DataFileError(unreadable(errno));
        refuseKind(status);
        if (S_ISREG(status.st_mode)) {
            if (!standard_input)
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return DataFile(fd, static_cast<std::uint64_t>(status.st_size), false);
        }
        const auto [copy, size] = copyPipe(fd, !standard_input, watch);
        ::close(fd);
        return DataFile(copy, size, true);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

DataFile::DataFile(int fd, std::uint64_t size, bool copied) : fd_(fd), size_(size), copied_(copied)
{}

DataFile::DataFile(DataFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), copied_(other.copied_)
{}

DataFile& DataFile::operator=(DataFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        copied_ = other.copied_;
    }
    return *this;
}

DataFile::~DataFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::unique_ptr<DataReading> DataFile::reading() const
{
    return std::make_unique<DataReading>(fd_);
}

} // namespace ombrel::csv
