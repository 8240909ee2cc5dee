/*
 * Reads this process's memory figures from /proc/self/status and resets its peak resident size
 * through /proc/self/clear_refs.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

namespace ombrel::bench {

double statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    const std::string wanted(key);
    for (std::string line; std::getline(status, line);) {
        // The key is matched as a prefix, and std::stod skips the blanks after it and stops at "
        // kB", so "VmHWM:   1234 kB" gives 1234.
        if (line.compare(0, wanted.size(), wanted) == 0)
            return std::stod(line.substr(wanted.size()));
    }
    return 0;
}

void resetPeakMemory()
{
    std::ofstream clear_refs("/proc/self/clear_refs");
    clear_refs << "5";
}

} // namespace ombrel::bench
