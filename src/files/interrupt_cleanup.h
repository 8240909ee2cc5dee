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
    static Entry* add(const std::string& path);
    static void remove(Entry* entry);
};

} // namespace ombrel::files
