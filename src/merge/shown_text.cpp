/*
 * Copies outside text byte by byte, writing C0 controls, DEL and the two-byte UTF-8 C1 controls as
 * readable escapes.
 */
#include "shown_text.h"

#include <cstdio>

namespace ombrel::merge {

std::string shownText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        char escape[8];
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else if (byte == 0xC2 && at + 1 < text.size() &&
                   static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
            // U+0080 to U+009F in UTF-8: C2 80 to C2 9F.
            std::snprintf(escape, sizeof escape, "\\u%04x",
                          static_cast<unsigned char>(text[at + 1]));
            shown += escape;
            ++at;
        } else {
            // Every other byte passes unchanged, including other and incomplete UTF-8 sequences.
            shown += text[at];
        }
    }
    return shown;
}

} // namespace ombrel::merge
