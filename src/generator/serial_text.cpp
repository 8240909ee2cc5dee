/*
 * Cuts a text once into literal pieces and number slots at its ${serial} placeholders, each slot
 * keeping its width. Each copy then rebuilds the text by appending the literals and the
 * zero-padded copy number, without searching the text again. Placeholders that are not ${serial}
 * remain inside the literal pieces.
 */
#include "serial_text.h"

#include "model/system_placeholder.h"

namespace ombrel::generator {

SerialText::SerialText(std::string_view text)
{
    std::size_t at = 0;
    for (const model::PlaceholderSpan& span : model::placeholdersIn(text)) {
        const std::optional<model::SystemPlaceholder> placeholder =
            model::systemPlaceholder(span.name);
        if (!placeholder || placeholder->name != model::SystemName::Serial)
            continue;
        // Adjacent placeholders leave no empty literal between them.
        if (span.begin > at)
            pieces_.emplace_back(std::string(text.substr(at, span.begin - at)));
        pieces_.emplace_back(Number{placeholder->width});
        numbered_ = true;
        at = span.end;
    }
    // Text after the last ${serial}, or the whole text when it has none, becomes the final
    // literal.
    if (at < text.size())
        pieces_.emplace_back(std::string(text.substr(at)));
}

void SerialText::printInto(std::string& out, std::int64_t number) const
{
    out.clear();
    for (const auto& piece : pieces_) {
        if (const auto* literal = std::get_if<std::string>(&piece))
            out.append(*literal);
        else
            out.append(paddedNumber(number, std::get<Number>(piece).width));
    }
}

std::string SerialText::print(std::int64_t number) const
{
    std::string out;
    printInto(out, number);
    return out;
}

std::string paddedNumber(std::int64_t number, int width)
{
    std::string digits = std::to_string(number);
    const bool negative = number < 0;
    // The minus sign does not count towards the width, so -7 at width 3 gives held 1, and two
    // zeros go in after the sign: "-007".
    const std::size_t held = digits.size() - (negative ? 1 : 0);
    // A width of 0 or less, or a number already this long, leaves the digits as to_string wrote
    // them.
    if (width > 0 && held < static_cast<std::size_t>(width))
        digits.insert(negative ? 1 : 0, static_cast<std::size_t>(width) - held, '0');
    return digits;
}

} // namespace ombrel::generator
