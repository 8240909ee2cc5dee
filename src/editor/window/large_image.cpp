#include "editor/window/large_image.h"

#include <climits>
#include <cstdlib>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace ombrel::editor {

namespace {

// The size of a large page on the systems that have them (x86-64 and ARM64 Linux).
constexpr std::size_t kLargePage = std::size_t(2) << 20;

void freeMemory(void* memory)
{
    std::free(memory);
}

} // namespace

QImage largeImage(QSize size, QImage::Format format)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0 || size.width() > (INT_MAX - 31) / depth)
        return QImage(size, format);
    // Lines aligned on 32 bits, as QImage's own.
    const qsizetype lineBytes = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const auto bytes =
        static_cast<std::size_t>(lineBytes) * static_cast<std::size_t>(size.height());
    if (bytes < kLargePage)
        return QImage(size, format);
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = std::aligned_alloc(kLargePage, rounded);
    if (memory == nullptr)
        return QImage(size, format);
    // Only advice: without large pages the memory is ordinary memory.
    madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), lineBytes, format,
                  freeMemory, memory);
#else
    return QImage(size, format);
#endif
}

} // namespace ombrel::editor
