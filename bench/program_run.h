#pragma once

// A program run to its end as a script runs it, for the benchmarks that time whole runs.

#include <filesystem>
#include <string>
#include <vector>

namespace ombrel::bench {

struct ProgramRun
{
    bool ok = false;
    double seconds = 0;
    // The child's peak resident memory. The kernel counts in it the memory of this process
    // at the start too, as the child begins as a copy of it: the benchmark process stays
    // well below the figures it measures.
    long peak_kb = 0;
};

// Runs a program (arguments[0], a path) with its standard output going to `output`.
ProgramRun runProgram(const std::vector<std::string>& arguments,
                      const std::filesystem::path& output);

} // namespace ombrel::bench
