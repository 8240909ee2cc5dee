#pragma once

#include <string>

namespace ombrel::files {

// Removes the temporary files of outputs that are not in place yet when the program is
// interrupted (SIGINT, SIGTERM): a run stopped with Ctrl-C leaves nothing behind. A file is
// listed while it is written and unlisted once it is in place or removed. Programs call
// install() once at start; without it the list is kept but nothing acts on it.
class InterruptCleanup
{
public:
    // Handles SIGINT and SIGTERM (remove the listed files, then end as the signal would
    // have), and ignores SIGXFSZ so that a file that outgrows the process's file-size
    // limit fails with a reason instead of ending the program.
    static void install();

    // One listed file; the list owns nothing but its entries.
    struct Entry;
    // Creates a new file from `path_template` as mkostemp() does (its last six characters
    // become the file's own) and lists it in the same step, so that no signal, on this
    // thread or another, can come between the file's creation and its listing. Returns the
    // open descriptor, or -1 with errno set and nothing listed.
    static int createListed(std::string& path_template, int flags, Entry*& entry);
    static void remove(Entry* entry);
};

} // namespace ombrel::files
