#pragma once

#include "interrupt_cleanup.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace ombrel::files {

// Why an output could not be written: the path as given and the reason in plain words.
class OutputError : public std::runtime_error
{
public:
    OutputError(std::string path, const std::string& reason);
    const std::string& path() const { return path_; }
    std::string reason() const { return what(); }

private:
    std::string path_;
};

// One output, whole or not at all. A regular file (or a new one) is written beside its
// place under a hidden temporary name and put there in one step by place(): until then,
// and when anything fails, what was there stays untouched, and the temporary file is
// removed (on SIGINT and SIGTERM too, see InterruptCleanup). A symbolic link is followed
// and its target replaced. What is not a regular file (a pipe, a terminal, /dev/null) is
// written into as it is, as other command-line tools do; such an output cannot be taken
// back. Every write is checked, and the bytes are on the disk before the file is placed.
class OutputFile
{
public:
    // Begins the output at path. Throws OutputError.
    explicit OutputFile(const std::string& path);
    // Standard output, written into.
    struct StandardOutput
    {};
    explicit OutputFile(StandardOutput);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws OutputError.
    void write(std::string_view bytes);
    // Writes what is buffered, puts the bytes on the disk and closes the file; the file is
    // still under its temporary name. A batch of many files passes false and syncs their
    // file system once with syncFileSystemOf() before placing them. Throws OutputError.
    void finish(bool sync = true);
    // Puts the finished file in its place. Throws OutputError.
    void place();
    // finish() and place().
    void commit();

    const std::string& path() const { return path_; }
    // Where the file ends up, symbolic links followed.
    const std::string& target() const { return target_; }
    // False for an output that is written into (a pipe, a device, standard output).
    bool replacesWhole() const { return replaces_whole_; }

private:
    void flushBuffer();
    [[noreturn]] void fail(int error_number);
    void discard();

    std::string path_;      // as given
    std::string target_;    // where the file ends up, links followed
    std::string temporary_; // empty when written into, or once placed or removed
    bool replaces_whole_ = false;
    int fd_ = -1;
    bool own_fd_ = true;
    unsigned mode_ = 0;
    std::string buffer_;
    InterruptCleanup::Entry* listed_ = nullptr;
};

// Puts every file written on the file system that holds path on the disk, for a batch of
// files finished without their own sync. Throws OutputError.
void syncFileSystemOf(const std::string& path);

// Removes the temporary files that outputs of runs that were killed left in folder: those
// whose program is no longer running. Files of runs still going on are left alone.
void removeLeftoverTemporaries(const std::string& folder);

} // namespace ombrel::files
