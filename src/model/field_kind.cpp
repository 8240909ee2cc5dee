#include "field_kind.h"

#include "font_table.h"
#include "keyword.h"

namespace ombrel::model {

FieldKind fieldKind(std::string_view font)
{
    const FontEntry* entry = findFont(font);
    return entry != nullptr ? entry->kind : FieldKind::PlainText;
}

bool isResidentFont(std::string_view font)
{
    const FontEntry* entry = findFont(font);
    return entry != nullptr && entry->resident;
}

bool isGraphicKind(std::string_view font)
{
    // "JPG" and " JPEG" are not in the font list, so they print as plain text; they still
    // offer the graphic button.
    return fieldKind(font) == FieldKind::Graphics || equalsIgnoreCase(font, "JPG") ||
           equalsIgnoreCase(font, " JPEG");
}

bool hasNonAsciiFilter(std::string_view font)
{
    const FontEntry* entry = findFont(font);
    return entry != nullptr && entry->drops_non_ascii;
}

} // namespace ombrel::model
