#pragma once

#include "cli_error.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QTemporaryFile;

namespace ombrel::cli {

// Output files that appear together or not at all: each is written beside its place under
// a temporary name, and commit() puts them all in place at the end of the run. Files not
// committed are removed, so a run that fails changes nothing.
class FileBatch
{
public:
    FileBatch();
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // Begins the file that will be at `path`, closing the one before. Throws CliError
    // (kOutputFailed).
    QIODevice& begin(const QString& path);
    // Puts every file in its place. Throws CliError (kOutputFailed).
    void commit();

    // A write to the device from begin() failed: the error for the file.
    CliError failure(const QString& reason) const;

private:
    void closeCurrent();

    struct Pending
    {
        QString temporary;
        QString final;
    };
    std::vector<Pending> files_;
    std::unique_ptr<QTemporaryFile> current_;
    QString current_path_;
};

} // namespace ombrel::cli
