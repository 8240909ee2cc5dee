/*
 * Decodes UTF-8 one sequence at a time and builds on that decoder to find the first bad byte and
 * to quote bad bytes as \xHH. Counting UTF-16 units works from lead bytes alone, without decoding.
 * appendUtf8 goes the other way and encodes one code point. windows1252Character maps a single
 * byte, using the table only for 0x80 to 0x9F.
 */
#include "unicode_text.h"

#include <array>

namespace ombrel::model {

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControlRange{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Written by appendUtf8 in place of a value it cannot encode.
constexpr char32_t kReplacement = 0xFFFD;

} // namespace

Utf8Character decodeUtf8At(std::string_view text, std::size_t at)
{
    // Reading as unsigned char makes bytes 0x80 and above compare as 128 to 255 even where char is
    // signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must keep at below text.size(), since operator[] on a string_view is unchecked.
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // The lead's high bits give the length, and its low bits start the value. smallest is the
    // least value that needs this length, so anything below it is an overlong form: C0 80 decodes
    // to 0, which is below 0x80 and refused.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A continuation byte or a byte from 0xF8 up used as a lead gives the default: kInvalid
        // with length 1.
        return {};
    }
    // A sequence cut off by the end of the text is invalid rather than read past the end.
    if (at + length > text.size())
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return {};
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    // F4 90 80 80 decodes to 0x110000 and is refused here, as are the surrogates.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {};
    return {value, length};
}

std::size_t firstInvalidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeUtf8At(text, at);
        if (character.code_point == Utf8Character::kInvalid)
            return at;
        at += character.length;
    }
    return std::string_view::npos;
}

std::string escapeInvalidUtf8(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeUtf8At(text, at);
        if (character.code_point == Utf8Character::kInvalid) {
            const auto byte = static_cast<unsigned char>(text[at]);
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
            // Only the bad lead byte is escaped, and the next byte is tried as a fresh start: E2
            // 41 comes out as \xe2A.
            ++at;
            continue;
        }
        shown.append(text.substr(at, character.length));
        at += character.length;
    }
    return shown;
}

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char byte : utf8) {
        // C3 A9 F0 9F 98 80 counts 1 for C3 and 2 for F0, skipping the continuation bytes, for 3
        // units.
        if (!isUtf8Continuation(byte))
            units += utf16UnitsBegunBy(byte);
    }
    return units;
}

void appendUtf8(std::string& out, char32_t c)
{
    // The replacement is then encoded below as three bytes.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // c is at most 0x10FFFF here, so c >> 18 is at most 4 and the lead stays within F0 to F4.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t windows1252Character(unsigned char byte)
{
    // The table is indexed from 0 at byte 0x80; every other byte maps to the code point of the
    // same number.
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControlRange[byte - 0x80];
    return byte;
}

} // namespace ombrel::model
