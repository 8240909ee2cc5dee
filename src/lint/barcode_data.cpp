/*
 * Checks a barcode's data against its symbology and returns the first problem found as a plain
 * sentence, or nullopt when there is none. Characters the symbology cannot carry are reported
 * first, then the digit count and check digit of UPC-A and EAN-13 or the pairing of digit-pair
 * codes, and last a closing mark inside the data that would end it early.
 */
#include "barcode_data.h"

#include "model/gtin_check_digit.h"
#include "model/unicode_text.h"

#include <algorithm>
#include <vector>

namespace ombrel::lint {

namespace {

using model::SymbologyData;

// The characters of the data that the set does not carry, each once, quoted: "a", "b". A byte
// that begins no UTF-8 character is one of its own, as the data merge's value check reads it.
std::string unwantedCharacters(SymbologyData set, std::string_view data)
{
    // At most five distinct characters are listed; a sixth new one adds "and more" and ends the
    // scan.
    constexpr std::size_t kShown = 5;
    std::vector<std::string_view> found;
    bool more = false;
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t length = model::decodeUtf8At(data, at).length;
        const std::string_view character = data.substr(at, length);
        at += length;
        // Only the character's first byte is tested against the set, and a character already
        // listed is not listed again: "ab1a" for a digit set gives "a", "b".
        if (model::carriesCharacter(set, character[0]) ||
            std::find(found.begin(), found.end(), character) != found.end())
            continue;
        if (found.size() == kShown) {
            more = true;
            break;
        }
        found.push_back(character);
    }
    std::string text;
    for (const std::string_view character : found) {
        if (!text.empty())
            text += ", ";
        text.append("\"").append(character).append("\"");
    }
    return more ? text + " and more" : text;
}

std::string quoted(std::string_view data)
{
    return "\"" + std::string(data) + "\"";
}

// UPC-A and EAN-13: the number without its check digit, or with the right one.
std::optional<std::string> checkedNumberProblem(std::string_view name, std::string_view data,
                                                std::size_t length)
{
    const std::string named = std::string(name) + " data " + quoted(data);
    // With a length of 12, as for UPC-A, both 11 and 12 digits are accepted; any other count is a
    // problem.
    if (data.size() != length - 1 && data.size() != length)
        return named + " has " + std::to_string(data.size()) + " digits; " + std::string(name) +
               " takes " + std::to_string(length - 1) + ", or " + std::to_string(length) +
               " with the check digit";
    if (data.size() == length) {
        // With the full count, the first length - 1 digits give the expected check digit, which is
        // compared with the last character read as a digit.
        const int expected = model::gtinCheckDigit(data.substr(0, length - 1));
        const int given = data.back() - '0';
        if (given != expected)
            return named + " ends in the check digit " + std::to_string(given) +
                   ", but its check digit is " + std::to_string(expected);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string>
barcodeDataProblem(std::string_view name, const model::Symbology& symbology, std::string_view data)
{
    const std::string named = std::string(name) + " data " + quoted(data);
    if (const std::string unwanted = unwantedCharacters(symbology.carries, data);
        !unwanted.empty()) {
        // Digit-only symbologies say plainly that they take digits; the Code 39 and ASCII sets
        // name the characters they take; Any goes on to the checks below.
        switch (symbology.carries) {
        case SymbologyData::UpcA:
        case SymbologyData::Ean13:
        case SymbologyData::DigitPairs:
            return named + " holds " + unwanted + "; " + std::string(name) + " carries digits only";
        case SymbologyData::Code39:
        case SymbologyData::Ascii:
            return named + " holds " + unwanted + ", which " +
                   std::string(symbology.standard_name) + " cannot carry: it takes " +
                   std::string(model::carriedCharacters(symbology.carries));
        case SymbologyData::Any:
            break;
        }
    }
    // Only reached when the character check found no problem, so the counts below are taken over
    // characters the set carries.
    switch (symbology.carries) {
    case SymbologyData::UpcA:
        if (auto problem = checkedNumberProblem(name, data, 12))
            return problem;
        break;
    case SymbologyData::Ean13:
        if (auto problem = checkedNumberProblem(name, data, 13))
            return problem;
        break;
    case SymbologyData::DigitPairs:
        // Pairs need an even count: "123" is refused and "1234" is not.
        if (data.size() % 2 != 0)
            return named + " has an odd number of digits (" + std::to_string(data.size()) + "); " +
                   std::string(symbology.standard_name) + " encodes digits in pairs";
        break;
    case SymbologyData::Code39:
    case SymbologyData::Ascii:
    case SymbologyData::Any:
        break;
    }
    // The command ends the data at its closing character; what follows would be taken for
    // commands.
    if (!symbology.suffix.empty() && data.find(symbology.suffix) != std::string_view::npos)
        return named + " holds \"" + std::string(symbology.suffix) +
               "\", which ends the data early: the printer would read what follows as commands";
    return std::nullopt;
}

} // namespace ombrel::lint
