/*
 * Starts a program with posix_spawn, sends its standard output to a file that is created or
 * emptied first, waits for it with wait4, and reports its wall time, its peak resident size, and
 * whether it exited with status 0.
 */
#include "program_run.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ombrel::bench {

ProgramRun runProgram(const std::vector<std::string>& arguments,
                      const std::filesystem::path& output)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path; if the start fails, the run
    // comes back with ok false and zero figures.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The rusage filled by wait4 describes only the child it reaped, and Linux gives ru_maxrss in
    // kilobytes.
    run.peak_kb = usage.ru_maxrss;
    return run;
}

} // namespace ombrel::bench
