#include "memory_reuse.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

#include <cstdint>

namespace ombrel::model {

namespace {

// The size of a large page on the systems that have them (x86-64 and ARM64 Linux).
constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
// Below the 32 MB from which blocks are mapped apart from the heap. The editor's start is as
// quick with 16 MB as with 24, and the 24 left it 3 MB larger at rest (large pages that its
// heap only half fills); 8 MB gives back most of the gain.
constexpr std::size_t kLargePageHeapBytes = std::size_t(16) << 20;

} // namespace

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the largest the C library allows here) come from the heap, and
    // up to 128 MB of free heap stays with the process.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

void backHeapWithLargePages()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // A block taken from the top of the heap and given back at once stays there: the next
    // allocations are carved from its memory, which keeps the advice.
    void* block = std::malloc(kLargePageHeapBytes);
    if (block == nullptr)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t end = (start + kLargePageHeapBytes) / kLargePage * kLargePage;
    // Only advice: where the system has no large pages the memory is ordinary memory.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    std::free(block);
#endif
}

} // namespace ombrel::model
