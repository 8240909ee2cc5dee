#pragma once

#include "text_encoding.h"

#include <string>

namespace ombrel::preview {

// Where a text shape's text sits on its anchor point, in the order of the surface's
// alignment enumeration. Horizontal alignments use the first three, vertical ones
// Centre and the last three.
enum class Alignment : int
{
    Left = 0,
    Centre = 1,
    Right = 2,
    Top = 3,
    Baseline = 4,
    Bottom = 5,
};

// A text drawn with one call: the face, size and style it is set in, the text itself and
// how it turns and sits on its anchor point. The text is held as bytes in `encoding`, so
// a surface decodes exactly what the preview converted.
struct TextShape
{
    std::string face;
    double size = 0; // a whole number, in surface units
    bool bold = false;
    bool italic = false;
    std::string text;
    TextEncoding encoding = TextEncoding::Utf8;
    double rotation = 0; // radians about the anchor; the surface decides the sense
    Alignment horizontal_alignment = Alignment::Left;
    Alignment vertical_alignment = Alignment::Baseline;

    friend bool operator==(const TextShape&, const TextShape&) = default;
};

} // namespace ombrel::preview
