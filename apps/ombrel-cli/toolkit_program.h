#pragma once

#include "part_program.h"

#include <QStringList>

namespace ombrel::cli {

// Runs `command` in the toolkit program, which takes this process's place: its output and
// exit status are ombrel-cli's. Returns only when the program cannot be run, after saying
// so, with the exit status for a sub-command that is not part of this build.
int runInToolkitProgram(const QString& command, const QStringList& arguments);

} // namespace ombrel::cli
