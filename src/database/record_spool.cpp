/*
 * Copies records into an unlinked temporary file as they pass through a Keeping source, then
 * replays them through any number of Reading sources. Each record is stored as its line number,
 * then, for each value, its length and its bytes, every number as 8 little-endian bytes. The value
 * count is not stored; readers take it from columns_. Writes are buffered and flushed in blocks.
 * size_ counts only flushed bytes, and complete_, which reading() requires, is set when the
 * wrapped source ends.
 */
#include "record_spool.h"

#include "database_error.h"

#include "merge/data_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ombrel::database {

namespace {

// Bytes gathered before they are written, and read at once.
constexpr std::size_t kBlockBytes = 256 * 1024;

std::string spoolFailure(const char* what)
{
    return std::string("the temporary copy of the rows cannot be ") + what + ": " +
           std::strerror(errno);
}

// Writes the low byte first, so 258 becomes 02 01 followed by six zero bytes.
void putNumber(std::string& out, std::uint64_t value)
{
    char bytes[8];
    for (char& byte : bytes) {
        byte = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    out.append(bytes, sizeof bytes);
}

} // namespace

// Hands on the records of the query, keeping each.
class RecordSpool::Keeping : public merge::RecordSource
{
public:
    Keeping(RecordSpool& spool, std::unique_ptr<merge::RecordSource> source)
        : spool_(spool), source_(std::move(source))
    {}
    const std::vector<std::string>& columns() const override { return source_->columns(); }
    bool next(merge::Record& record) override
    {
        // At the source's end, the last partial buffer is flushed before the spool is marked
        // complete, so size_ covers every record.
        if (!source_->next(record)) {
            spool_.flush();
            spool_.complete_ = true;
            return false;
        }
        spool_.append(record);
        return true;
    }

private:
    RecordSpool& spool_;
    std::unique_ptr<merge::RecordSource> source_;
};

// Reads the kept records from the start, a block at a time, at an offset of its own.
class RecordSpool::Reading : public merge::RecordSource
{
public:
    explicit Reading(const RecordSpool& spool) : spool_(spool) {}
    const std::vector<std::string>& columns() const override { return spool_.columns_; }
    bool next(merge::Record& record) override
    {
        // offset_ minus the unread part of block_ is the file position of the next byte. With
        // offset_ 1000, a 1000-byte block and at_ 400, that position is 400. Reaching size_ means
        // every record has been read.
        if (offset_ - (block_.size() - at_) == spool_.size_)
            return false;
        record.line = static_cast<std::int64_t>(number());
        record.values.resize(spool_.columns_.size());
        for (std::string& value : record.values) {
            const std::uint64_t size = number();
            value.clear();
            take(value, size);
        }
        return true;
    }

private:
    // Reverses putNumber, folding the bytes in from the highest.
    std::uint64_t number()
    {
        std::string bytes;
        take(bytes, 8);
        std::uint64_t value = 0;
        for (int at = 7; at >= 0; --at)
            value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(at)]);
        return value;
    }
    void take(std::string& out, std::uint64_t size)
    {
        // A value may span blocks, so the loop takes what the block has left and reads on.
        while (size > 0) {
            if (at_ == block_.size())
                readBlock();
            const std::size_t part =
                static_cast<std::size_t>(std::min<std::uint64_t>(size, block_.size() - at_));
            out.append(block_, at_, part);
            at_ += part;
            size -= part;
        }
    }
    void readBlock()
    {
        block_.resize(kBlockBytes);
        // pread at this reading's own offset leaves the file's write position and every other
        // reading untouched.
        const ssize_t got =
            pread(spool_.fd_, block_.data(), block_.size(), static_cast<off_t>(offset_));
        // Getting no bytes before size_ is reached means a record was cut short.
        if (got <= 0)
            throw merge::DataError(0, got < 0 ? spoolFailure("read")
                                              : "the temporary copy of the rows ended early");
        block_.resize(static_cast<std::size_t>(got));
        offset_ += static_cast<std::uint64_t>(got);
        at_ = 0;
    }

    const RecordSpool& spool_;
    std::string block_;
    std::size_t at_ = 0;
    std::uint64_t offset_ = 0; // of the end of block_ in the file
};

RecordSpool::RecordSpool(std::vector<std::string> columns) : columns_(std::move(columns))
{
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/ombrel-rows-XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw DatabaseError(spoolFailure("made"));
    // The name is gone from the folder after this; the data lives as long as fd_ stays open.
    unlink(name.c_str());
}

RecordSpool::~RecordSpool()
{
    if (fd_ >= 0)
        close(fd_);
}

std::unique_ptr<merge::RecordSource>
RecordSpool::keeping(std::unique_ptr<merge::RecordSource> source)
{
    return std::make_unique<Keeping>(*this, std::move(source));
}

std::unique_ptr<merge::RecordSource> RecordSpool::reading() const
{
    if (!complete_)
        throw DatabaseError("the rows were not all read");
    return std::make_unique<Reading>(*this);
}

void RecordSpool::append(const merge::Record& record)
{
    putNumber(buffer_, static_cast<std::uint64_t>(record.line));
    for (const std::string& value : record.values) {
        putNumber(buffer_, value.size());
        buffer_ += value;
    }
    // Memory holds one block, plus at most one record past it, before the buffer goes to the file.
    if (buffer_.size() >= kBlockBytes)
        flush();
}

void RecordSpool::flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t wrote = write(fd_, buffer_.data() + done, buffer_.size() - done);
        // A write cut off by a signal is retried, and a short write continues where it stopped. A
        // write of nothing counts as a failure.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            throw merge::DataError(0, spoolFailure("written"));
        done += static_cast<std::size_t>(wrote);
    }
    size_ += buffer_.size();
    buffer_.clear();
}

} // namespace ombrel::database
