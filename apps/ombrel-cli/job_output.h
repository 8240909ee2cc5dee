#pragma once

#include "cli_error.h"

#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <memory>
#include <string_view>

namespace ombrel::cli {

// Where a job's bytes go as they are made: standard output, or a file that appears only
// when the whole job is in it. The file is written beside its place and put there by
// commit(); a run that fails before commit() leaves whatever was there before untouched.
class JobOutput
{
public:
    // `path` names the file; empty or "-" is standard output. Throws CliError (kOutputFailed)
    // when the file cannot be begun.
    explicit JobOutput(const QString& path);

    // Throws CliError (kOutputFailed) when the bytes cannot be written.
    void write(std::string_view bytes);
    // Puts the file in its place, or flushes standard output. Throws CliError.
    void commit();

private:
    CliError failure(const QString& reason) const;

    QString path_;
    std::unique_ptr<QSaveFile> file_; // none for standard output
};

} // namespace ombrel::cli
