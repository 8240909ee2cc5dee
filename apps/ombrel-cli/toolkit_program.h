#pragma once

#include <QStringList>

namespace ombrel::cli {

// The file name of the program that holds the sub-commands needing Qt's network and drawing
// libraries; it lies in ombrel's folder under libexec once installed, beside ombrel-cli in the
// build tree.
inline constexpr const char* kToolkitProgram = "ombrel-cli-toolkit";

// Runs `command` in the toolkit program, which takes this process's place: its output and
// exit status are ombrel-cli's. Returns only when the program cannot be run, after saying
// so, with the exit status for a sub-command that is not part of this build.
int runInToolkitProgram(const QString& command, const QStringList& arguments);

} // namespace ombrel::cli
