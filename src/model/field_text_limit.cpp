/*
 * Cuts a UTF-8 text before the first character whose UTF-16 units would take the total past
 * kMaxFieldTextUnits; continuation bytes are skipped, so the cut falls at a lead byte.
 */
#include "field_text_limit.h"

#include "unicode_text.h"

namespace ombrel::model {

std::string withinFieldTextLimit(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if (isUtf8Continuation(utf8[at]))
            continue;
        units += utf16UnitsBegunBy(utf8[at]);
        if (units > kMaxFieldTextUnits)
            return std::string(utf8.substr(0, at));
    }
    return std::string(utf8);
}

} // namespace ombrel::model
