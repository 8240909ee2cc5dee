// The process heap's large-page advice, read back from the system's own account of the
// process's mappings.
#include "model/memory_reuse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace ombrel::model;

// The advice flags ("VmFlags:" of /proc/self/smaps) of the mapping that holds `address`;
// empty when none does or the system does not say.
std::string mappingFlags(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

// Where the system takes large-page advice, the memory the next allocations get after the
// call carries it: a window's first megabytes are then a handful of page faults.
TEST(MemoryReuse, NextAllocationsLieInMemoryAdvisedForLargePages)
{
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no large pages on this system";
    keepFreedMemoryForReuse();
    backHeapWithLargePages();
    void* block = std::malloc(std::size_t(4) << 20);
    ASSERT_NE(block, nullptr);
    const std::string flags = mappingFlags(static_cast<char*>(block) + (std::size_t(2) << 20));
    std::free(block);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

} // namespace
