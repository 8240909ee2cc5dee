/*
 * Keeps one scratch folder for each process under the system's temporary directory, writes files
 * into it with write errors checked, and runs the benchmarks before removing that folder.
 */
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace ombrel::bench {

namespace fs = std::filesystem;

const fs::path& scratchFolder(const std::string& name)
{
    // The lambda runs once, so the first caller's name decides the folder, and every later call
    // gets the same path whatever name it passes.
    static const fs::path dir = [&name] {
        fs::path made = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return dir;
}

void writeScratchFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // The stream is closed before the check, so an error that appears only when the last bytes are
    // flushed is also caught.
    out.close();
    if (!out)
        throw std::runtime_error("could not write " + path.string());
}

int runBenchmarksThenRemove(int argc, char** argv, const std::filesystem::path& folder)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

} // namespace ombrel::bench
