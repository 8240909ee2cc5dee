/*
 * Compares two files in 64 KiB blocks read side by side, so memory stays the same whatever their
 * size, and returns the offset of the first byte that differs.
 */
#include "file_difference.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace ombrel::bench {

std::optional<std::uintmax_t> firstDifference(const std::filesystem::path& a,
                                              const std::filesystem::path& b)
{
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    std::vector<char> l(1 << 16);
    std::vector<char> r(1 << 16);
    for (std::uintmax_t offset = 0;;) {
        left.read(l.data(), static_cast<std::streamsize>(l.size()));
        right.read(r.data(), static_cast<std::streamsize>(r.size()));
        const auto n = static_cast<std::size_t>(left.gcount());
        const auto m = static_cast<std::size_t>(right.gcount());
        // A file that ends first stops the match at its block's end, so files of 10 and 12 equal
        // bytes return 10.
        const auto at = std::mismatch(l.begin(), l.begin() + n, r.begin(), r.begin() + m);
        if (at.first != l.begin() + n || at.second != r.begin() + m)
            return offset + static_cast<std::uintmax_t>(at.first - l.begin());
        // Reached only with equal blocks, so a zero count means both files ended together.
        if (n == 0)
            return std::nullopt;
        offset += n;
    }
}

} // namespace ombrel::bench
