#pragma once

#include "cli_error.h"

#include "model/ticket_layout.h"

#include <QString>

#include <cstdint>
#include <string>

namespace ombrel::cli {

// How a file named on the command line is called in messages: its path as given, or
// "standard input" for "-".
QString inputName(const QString& argument);

// The bytes of a file named on the command line, or of standard input for "-", read whole.
// More than `sizeBound` bytes, a folder, a device or a file that cannot be read is a
// CliError (kBadInput) naming the file and the reason.
std::string readInput(const QString& argument, std::uintmax_t sizeBound);

// The layout that a layout file named on the command line restores in a new editor window
// (see restoredLayout).
model::TicketLayout readLayout(const QString& argument);

} // namespace ombrel::cli
