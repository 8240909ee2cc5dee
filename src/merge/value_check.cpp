#include "value_check.h"

#include "model/font_table.h"
#include "model/unicode_text.h"

namespace ombrel::merge {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The first character of the value that the set does not carry, whole, if any.
std::optional<std::string_view> uncarried(model::SymbologyData set, std::string_view value)
{
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t length = model::decodeUtf8At(value, at).length;
        if (!model::carriesCharacter(set, value[at]))
            return value.substr(at, length);
        at += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> valueProblem(const model::FieldRow& row, int index,
                                        std::string_view value, bool ends_text)
{
    const model::FontEntry* font = model::findFont(row.font);
    if (font != nullptr && font->kind == model::FieldKind::Graphics)
        return std::nullopt;
    const std::string said =
        "the value " + quoted(value) + " would change the job in row " + std::to_string(index + 1);
    if (const std::size_t at = value.find_first_of("<>"); at != std::string_view::npos)
        return said + ": it holds " + quoted(value.substr(at, 1)) +
               ", which the printer reads as part of a command";
    if (font != nullptr && font->symbology != nullptr) {
        const model::Symbology& code = *font->symbology;
        const std::string name(font->name);
        if (!code.suffix.empty() && value.find(code.suffix) != std::string_view::npos)
            return said + ": it holds " + quoted(code.suffix) + ", which ends the " + name +
                   " code's data early; the printer would read what follows as commands";
        if (const std::optional<std::string_view> character = uncarried(code.carries, value))
            return said + ": it holds " + quoted(*character) + ", which the " + name +
                   " code cannot carry; it takes " +
                   std::string(model::carriedCharacters(code.carries));
    }
    if (ends_text && value.ends_with('~'))
        return said + ": it ends the row's text in \"~\", which makes the text a counter that "
                      "prints a number instead";
    return std::nullopt;
}

} // namespace ombrel::merge
