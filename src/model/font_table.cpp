#include "font_table.h"

#include "keyword.h"

#include <array>

namespace ombrel::model {

namespace {

// start, prefix, suffix, data rewrite; "X" step, stretch, from the field's scale; module;
// the data it carries.
constexpr Symbology kI25{"<f", ">:", ":", DataRewrite::AsIs,        2,
                         3.05, true, 0,   SymbologyData::DigitPairs};
constexpr Symbology kUpc{"<u", ">",   "", DataRewrite::UpcGuards, 2,
                         2.8,  false, 0,  SymbologyData::UpcA};
constexpr Symbology kEan13{"<e", ">",   "", DataRewrite::Ean13Guards, 2,
                           2.8,  false, 0,  SymbologyData::Ean13};
constexpr Symbology kCode39{"<n", ">*", "*", DataRewrite::AsIs,    1,
                            3.1,  true, 0,   SymbologyData::Code39};
constexpr Symbology kCode128{"<o", ">^",  "^", DataRewrite::AsIs,   1,
                             2.93, false, 0,   SymbologyData::Ascii};
constexpr Symbology kQr4{"<QR4>", "{", "}", DataRewrite::AsIs, 0, 0, false, 1.0};
constexpr Symbology kQr6{"<QR6>", "{", "}", DataRewrite::AsIs, 0, 0, false, 1.5};
constexpr Symbology kQr8{"<QR8>", "{", "}", DataRewrite::AsIs, 0, 0, false, 2.0};

constexpr FontEntry resident(std::string_view name, bool dropsNonAscii = true)
{
    return {name, FieldKind::PlainText, nullptr, true, dropsNonAscii};
}

constexpr FontEntry scalable(std::string_view name)
{
    return {name, FieldKind::ScalableText, nullptr, false, false};
}

constexpr FontEntry symbology(std::string_view name, FieldKind kind, const Symbology& s)
{
    return {name, kind, &s, false, false};
}

constexpr FontEntry graphic(std::string_view name)
{
    return {name, FieldKind::Graphics, nullptr, false, false};
}

constexpr std::array<FontEntry, 28> kFontList{{
    resident("F2"),
    resident("F3"),
    resident("F6"),
    resident("F9"),
    resident("F10"),
    resident("F11"),
    resident("F12"),
    resident("F13", false),
    scalable("RTF1"),
    scalable("RTF2"),
    scalable("RTF3"),
    scalable("RTF4"),
    scalable("RTF5"),
    scalable("RTF6"),
    scalable("RTF7"),
    scalable("RTF8"),
    scalable("RTF9"),
    scalable("RTF10"),
    symbology("I25", FieldKind::Barcode, kI25),
    symbology("UPC", FieldKind::Barcode, kUpc),
    symbology("EAN13", FieldKind::Barcode, kEan13),
    symbology("code39", FieldKind::Barcode, kCode39),
    symbology("code128", FieldKind::Barcode, kCode128),
    symbology("QR4", FieldKind::TwoD, kQr4),
    symbology("QR6", FieldKind::TwoD, kQr6),
    symbology("QR8", FieldKind::TwoD, kQr8),
    graphic("BMP"),
    graphic("PCX"),
}};

} // namespace

std::span<const FontEntry> fontList()
{
    return kFontList;
}

const FontEntry* findFont(std::string_view font)
{
    for (const FontEntry& entry : kFontList) {
        if (equalsIgnoreCase(font, entry.name))
            return &entry;
    }
    return nullptr;
}

const Symbology* findSymbologyByStart(std::string_view start)
{
    for (const FontEntry& entry : kFontList) {
        if (entry.symbology != nullptr && entry.symbology->start == start)
            return entry.symbology;
    }
    return nullptr;
}

bool carriesCharacter(SymbologyData set, char lead)
{
    const bool digit = lead >= '0' && lead <= '9';
    switch (set) {
    case SymbologyData::UpcA:
    case SymbologyData::Ean13:
    case SymbologyData::DigitPairs:
        return digit;
    case SymbologyData::Code39:
        return digit || (lead >= 'A' && lead <= 'Z') || lead == ' ' || lead == '-' || lead == '.' ||
               lead == '$' || lead == '/' || lead == '+' || lead == '%';
    case SymbologyData::Ascii:
        return static_cast<unsigned char>(lead) < 0x80;
    case SymbologyData::Any:
        break;
    }
    return true;
}

} // namespace ombrel::model
