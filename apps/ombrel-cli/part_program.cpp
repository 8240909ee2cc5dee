/*
 * Picks the part program that runs a sub-command and replaces this process with it through execv,
 * trying in order each place where the part may lie. partFor maps the command name to a part;
 * runInPart builds the part's argument vector, tries each place from partPlaces, and returns, with
 * a message, only when every place has failed.
 */
#include "part_program.h"

#include "exit_code.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace ombrel::cli {

namespace {

// Where a part may lie, relative to this program's own folder wherever it was started
// from: in ombrel's folder under libexec once installed, beside this program in the build
// tree.
std::vector<std::filesystem::path> partPlaces(const char* program)
{
    std::error_code error;
    // /proc/self/exe names the running program itself, so the places do not depend on the current
    // folder; if it cannot be read, the current folder is used instead.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path home = error ? std::filesystem::path(".") : self.parent_path();
    return {(home / OMBREL_PARTS_FROM_BINDIR / program).lexically_normal(), home / program};
}

} // namespace

const char* partFor(const char* command)
{
    if (command == nullptr)
        return kCommandsProgram;
    const std::string_view name(command);
    // Only send, preview and render go to the toolkit part; every other name goes to the commands
    // part.
    if (name == "send" || name == "preview" || name == "render")
        return kToolkitProgram;
    return kCommandsProgram;
}

int runInPart(const char* program, char** arguments)
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (char** argument = arguments; *argument != nullptr; ++argument)
        argv.push_back(*argument);
    argv.push_back(nullptr);

    // Output still held in stdio buffers would be lost when execv replaces the process, so it is
    // flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::string failures;
    for (const std::filesystem::path& path : partPlaces(program)) {
        // execv returns only on failure; errno then says why, and the next place is tried.
        execv(path.c_str(), argv.data());
        if (!failures.empty())
            failures += "; ";
        failures += path.string() + ": " + std::strerror(errno);
    }
    const std::string command = arguments[0] != nullptr ? arguments[0] : "";
    if (std::string_view(program) == kToolkitProgram)
        std::fprintf(stderr,
                     "ombrel-cli %s: this installation lacks its part that sends and draws (%s), "
                     "so \"%s\" cannot run\n",
                     command.c_str(), failures.c_str(), command.c_str());
    else
        std::fprintf(stderr,
                     "ombrel-cli: this installation lacks its part that runs the commands (%s), "
                     "so \"%s\" cannot run\n",
                     failures.c_str(), command.c_str());
    return kNotInThisBuild;
}

} // namespace ombrel::cli
