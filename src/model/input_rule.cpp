#include "input_rule.h"

#include "number_characters.h"
#include "unicode_text.h"

#include <algorithm>
#include <iterator>

namespace ombrel::model {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// An empty place of a mask, as the field shows it until a character fills it.
constexpr char32_t kBlank = U' ';

// The characters of a UTF-8 text as a text field reads them: one U+FFFD for each byte that
// begins no character.
std::u32string charactersOf(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character c = decodeUtf8At(utf8, at);
        out.push_back(c.code_point == Utf8Character::kInvalid ? kReplacement : c.code_point);
        at += c.length;
    }
    return out;
}

std::size_t unitsOf(char32_t c)
{
    return c >= 0x10000 ? 2 : 1;
}

bool isLineBreak(char32_t c)
{
    return c == U'\r' || c == U'\n';
}

// The mask's places, each its separator or, for a digit place, what fills it.
std::u32string maskedCharacters(const std::u32string& text, std::string_view mask)
{
    const std::size_t n = mask.size();
    const auto isSeparator = [&](std::size_t i) { return mask[i] != '0'; };
    const auto takes = [](char32_t c) { return isNumberCharacter(c) || c == kBlank; };
    const auto findSeparator = [&](std::size_t from, char32_t c) -> std::size_t {
        for (std::size_t i = from; i < n; ++i) {
            if (isSeparator(i) && static_cast<unsigned char>(mask[i]) == c)
                return i;
        }
        return std::u32string::npos;
    };
    const auto findPlace = [&](std::size_t from, char32_t c) -> std::size_t {
        for (std::size_t i = from; i < n; ++i) {
            if (!isSeparator(i) && (c == 0 || takes(c)))
                return i;
        }
        return std::u32string::npos;
    };
    std::u32string places;
    for (std::size_t i = 0; i < n; ++i)
        places += isSeparator(i) ? static_cast<unsigned char>(mask[i]) : kBlank;

    std::u32string held;
    std::size_t i = 0;
    for (std::size_t at = 0; at < text.size() && i < n;) {
        const char32_t c = text[at];
        if (isSeparator(i)) {
            held += places[i];
            if (c == places[i])
                ++at;
            ++i;
            continue;
        }
        if (takes(c)) {
            held += c;
            ++i;
        } else if (const std::size_t s = findSeparator(i, c); s != std::u32string::npos) {
            // A lone separator typed right after its own place changes nothing.
            if (text.size() != 1 || i == 0 || !isSeparator(i - 1) || places[i - 1] != c) {
                held += places.substr(i, s - i + 1);
                i = s + 1;
            }
        } else if (const std::size_t p = findPlace(i, c); p != std::u32string::npos) {
            held += places.substr(i, p - i);
            held += c;
            i = p + 1;
        }
        ++at;
    }
    if (held.size() < n)
        held += places.substr(held.size());
    return held;
}

std::string utf8Of(const std::u32string& characters)
{
    std::string out;
    out.reserve(characters.size());
    for (const char32_t c : characters)
        appendUtf8(out, c);
    return out;
}

} // namespace

std::string maskedText(std::string_view utf8, std::string_view mask)
{
    const std::u32string held = maskedCharacters(charactersOf(utf8), mask);
    std::u32string shown;
    for (std::size_t k = 0; k < mask.size(); ++k) {
        if (mask[k] != '0')
            shown += static_cast<unsigned char>(mask[k]);
        else if (held[k] != kBlank)
            shown += held[k];
    }
    return utf8Of(shown);
}

std::string heldText(const InputRule& rule, std::string_view utf8)
{
    if (rule.mask != nullptr)
        return maskedText(utf8, rule.mask);
    std::u32string held;
    std::size_t units = 0;
    for (const char32_t c : charactersOf(utf8)) {
        if (units + unitsOf(c) > rule.control_units) {
            // The control keeps the first half of a character that does not fit whole; the
            // half alone reads back as a question mark.
            if (units < rule.control_units)
                held += U'?';
            break;
        }
        units += unitsOf(c);
        if (!(rule.single_line && isLineBreak(c)))
            held += c;
    }
    if (rule.text_units != 0) {
        units = 0;
        for (std::size_t k = 0; k < held.size(); ++k) {
            units += unitsOf(held[k]);
            if (units > rule.text_units) {
                held.resize(k);
                break;
            }
        }
    }
    return utf8Of(held);
}

bool hasLineBreak(std::string_view utf8)
{
    return utf8.find_first_of("\r\n") != std::string_view::npos;
}

std::string withoutLineBreaks(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::copy_if(utf8.begin(), utf8.end(), std::back_inserter(out),
                 [](char c) { return c != '\r' && c != '\n'; });
    return out;
}

} // namespace ombrel::model
