#pragma once

#include <string>

namespace ombrel::files {

// Why a file could not be written, in plain words, for an errno value: "the disk is full"
// rather than the system's terse or generic wording.
std::string systemErrorText(int error_number);

} // namespace ombrel::files
