#pragma once

#include "cli_error.h"

#include "model/ticket_layout.h"

#include <QString>

#include <cstdint>
#include <string>

namespace ombrel::cli {

// --save-serial: the layout file whose serial number a run moves on. The file is locked
// (flock) from before it is read until the number is written back, so that runs of the same
// layout on one machine take turns and never print the same number: a second run waits,
// then reads the number the first one wrote. The file is written through the safe writer,
// which puts a new file in its place; a run that waited for the old file reads and locks
// the new one.
class KeptSerial
{
public:
    // Opens and locks the file, waiting while another run holds it, and reads it. Throws
    // CliError (kBadInput) when it cannot be read or locked.
    explicit KeptSerial(const QString& path);
    ~KeptSerial();
    KeptSerial(const KeptSerial&) = delete;
    KeptSerial& operator=(const KeptSerial&) = delete;

    // The file's bytes, read under the lock.
    const std::string& bytes() const { return bytes_; }

    // Writes the file back with `next` as its serial's next number: its records byte for
    // byte, its numbering records those of `layout` (as the file restores it) with that
    // number. Throws CliError (kOutputFailed) naming the number that was not saved.
    void save(model::TicketLayout layout, std::int64_t next);

private:
    void readLocked();

    QString path_;
    int fd_ = -1;
    std::string bytes_;
};

class CommandLine;

// The layout file --save-serial names: a file, not standard input. Throws CliError.
QString keptLayoutFile(const CommandLine& commandLine, const QString& path);

// The layout the kept file restores, as readLayout reads it. Throws CliError.
model::TicketLayout keptLayout(const KeptSerial& kept, const QString& path);

} // namespace ombrel::cli
