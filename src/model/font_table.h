#pragma once

#include "field_kind.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace ombrel::model {

// How a barcode's data reaches the printer.
enum class DataRewrite
{
    AsIs,
    UpcGuards,   // "J" + characters 1-6 + "K" + characters 7-12 + "L"
    Ean13Guards, // character 1 + "J" + characters 2-7 + "K" + characters 8-13 + "L"
};

// The data a symbology can encode.
enum class SymbologyData
{
    Any,        // any bytes
    UpcA,       // 11 digits, or 12 whose last is the check digit
    Ean13,      // 12 digits, or 13 whose last is the check digit
    DigitPairs, // digits, an even number of them
    Code39,     // the digits, the capitals A to Z, space and - . $ / + %
    Ascii,      // characters 0 to 127
};

// Whether data of this kind may hold the character that begins with this byte: the one
// place that says which characters a symbology carries. A byte above 127 begins a character
// beyond ASCII.
bool carriesCharacter(SymbologyData set, char lead);

// One barcode or 2D-code symbology: the pieces of its command line and how the preview
// stands in for it.
struct Symbology
{
    // Command pieces. A barcode line is start, orientation letter, height, prefix, data,
    // suffix; a 2D line is start, prefix, data, suffix.
    std::string_view start;
    std::string_view prefix;
    std::string_view suffix;
    DataRewrite rewrite = DataRewrite::AsIs;

    // Preview of a barcode: one "X" for every x_step-th character of the message, stretched
    // along the barcode's length by `stretch` times the field's scale (which includes the
    // scale-down) or times the surface's scale (which does not).
    std::size_t x_step = 0;
    double stretch = 0;
    bool stretch_from_field_scale = false;

    // Preview of a 2D code: the module factor that sizes its square.
    double module = 0;

    // What its data may hold; anything else prints wrong or not at all.
    SymbologyData carries = SymbologyData::Any;
};

// One entry of the font list that a row's font box offers.
struct FontEntry
{
    std::string_view name;
    FieldKind kind = FieldKind::PlainText;
    const Symbology* symbology = nullptr; // barcodes and 2D codes only
    bool resident = false;                // a resident printer font, "F2" to "F13"
    bool drops_non_ascii = false;         // a resident font that prints no character above 127
};

// Every font a row may name, in the order the font box lists them: resident fonts,
// scalable fonts, barcodes, 2D codes, graphics. This table is the one place that says what
// a font name means; the generator, the preview, the window's font box and the printer
// simulator all read it. Adding a symbology means adding a line here.
std::span<const FontEntry> fontList();

// The entry a font text names, letter case ignored; nullptr for a text not in the list.
const FontEntry* findFont(std::string_view font);

// The symbology whose command starts with `start` ("<n", "<QR6>", ...), or nullptr.
const Symbology* findSymbologyByStart(std::string_view start);

} // namespace ombrel::model
