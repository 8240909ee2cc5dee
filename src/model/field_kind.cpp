#include "field_kind.h"

#include "keyword.h"

#include <initializer_list>

namespace ombrel::model {

namespace {

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names) {
        if (equalsIgnoreCase(text, name))
            return true;
    }
    return false;
}

} // namespace

FieldKind fieldKind(std::string_view font)
{
    if (isOneOf(font,
                {"RTF1", "RTF2", "RTF3", "RTF4", "RTF5", "RTF6", "RTF7", "RTF8", "RTF9", "RTF10"}))
        return FieldKind::ScalableText;
    if (isOneOf(font, {"I25", "UPC", "EAN13", "code39", "code128"}))
        return FieldKind::Barcode;
    if (isOneOf(font, {"QR4", "QR6", "QR8"}))
        return FieldKind::TwoD;
    if (isOneOf(font, {"BMP", "PCX"}))
        return FieldKind::Graphics;
    return FieldKind::PlainText;
}

bool isResidentFont(std::string_view font)
{
    return isOneOf(font, {"F2", "F3", "F6", "F9", "F10", "F11", "F12", "F13"});
}

bool isGraphicKind(std::string_view font)
{
    return isOneOf(font, {"BMP", "PCX", "JPG", " JPEG"});
}

bool hasNonAsciiFilter(std::string_view font)
{
    return isOneOf(font, {"F2", "F3", "F6", "F9", "F10", "F11", "F12"});
}

} // namespace ombrel::model
