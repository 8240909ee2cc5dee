#pragma once

// A folder of the benchmark process's own under the system's temporary folder, for the
// layouts, data and outputs a benchmark writes.

#include <filesystem>
#include <string>

namespace ombrel::bench {

// The folder NAME-PID under the temporary folder, made on first use.
const std::filesystem::path& scratchFolder(const std::string& name);

// Writes `bytes` to `path`, replacing what was there.
void writeScratchFile(const std::filesystem::path& path, const std::string& bytes);

// Runs the benchmarks the command line names, then removes `folder`; main's exit status.
int runBenchmarksThenRemove(int argc, char** argv, const std::filesystem::path& folder);

} // namespace ombrel::bench
