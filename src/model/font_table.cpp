/*
 * Holds the one constant table of fonts a row may name and the lookups over it. Each symbology's
 * command pieces and preview factors sit in a named constant, four builders fill only the fields
 * their kind of font uses, and kFontList lists the entries in FontId order, which a compile-time
 * check enforces so fontEntry can index by id. findFont and findSymbologyByStart scan the list in
 * order; carriesCharacter and carriedCharacters give, for each SymbologyData, the rule and the
 * words messages use for it, and their two switches group the sets the same way.
 */
#include "font_table.h"

#include "keyword.h"

#include <array>

namespace ombrel::model {

namespace {

// With the orientation letter and height between, an I25 line runs "<f", ">:", the data and ":";
// that closing ":" is why ValueCheck refuses one in an I25 value. One preview X stands for every
// two characters, and the stretch follows the field's scale.
constexpr Symbology kI25{.start = "<f",
                         .prefix = ">:",
                         .suffix = ":",
                         .x_step = 2,
                         .stretch = 3.05,
                         .stretch_from_field_scale = true,
                         .carries = SymbologyData::DigitPairs,
                         .standard = CodeStandard::Interleaved2Of5,
                         .standard_name = "interleaved 2 of 5"};
// UPC and EAN13 have an empty suffix, so no marker closes their data; it is rewritten with guard
// letters before it is sent.
constexpr Symbology kUpc{.start = "<u",
                         .prefix = ">",
                         .suffix = "",
                         .rewrite = DataRewrite::UpcGuards,
                         .x_step = 2,
                         .stretch = 2.8,
                         .carries = SymbologyData::UpcA,
                         .standard = CodeStandard::UpcA,
                         .standard_name = "UPC-A"};
constexpr Symbology kEan13{.start = "<e",
                           .prefix = ">",
                           .suffix = "",
                           .rewrite = DataRewrite::Ean13Guards,
                           .x_step = 2,
                           .stretch = 2.8,
                           .carries = SymbologyData::Ean13,
                           .standard = CodeStandard::Ean13,
                           .standard_name = "EAN-13"};
// The "*" that ends the prefix opens code 39's data and the same "*" closes it, so a value holding
// "*" would close it early.
constexpr Symbology kCode39{.start = "<n",
                            .prefix = ">*",
                            .suffix = "*",
                            .x_step = 1,
                            .stretch = 3.1,
                            .stretch_from_field_scale = true,
                            .carries = SymbologyData::Code39,
                            .standard = CodeStandard::Code39,
                            .standard_name = "code 39"};
// Code 128 leaves stretch_from_field_scale false, so its preview stretches by the surface's scale;
// it carries any ASCII character, though ValueCheck still refuses its "^" suffix.
constexpr Symbology kCode128{.start = "<o",
                             .prefix = ">^",
                             .suffix = "^",
                             .x_step = 1,
                             .stretch = 2.93,
                             .carries = SymbologyData::Ascii,
                             .standard = CodeStandard::Code128,
                             .standard_name = "code 128"};
// A 2D command starts whole ("<QR4>") and wraps its data in braces. From QR4 to QR8 the module
// factor rises 1.0, 1.5, 2.0 and error correction L, M, Q; carries stays Any, so no character is
// refused as uncarried in a QR value.
constexpr Symbology kQr4{.start = "<QR4>",
                         .prefix = "{",
                         .suffix = "}",
                         .module = 1.0,
                         .standard = CodeStandard::QrCode,
                         .standard_name = "QR code",
                         .error_correction = QrLevel::L};
constexpr Symbology kQr6{.start = "<QR6>",
                         .prefix = "{",
                         .suffix = "}",
                         .module = 1.5,
                         .standard = CodeStandard::QrCode,
                         .standard_name = "QR code",
                         .error_correction = QrLevel::M};
constexpr Symbology kQr8{.start = "<QR8>",
                         .prefix = "{",
                         .suffix = "}",
                         .module = 2.0,
                         .standard = CodeStandard::QrCode,
                         .standard_name = "QR code",
                         .error_correction = QrLevel::Q};

// Screen faces the preview names; the preview maps them to installed families.
constexpr std::string_view kCourierNew = "courier new";
constexpr std::string_view kCourier = "courier";
constexpr std::string_view kMenlo = "menlo";
constexpr std::string_view kComicSans = "comic sans MS";
constexpr std::string_view kVerdana = "verdana";

// The simulated printer's faces: Debian packages fonts-dejavu-core, fonts-liberation and
// fonts-comic-neue. They follow the editor's preview.
constexpr std::string_view kDejaVuMono = "DejaVu Sans Mono";
constexpr std::string_view kDejaVuSans = "DejaVu Sans";
constexpr std::string_view kLiberationMono = "Liberation Mono";
constexpr std::string_view kComicNeue = "Comic Neue";

// Resident fonts drop characters above 127 unless told not to; only F13 passes false.
constexpr FontEntry resident(FontId id, std::string_view name, ScreenFont screen,
                             PrinterFace printer, bool dropsNonAscii = true)
{
    return {.id = id,
            .name = name,
            .kind = FieldKind::PlainText,
            .resident = true,
            .drops_non_ascii = dropsNonAscii,
            .screen = screen,
            .printer = printer};
}

// Scalable fonts leave the screen size at 0, since their size comes from the row's height, and are
// neither resident nor filtered.
constexpr FontEntry scalable(FontId id, std::string_view name, ScreenFont screen,
                             PrinterFace printer)
{
    return {.id = id,
            .name = name,
            .kind = FieldKind::ScalableText,
            .screen = screen,
            .printer = printer};
}

// The entry keeps the Symbology by address, so the symbology constants are namespace-scope objects
// that last as long as the table.
constexpr FontEntry symbology(FontId id, std::string_view name, FieldKind kind, const Symbology& s)
{
    return {.id = id, .name = name, .kind = kind, .symbology = &s, .screen = {}, .printer = {}};
}

constexpr FontEntry graphic(FontId id, std::string_view name)
{
    return {.id = id, .name = name, .kind = FieldKind::Graphics, .screen = {}, .printer = {}};
}

// The array holds 28 entries, one per FontId. Leaving one out would pad the array with default
// entries whose id is F2, and listing too many will not compile, so either mistake shows up at
// build time.
constexpr std::array<FontEntry, 28> kFontList{{
    resident(FontId::F2, "F2",
             {.face = kCourierNew, .bold = true, .size = 7, .horizontal = 1.22, .vertical = 1.4},
             {.family = kLiberationMono, .bold = true, .dots = 16}),
    resident(FontId::F3, "F3", {.face = kMenlo, .size = 12, .horizontal = 1.48, .vertical = 1.36},
             {.family = kDejaVuMono, .dots = 24}),
    resident(FontId::F6, "F6", {.face = kMenlo, .size = 22, .horizontal = 1.34, .vertical = 1.3},
             {.family = kDejaVuMono, .dots = 40}),
    resident(FontId::F9, "F9", {.face = kMenlo, .size = 11, .horizontal = 1, .vertical = 1},
             {.family = kDejaVuMono, .dots = 20}),
    resident(FontId::F10, "F10", {.face = kCourier, .size = 24, .horizontal = 1.021, .vertical = 1},
             {.family = kLiberationMono, .dots = 32}),
    resident(
        FontId::F11, "F11",
        {.face = kCourierNew, .italic = true, .size = 27, .horizontal = 0.84, .vertical = 0.92},
        {.family = kLiberationMono, .italic = true, .dots = 36}),
    resident(FontId::F12, "F12",
             {.face = kMenlo, .bold = true, .size = 39, .horizontal = 1.05, .vertical = 1.2},
             {.family = kDejaVuMono, .bold = true, .dots = 48}),
    resident(FontId::F13, "F13",
             {.face = kCourier, .size = 13, .horizontal = 1.35, .vertical = 1.37},
             {.family = kLiberationMono, .dots = 28}, false),
    scalable(FontId::Rtf1, "RTF1", {.face = kComicSans}, {.family = kComicNeue}),
    scalable(FontId::Rtf2, "RTF2", {.face = kComicSans}, {.family = kComicNeue, .bold = true}),
    scalable(FontId::Rtf3, "RTF3", {.face = kVerdana}, {.family = kDejaVuSans}),
    scalable(FontId::Rtf4, "RTF4", {.face = kVerdana}, {.family = kDejaVuSans, .bold = true}),
    scalable(FontId::Rtf5, "RTF5", {.face = kVerdana}, {.family = kDejaVuSans, .italic = true}),
    scalable(FontId::Rtf6, "RTF6", {.face = kVerdana},
             {.family = kDejaVuSans, .bold = true, .italic = true}),
    scalable(FontId::Rtf7, "RTF7", {.face = kMenlo}, {.family = kDejaVuMono}),
    scalable(FontId::Rtf8, "RTF8", {.face = kMenlo, .bold = true},
             {.family = kDejaVuMono, .bold = true}),
    scalable(FontId::Rtf9, "RTF9", {.face = kMenlo, .italic = true},
             {.family = kDejaVuMono, .italic = true}),
    scalable(FontId::Rtf10, "RTF10", {.face = kMenlo, .bold = true, .italic = true},
             {.family = kDejaVuMono, .bold = true, .italic = true}),
    symbology(FontId::I25, "I25", FieldKind::Barcode, kI25),
    symbology(FontId::Upc, "UPC", FieldKind::Barcode, kUpc),
    symbology(FontId::Ean13, "EAN13", FieldKind::Barcode, kEan13),
    symbology(FontId::Code39, "code39", FieldKind::Barcode, kCode39),
    symbology(FontId::Code128, "code128", FieldKind::Barcode, kCode128),
    symbology(FontId::Qr4, "QR4", FieldKind::TwoD, kQr4),
    symbology(FontId::Qr6, "QR6", FieldKind::TwoD, kQr6),
    symbology(FontId::Qr8, "QR8", FieldKind::TwoD, kQr8),
    graphic(FontId::Bmp, "BMP"),
    graphic(FontId::Pcx, "PCX"),
}};

// fontEntry() finds an entry by its id's place in the list.
constexpr bool listedInIdOrder()
{
    // Position i must hold id i: if RTF1 were listed before F13, index 7 would hold Rtf1, whose
    // value is 8, and the assertion below would fail the build.
    for (std::size_t i = 0; i < kFontList.size(); ++i) {
        if (kFontList[i].id != static_cast<FontId>(i))
            return false;
    }
    return true;
}
static_assert(listedInIdOrder(), "the font list must follow the order of FontId");

} // namespace

std::span<const FontEntry> fontList()
{
    return kFontList;
}

const FontEntry& fontEntry(FontId id)
{
    // at() throws std::out_of_range for an id cast from a number outside the list.
    return kFontList.at(static_cast<std::size_t>(id));
}

const FontEntry* findFont(std::string_view font)
{
    // The first case-insensitive match wins, so "qr6" and "QR6" both find the QR6 entry.
    for (const FontEntry& entry : kFontList) {
        if (equalsIgnoreCase(font, entry.name))
            return &entry;
    }
    return nullptr;
}

const Symbology* findSymbologyByStart(std::string_view start)
{
    for (const FontEntry& entry : kFontList) {
        // Unlike findFont this compares exactly, letter case included; text and graphic entries
        // are skipped by their null symbology.
        if (entry.symbology != nullptr && entry.symbology->start == start)
            return entry.symbology;
    }
    return nullptr;
}

bool carriesCharacter(SymbologyData set, char lead)
{
    // Only the lead byte is judged. A byte of 0x80 and up, whether char is signed or not, lies
    // outside '0' to '9', the listed Code39 characters and the Ascii test, so every set but Any
    // refuses a character beyond ASCII.
    const bool digit = lead >= '0' && lead <= '9';
    switch (set) {
    case SymbologyData::UpcA:
    case SymbologyData::Ean13:
    case SymbologyData::DigitPairs:
        // Each character is judged alone; digit counts such as 11 or 12 for UPC-A or an even count
        // for I25 are not checked here.
        return digit;
    case SymbologyData::Code39:
        return digit || (lead >= 'A' && lead <= 'Z') || lead == ' ' || lead == '-' || lead == '.' ||
               lead == '$' || lead == '/' || lead == '+' || lead == '%';
    case SymbologyData::Ascii:
        return static_cast<unsigned char>(lead) < 0x80;
    case SymbologyData::Any:
        break;
    }
    // Any falls out of the switch and carries everything.
    return true;
}

std::string_view carriedCharacters(SymbologyData set)
{
    switch (set) {
    case SymbologyData::UpcA:
    case SymbologyData::Ean13:
    case SymbologyData::DigitPairs:
        return "digits only";
    case SymbologyData::Code39:
        return "the digits, the capitals A to Z, space and - . $ / + %";
    case SymbologyData::Ascii:
        return "characters 0 to 127 only";
    case SymbologyData::Any:
        break;
    }
    return "any character";
}

} // namespace ombrel::model
