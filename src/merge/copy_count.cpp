/*
 * Reads plain decimal copy counts up to the pass's copy limit, and quantity cells that may end in
 * a fraction of zeros.
 */
#include "copy_count.h"

#include "generator/generation_pass.h"

namespace ombrel::merge {

std::optional<std::int64_t> parseCopyCount(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    // Keeps the text between the outer blanks, so a blank inside the digits still fails.
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    std::int64_t count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        count = count * 10 + (c - '0');
        // Checked after each digit, so a long run of digits fails before the count can overflow.
        if (count > generator::kMaxCopies)
            return std::nullopt;
    }
    return count;
}

std::optional<std::int64_t> parseQuantity(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(" \t");
    if (last != std::string_view::npos)
        text = text.substr(0, last + 1);
    const std::size_t point = text.rfind('.');
    // "3.00" becomes "3"; "3." and "3.05" are left as they are and fail in parseCopyCount.
    if (point != std::string_view::npos && point + 1 < text.size() &&
        text.find_first_not_of('0', point + 1) == std::string_view::npos)
        text = text.substr(0, point);
    return parseCopyCount(text);
}

} // namespace ombrel::merge
