#pragma once

namespace ombrel::cli {

// The parts of ombrel-cli, each a program of its own: the front (ombrel-cli itself, which
// loads no Qt library and makes the common jobs), the commands that need Qt's core library,
// and those that need its network and drawing libraries. Installed, the parts lie in
// ombrel's folder under libexec; in the build tree beside ombrel-cli.
inline constexpr const char* kCommandsProgram = "ombrel-cli-commands";
inline constexpr const char* kToolkitProgram = "ombrel-cli-toolkit";

// The part that runs `command` (argv[1] of ombrel-cli, or none).
const char* partFor(const char* command);

// Runs the part `program` with ombrel-cli's arguments (`argv` without the program's name,
// ended by a null pointer); it takes this process's place, so its output and exit status are
// ombrel-cli's. Returns only when the part cannot be run, after saying so, with the exit
// status for a sub-command that is not part of this build.
int runInPart(const char* program, char** arguments);

} // namespace ombrel::cli
