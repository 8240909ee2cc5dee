#pragma once

#include "jobreader/job_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace ombrel::jobreader::testing {

// One line per drawing, for comparing with a table: "text F3 2x2/1 @100,50 R 'HELLO'",
// "code code39 X3 h10 P @444,333 N '12345678'", "graphic bmp 52 bytes @40,20 N".
std::string describe(const Instruction& instruction);
std::vector<std::string> describe(const Ticket& ticket);

// Every ticket of a job fed in pieces of `piece` bytes (the whole job at once for 0).
std::vector<Ticket> readJob(std::string_view job, std::size_t piece = 0, ReaderLimits limits = {});

} // namespace ombrel::jobreader::testing
