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
    enum class Cause
    {
        System,      // the system refused or failed a step
        ForeignLink, // a link that the program does not follow (see OutputFile)
    };
    OutputError(std::string path, const std::string& reason, Cause cause = Cause::System);
    const std::string& path() const { return path_; }
    std::string reason() const { return what(); }
    Cause cause() const { return cause_; }

private:
    std::string path_;
    Cause cause_;
};

// One output, whole or not at all. A regular file (or a new one) is written beside its
// place under a hidden temporary name and put there in one step by place(): until then,
// and when anything fails, what was there stays untouched, and the temporary file is
// removed (on SIGINT and SIGTERM too, see InterruptCleanup). A symbolic link is followed
// and its target replaced, except where Linux's protected_symlinks would refuse it whatever
// the system's setting: in a sticky folder that anybody may write into (/tmp), a link that
// belongs neither to the user nor to the folder's owner may have been planted by another
// user to aim the output at a file of the user's, and is refused. What is not a regular file (a
// pipe, a terminal, /dev/null) is written into as it is, as other command-line tools do; such an
// output cannot be taken back. Every write is checked, and the bytes are on the disk before the
// file is placed.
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

// Removes the temporary files that outputs of runs that were killed left in folder: files
// named as OutputFile names them, whose program is no longer running and which were last
// changed before this call. Files of runs still going on, and files of other names, are
// left alone. The command line calls it before it writes into a folder, the window when it
// opens or saves a layout.
void removeLeftoverTemporaries(const std::string& folder);

} // namespace ombrel::files
