/*
 * Turns the text between "<" and ">" into one Command value, and returns Unreadable with a reason
 * for a malformed number or an unknown name. parseCommand tries fixed prefixes in a set order,
 * then the 2D and barcode starts found through the symbology table, and last the font, graphic
 * format and graphic length names in readRest. The helpers check numbers and build the reasons;
 * none keeps state between calls.
 */
#include "command.h"

#include "model/keyword.h"

#include <charconv>
#include <optional>

namespace ombrel::jobreader {

namespace {

using namespace command;

struct Number
{
    bool ok = false;
    int value = 0;
};

// Decimal digits with an optional "-", nothing else, within kLargestNumber.
Number readNumber(std::string_view text)
{
    // Text longer than 12 characters is refused before from_chars runs; the range check below sets
    // the real bound.
    if (text.empty() || text.size() > 12)
        return {};
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12a" leaves end short of the text and is refused, as is a
    // leading "+".
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '+')
        return {};
    if (value > kLargestNumber || value < -kLargestNumber)
        return {};
    return {true, value};
}

std::string quoted(std::string_view body)
{
    return "<" + std::string(body) + ">";
}

Unreadable malformed(std::string_view body, std::string_view what)
{
    return {quoted(body) + " has " + std::string(what) + " that is not a whole number within " +
            std::to_string(kLargestNumber)};
}

// "row,column" or "h,w".
Command readPair(std::string_view body, std::string_view numbers, std::string_view what, auto make)
{
    // Only the first comma splits: "RC1,2,3" gives "2,3" as the second number, which readNumber
    // refuses.
    const std::size_t comma = numbers.find(',');
    if (comma == std::string_view::npos)
        return Unreadable{quoted(body) + " needs two numbers separated by a comma"};
    const Number first = readNumber(numbers.substr(0, comma));
    const Number second = readNumber(numbers.substr(comma + 1));
    if (!first.ok || !second.ok)
        return malformed(body, what);
    // make builds the command from both numbers and may itself return Unreadable, as the "HW" case
    // does for negative sizes.
    return make(first.value, second.value);
}

Command readBarcodeStart(std::string_view body, const model::FontEntry& entry)
{
    StartBarcode start{&entry};
    // The first character picked the symbology; what follows is an optional orientation letter and
    // then the height, so "eP30" gives 'P' and 30, and "f50" gives no orientation and 50.
    std::string_view rest = body.substr(1);
    if (!rest.empty() && (rest.front() == 'P' || rest.front() == 'L')) {
        start.orientation = rest.front();
        rest.remove_prefix(1);
    }
    // A start with no height is not refused: it is marked so that the job reader warns and draws
    // with height 0.
    if (rest.empty()) {
        start.height_missing = true;
        return start;
    }
    const Number height = readNumber(rest);
    if (!height.ok || height.value < 0)
        return malformed(body, "a height");
    start.height = height.value;
    return start;
}

const model::FontEntry* symbologyEntry(std::string_view start)
{
    // Returns the first font table entry that uses the symbology found for this start text, or
    // null when either lookup finds nothing.
    const model::Symbology* symbology = model::findSymbologyByStart(start);
    if (symbology == nullptr)
        return nullptr;
    for (const model::FontEntry& entry : model::fontList()) {
        if (entry.symbology == symbology)
            return &entry;
    }
    return nullptr;
}

Command readRest(std::string_view body)
{
    const std::string_view name = body;
    if (const model::FontEntry* font = model::findFont(name); font != nullptr && font->resident)
        return SetResidentFont{font};

    if (model::startsWithIgnoreCase(body, "RTF")) {
        // For "RTF3,12" the part before the comma names the font and 12 is its size; with no comma
        // the whole body is looked up, so a bad name is reported before a missing size.
        const std::size_t comma = body.find(',');
        const model::FontEntry* font = model::findFont(body.substr(0, comma));
        if (font == nullptr || font->kind != model::FieldKind::ScalableText)
            return Unreadable{quoted(body) + " names no scalable font (RTF1 to RTF10)"};
        if (comma == std::string_view::npos)
            return Unreadable{quoted(body) + " gives no size after a comma"};
        const Number size = readNumber(body.substr(comma + 1));
        if (!size.ok || size.value < 0)
            return malformed(body, "a size");
        return SetScalableFont{font, size.value};
    }

    if (model::equalsIgnoreCase(body, "bmp"))
        return SetGraphicFormat{GraphicFormat::Bmp};
    if (model::equalsIgnoreCase(body, "pcx"))
        return SetGraphicFormat{GraphicFormat::Pcx};

    if (body.starts_with('G')) {
        std::uint64_t length = 0;
        const std::string_view digits = body.substr(1);
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), length);
        // A bare "G" or a stray non-digit is refused; digits too large for 64 bits pass this test
        // and reach the range check below.
        if (digits.empty() || end != digits.data() + digits.size())
            return Unreadable{quoted(body) + " gives no graphic length in digits"};
        if (error == std::errc::result_out_of_range)
            length = UINT64_MAX; // more than any job holds: the download takes the rest
        return StartGraphic{length};
    }

    return Unreadable{"unknown command " + quoted(body)};
}

} // namespace

Command parseCommand(std::string_view body)
{
    // The order of these tests matters: every fixed prefix returns before the symbology lookups
    // and readRest, so an "SP" or "SD" body never reaches the font names.
    if (body == "p")
        return Print{};
    if (const std::optional<Rotation> rotation = model::rotationOfCommand(body))
        return SetRotation{*rotation};
    if (body.starts_with("RC"))
        return readPair(body, body.substr(2), "a position", [](int r, int c) {
            return SetPosition{{r, c}};
        });
    if (body.starts_with("SP"))
        return readPair(body, body.substr(2), "a position", [](int r, int c) {
            return SetGraphicPosition{{r, c}};
        });
    if (body.starts_with("HW"))
        return readPair(body, body.substr(2), "a size", [](int h, int w) -> Command {
            if (h < 0 || w < 0)
                return Unreadable{"size <HW" + std::to_string(h) + "," + std::to_string(w) +
                                  "> is negative"};
            return SetSize{h, w};
        });
    if (body.starts_with("SD")) {
        const Number factor = readNumber(body.substr(2));
        if (!factor.ok || factor.value < 0)
            return malformed(body, "a scale-down");
        return SetScaleDown{factor.value};
    }
    if (body.starts_with('X')) {
        const Number dots = readNumber(body.substr(1));
        if (!dots.ok || dots.value < 0)
            return malformed(body, "a bar width");
        return SetBarWidth{dots.value};
    }
    // The whole body, such as "<QR4>", names a 2D code; a barcode start is matched by its first
    // letter alone, in the next test.
    if (const model::FontEntry* entry = symbologyEntry(quoted(body));
        entry != nullptr && entry->kind == model::FieldKind::TwoD)
        return StartTwoD{entry};
    if (!body.empty()) {
        // Any body beginning with a barcode letter is read as a barcode start here, "f3" included;
        // the job reader turns that back into a font when no data follows.
        const model::FontEntry* entry = symbologyEntry("<" + std::string(body.substr(0, 1)));
        if (entry != nullptr && entry->kind == model::FieldKind::Barcode)
            return readBarcodeStart(body, *entry);
    }
    return readRest(body);
}

} // namespace ombrel::jobreader
