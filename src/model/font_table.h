#pragma once

#include "field_kind.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace ombrel::model {

// Every entry of the font list, one value each, in list order. A switch over it has no
// default case, so the compiler names every place a new entry must be handled.
enum class FontId
{
    F2,
    F3,
    F6,
    F9,
    F10,
    F11,
    F12,
    F13,
    Rtf1,
    Rtf2,
    Rtf3,
    Rtf4,
    Rtf5,
    Rtf6,
    Rtf7,
    Rtf8,
    Rtf9,
    Rtf10,
    I25,
    Upc,
    Ean13,
    Code39,
    Code128,
    Qr4,
    Qr6,
    Qr8,
    Bmp,
    Pcx,
};

// The standard a barcode or 2D code follows: what the simulated printer encodes it as.
enum class CodeStandard
{
    Interleaved2Of5,
    UpcA,
    Ean13,
    Code39,
    Code128,
    QrCode,
};

// How much of a QR code may be lost and still read: L 7 %, M 15 %, Q 25 %, H 30 %.
enum class QrLevel
{
    L,
    M,
    Q,
    H,
};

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

// What data of this kind may hold, in the words messages use: "digits only", "characters 0
// to 127 only", ...
std::string_view carriedCharacters(SymbologyData set);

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

    // What it is, and its name as messages say it ("code 128", "interleaved 2 of 5").
    CodeStandard standard = CodeStandard::Code128;
    std::string_view standard_name;
    QrLevel error_correction = QrLevel::L; // QR codes only
};

// How the editor's preview shows a text font: a screen face the preview names (the
// preview's screen_font maps it to an installed family), its style, and for resident fonts
// the size and the stretch applied to the field's scale. Scalable fonts take their size and
// stretch from the row's height.
struct ScreenFont
{
    std::string_view face;
    bool bold = false;
    bool italic = false;
    int size = 0;
    double horizontal = 1;
    double vertical = 1;
};

// The face of the project's font packages in which the simulated printer draws a text font,
// and for resident fonts its size in dots at "<HW1,1>" and "<SD1>". Sizes rise from F2, the
// smallest, to F12, the largest, and each fits the 50-dot line spacing of the demonstration
// ticket; scalable fonts take their size from "<RTFn,size>".
struct PrinterFace
{
    std::string_view family;
    bool bold = false;
    bool italic = false;
    int dots = 0;
};

// One entry of the font list that a row's font box offers.
struct FontEntry
{
    FontId id = FontId::F2;
    std::string_view name;
    FieldKind kind = FieldKind::PlainText;
    const Symbology* symbology = nullptr; // barcodes and 2D codes only
    bool resident = false;                // a resident printer font, "F2" to "F13"
    bool drops_non_ascii = false;         // a resident font that prints no character above 127
    ScreenFont screen;                    // text fonts only
    PrinterFace printer;                  // text fonts only
};

// Every font a row may name, in the order the font box lists them: resident fonts,
// scalable fonts, barcodes, 2D codes, graphics. This table is the one place that says what
// a font name means; the generator, the preview, the window's font box and the printer
// simulator all read it. Adding a symbology means adding a line here and its id above.
std::span<const FontEntry> fontList();

// The entry of an id.
const FontEntry& fontEntry(FontId id);

// The entry a font text names, letter case ignored; nullptr for a text not in the list.
const FontEntry* findFont(std::string_view font);

// The symbology whose command starts with `start` ("<n", "<QR6>", ...), or nullptr.
const Symbology* findSymbologyByStart(std::string_view start);

} // namespace ombrel::model
