#pragma once

namespace ombrel::cli {

// What ombrel-cli's exit status says, for scripts. Every sub-command's --help and the
// manual (docs/ombrel-cli.md) list them.
enum ExitCode : int
{
    kSuccess = 0,
    kFindings = 1,       // lint found something that will print wrong
    kBadInput = 2,       // a wrong command line, or a layout or data file that cannot be used
    kOutputFailed = 3,   // the output could not be written; nothing was written
    kNoPrinter = 4,      // the printer could not be reached; nothing was sent
    kJobCut = 5,         // the job stopped part-way; part of it may have printed
    kNotInThisBuild = 6, // the sub-command is not part of this build
    kNotPrinted = 7,     // a print queue holds the job, gave up on it, or did not print it in time
};

// The exit codes as --help lists them.
inline constexpr const char* kExitCodeHelp =
    "Exit status:\n"
    "  0  success (lint: nothing found)\n"
    "  1  lint found something that will print wrong\n"
    "  2  wrong command line, or a layout or data file that cannot be used\n"
    "  3  the output could not be written (nothing was written; a pipe or a device may\n"
    "     hold part of it)\n"
    "  4  the printer could not be reached (nothing was sent)\n"
    "  5  the job stopped part-way (part of it may have printed)\n"
    "  6  the sub-command is not part of this build\n"
    "  7  send --queue: the queue holds the job (--wait), gave up on it or cancelled it, or\n"
    "     did not report it printed within --timeout (--wait)\n";

} // namespace ombrel::cli
