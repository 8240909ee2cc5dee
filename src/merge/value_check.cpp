/*
 * Tells whether a value from outside data may be merged into one layout row, and if not, why, in a
 * message naming the row and the refused character. The constructor looks the row's font up once;
 * problem() then runs its tests in a fixed order and reports only the first that fails, so a value
 * with several faults gets one message.
 */
#include "value_check.h"

#include "model/font_table.h"
#include "model/system_placeholder.h"
#include "model/unicode_text.h"
#include "shown_text.h"

#include <algorithm>

namespace ombrel::merge {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + shownText(text) + "\"";
}

// The first character of the value that the set does not carry, whole, if any.
std::optional<std::string_view> uncarried(model::SymbologyData set, std::string_view value)
{
    // A set of Any carries every character, so the scan is skipped.
    if (set == model::SymbologyData::Any)
        return std::nullopt;
    for (std::size_t at = 0; at < value.size();) {
        const bool ascii = static_cast<unsigned char>(value[at]) < 0x80;
        // A byte from 0x80 up begins a multi-byte UTF-8 character: its whole length is decoded so
        // the character returned and the step taken cover all its bytes, while carriesCharacter
        // judges it by its lead byte alone.
        const std::size_t length = ascii ? 1 : model::decodeUtf8At(value, at).length;
        if (!model::carriesCharacter(set, value[at]))
            return value.substr(at, length);
        at += length;
    }
    return std::nullopt;
}

} // namespace

ValueCheck::ValueCheck(const model::FieldRow& row, int index)
    : font_(model::findFont(row.font)), index_(index)
{}

std::optional<std::string> ValueCheck::problem(std::string_view value, bool ends_text) const
{
    // Built only when a value is refused; index_ counts from 0, so the message for index 0 says
    // row 1.
    const auto said = [&] {
        return "the value " + quoted(value) + " would change the job in row " +
               std::to_string(index_ + 1);
    };
    // Whatever the row prints, a control character goes into the job as it stands.
    if (const auto at =
            std::find_if(value.begin(), value.end(),
                         [](char c) { return isControlByte(static_cast<unsigned char>(c)); });
        at != value.end())
        return said() + ": it holds the control character " + shownText(std::string_view(&*at, 1)) +
               ", which the printer may obey instead of printing it";
    // Control bytes are tested before this, so they are refused even in a graphic row; every later
    // test applies only to rows that print text.
    const model::FontEntry* font = font_;
    if (font != nullptr && font->kind == model::FieldKind::Graphics)
        return std::nullopt;
    // One pass over the value (find_first_of would search "<>" once for every byte of it).
    if (const auto at =
            std::find_if(value.begin(), value.end(), [](char c) { return c == '<' || c == '>'; });
        at != value.end())
        return said() + ": it holds " + quoted(std::string_view(&*at, 1)) +
               ", which the printer reads as part of a command";
    if (font != nullptr && font->symbology != nullptr) {
        const model::Symbology& code = *font->symbology;
        const std::string_view name = font->name;
        // UPC and EAN13 have an empty suffix, and finding an empty string would match at 0, so the
        // suffix is searched for only when there is one.
        if (!code.suffix.empty() && value.find(code.suffix) != std::string_view::npos)
            return said() + ": it holds " + quoted(code.suffix) + ", which ends the " +
                   std::string(name) +
                   " code's data early; the printer would read what follows as commands";
        if (const std::optional<std::string_view> character = uncarried(code.carries, value))
            return said() + ": it holds " + quoted(*character) + ", which the " +
                   std::string(name) + " code cannot carry; it takes " +
                   std::string(model::carriedCharacters(code.carries));
    }
    // The generator numbers every ${serial} of the text it is given, a merged one too.
    if (model::holdsSerial(value))
        return said() + ": it holds a serial number's placeholder, which would print the "
                        "ticket's number instead of the value";
    if (ends_text && value.ends_with('~'))
        return said() + ": it ends the row's text in \"~\", which makes the text a counter that "
                        "prints a number instead";
    return std::nullopt;
}

} // namespace ombrel::merge
