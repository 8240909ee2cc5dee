// ombrel-cli: Ombrel's layouts from the command line, without a display. One program with
// sub-commands; each answers --help.
//
// This front loads no Qt library: it makes the common jobs itself and hands every other
// command line, unchanged, to the part of the program that runs it (see part_program.h).

#include "exit_code.h"
#include "part_program.h"
#include "quick_job.h"

#include "files/interrupt_cleanup.h"
#include "model/memory_reuse.h"

#include "ombrel_version.h"

#include <cstdio>
#include <optional>
#include <string_view>

int main(int argc, char** argv)
{
    using namespace ombrel::cli;
    const char* command = argc > 1 ? argv[1] : nullptr;
    if (argc == 2 && std::string_view(command) == "--version") {
        std::printf("ombrel-cli %s\n", ombrel::kVersion);
        std::fflush(stdout);
        return kSuccess;
    }
    if (command != nullptr && std::string_view(command) == "job") {
        ombrel::model::keepFreedMemoryForReuse();
        ombrel::files::InterruptCleanup::install();
        if (const std::optional<int> status = runQuickJob(argv + 2))
            return *status;
    }
    return runInPart(partFor(command), argv + 1);
}
