#pragma once

#include "cli_error.h"

#include "files/run_inputs.h"

#include <QString>

namespace ombrel::cli {

struct TicketOptions;

// Keeps a run's outputs off its inputs: an output that is the layout or the data file,
// under any name or link, would replace what the run was made from.
class OutputGuard
{
public:
    // The run reads the layout named `layoutArgument` and the data file of `options`; "-"
    // is standard input.
    OutputGuard(const QString& layoutArgument, const TicketOptions& options);

    // Throws CliError (kBadInput) naming both when the output at `path` is an input.
    void check(const QString& path) const;

private:
    void add(const QString& argument);

    files::RunInputs inputs_;
};

} // namespace ombrel::cli
