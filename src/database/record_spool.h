#pragma once

#include "merge/record_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ombrel::database {

// The records of a query kept on the disk as they pass, so that a query runs once and its
// rows are read twice: first to check them all, then to print them. The copy is a private
// temporary file (mode 0600, made in $TMPDIR or /tmp and removed at once, so that nothing
// is left behind however the program ends); memory holds a block of it at a time.
class RecordSpool
{
public:
    // Throws DatabaseError when the file cannot be made.
    explicit RecordSpool(std::vector<std::string> columns);
    ~RecordSpool();
    RecordSpool(const RecordSpool&) = delete;
    RecordSpool& operator=(const RecordSpool&) = delete;

    // A source that hands on the records of `source` and keeps each one it reads here.
    // The spool is complete when the source has said its last record.
    std::unique_ptr<merge::RecordSource> keeping(std::unique_ptr<merge::RecordSource> source);

    // A new reading of the records kept, from the first; throws DatabaseError while the
    // spool is not complete.
    std::unique_ptr<merge::RecordSource> reading() const;

    std::uint64_t bytes() const { return size_; }

private:
    class Keeping;
    class Reading;

    void append(const merge::Record& record);
    // Writes what is buffered; every write checked.
    void flush();

    std::vector<std::string> columns_;
    int fd_ = -1;
    std::string buffer_;
    std::uint64_t size_ = 0;
    bool complete_ = false;
};

} // namespace ombrel::database
