#pragma once

#include "exit_code.h"

#include <QString>

namespace ombrel::cli {

// A failure that ends a sub-command: what to tell the person on standard error, and the
// exit status. Thrown where it is found, caught where the sub-command ends.
struct CliError
{
    ExitCode code = kBadInput;
    QString message;
};

} // namespace ombrel::cli
