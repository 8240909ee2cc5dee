#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>

namespace ombrel::csv {

// The most bytes a pipe gives a merge: read into a private copy on the disk, so that memory
// holds none of it, but the disk should not fill either.
inline constexpr std::uint64_t kMaxCopiedDataBytes = std::uint64_t{1024} * 1024 * 1024;

// How long a named pipe may have nothing writing into it before it is refused, in
// milliseconds: a writer started just before the reading has its time to open it.
inline constexpr int kPipeWriterWaitMs = 2000;

// Why a data file cannot be had, in plain words for "FILE: REASON" ("it is a folder"); or
// that it was stopped on purpose.
class DataFileError : public std::runtime_error
{
public:
    explicit DataFileError(const std::string& reason, bool stopped = false)
        : std::runtime_error(reason), stopped_(stopped)
    {}
    bool stopped() const { return stopped_; }

private:
    bool stopped_;
};

// What may watch an opening that takes long (a pipe that is copied): whether to stop, and
// how many bytes have come so far. Either may be empty.
struct OpeningWatch
{
    std::function<bool()> stopped;
    std::function<void(std::uint64_t bytes)> progress;
};

// One reading of a data file from its start, reading as it goes: never more than a block of
// the file is held. bytesRead() says how far it got, for a progress bar.
class DataReading : public std::istream
{
public:
    explicit DataReading(int fd);
    ~DataReading() override;
    std::uint64_t bytesRead() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
};

// The data of a merge, opened once so that every reading of it reads the same bytes, even
// when the file is replaced or removed meanwhile. A regular file is read where it is. A pipe
// (a named one, or standard input given as "-") is read once into a private copy (mode
// 0600, made with O_EXCL in $TMPDIR or /tmp and removed at once, so that it has no name and
// nothing is left behind however the program ends), up to kMaxCopiedDataBytes; a named pipe
// that nothing writes into is refused after kPipeWriterWaitMs. The copy also ends early
// when the pipe brings more than twice kMaxRecordBytes without a line end in any
// encoding: the reader then finds the line too long, as it would in the whole. A folder, a
// device or a socket is refused before anything is read, and nothing in opening waits for
// ever for a pipe to be opened at its other end.
class DataFile
{
public:
    // `path` "-" is standard input. Throws DataFileError.
    static DataFile open(const std::string& path, const OpeningWatch& watch = {});

    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&& other) noexcept;
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // A new reading from the start; readings are independent of one another.
    std::unique_ptr<DataReading> reading() const;
    // Its size when it was opened (a file may still grow or shrink afterwards).
    std::uint64_t size() const { return size_; }
    // Whether the data was a pipe, read into a private copy.
    bool copied() const { return copied_; }

private:
    DataFile(int fd, std::uint64_t size, bool copied);

    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool copied_ = false;
};

} // namespace ombrel::csv
