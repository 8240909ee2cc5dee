#pragma once

#include "cli_error.h"
#include "output_guard.h"

#include <QString>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::files {
class OutputFile;
}

namespace ombrel::cli {

// Output files that appear together or not at all: each is written beside its place under
// a temporary name, and commit() puts them all in place at the end of the run. Files not
// committed are removed, so a run that fails, or is stopped with Ctrl-C, changes nothing;
// what a killed run left is removed by the next run that writes into the same folder. "-"
// is standard output, and a pipe or a device is written into (see files::OutputFile).
class FileBatch
{
public:
    // Every file is checked against the run's inputs by `guard`, which outlives the batch.
    explicit FileBatch(const OutputGuard& guard);
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // Writes the file that will be at `path`. Throws CliError (kOutputFailed), or
    // (kBadInput) when `path` is one of the run's inputs.
    void add(const QString& path, std::string_view bytes);
    // Puts every file in its place. Throws CliError (kOutputFailed).
    void commit();

private:
    const OutputGuard& guard_;
    std::vector<std::unique_ptr<files::OutputFile>> files_;
    std::set<std::string> folders_cleaned_;
    std::set<std::string> sync_folders_; // where the files end up
};

} // namespace ombrel::cli
