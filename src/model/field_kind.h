#pragma once

#include <string_view>

namespace ombrel::model {

// What a row prints, decided by its font text (letter case ignored).
enum class FieldKind
{
    PlainText,    // resident fonts "F2".."F13" and any text not listed
    ScalableText, // "RTF1".."RTF10"
    Barcode,      // "I25", "UPC", "EAN13", "code39", "code128"
    TwoD,         // "QR4", "QR6", "QR8"
    Graphics,     // "BMP", "PCX"
};

FieldKind fieldKind(std::string_view font);

// One of the listed resident fonts "F2", "F3", "F6", "F9", "F10", "F11", "F12", "F13".
bool isResidentFont(std::string_view font);

// Shows the row's "get graphics" button: "BMP", "PCX", "JPG" and " JPEG" (leading blank).
bool isGraphicKind(std::string_view font);

// Resident fonts that cannot print characters above code 127: all but "F13".
bool hasNonAsciiFilter(std::string_view font);

} // namespace ombrel::model
