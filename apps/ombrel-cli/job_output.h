#pragma once

#include "cli_error.h"
#include "output_guard.h"

#include "files/output_file.h"

#include <QString>

#include <memory>
#include <string_view>

namespace ombrel::cli {

// Where a job's bytes go as they are made: standard output, or a file that appears only
// when the whole job is in it (see files::OutputFile). A run that fails before commit()
// leaves whatever was there before untouched; a pipe or a device is written into.
class JobOutput
{
public:
    // `path` names the file; empty or "-" is standard output. Throws CliError (kOutputFailed)
    // when the file cannot be begun, and (kBadInput) when it is one of the run's inputs.
    JobOutput(const QString& path, const OutputGuard& guard);

    // Throws CliError (kOutputFailed) when the bytes cannot be written.
    void write(std::string_view bytes);
    // Puts the file in its place, or flushes standard output. Throws CliError.
    void commit();

private:
    CliError failure(const files::OutputError& error) const;

    QString path_;
    std::unique_ptr<files::OutputFile> file_;
};

// The error of an output that could not be written, in the command line's words: whether
// anything of it remains depends on whether the output was replaced whole.
CliError outputFailure(const QString& path, const QString& reason, bool replacesWhole);
// The same for an OutputError: an output refused before anything was written (a foreign
// link) is a wrong command line (kBadInput) rather than a failed write.
CliError outputFailure(const QString& path, const files::OutputError& error, bool replacesWhole);

// True when `path` means standard output.
bool isStandardOutput(const QString& path);

} // namespace ombrel::cli
