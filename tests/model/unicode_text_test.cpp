#include "model/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ombrel::model;

constexpr char32_t kInvalid = Utf8Character::kInvalid;

// What the decoder reads at the start of each text: the character and the bytes it takes, or
// kInvalid and the one byte that begins nothing.
TEST(UnicodeText, DecodesOneCharacterOrRefusesOneByte)
{
    const struct
    {
        const char* why;
        std::string text;
        char32_t code_point;
        std::size_t length;
    } cases[] = {
        {"ASCII", "A", U'A', 1},
        {"two bytes", "\xC3\xA9!", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x8E\xAB", 0x1F3AB, 4},
        {"the highest character", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kInvalid, 1},
        {"overlong slash", "\xC0\xAF", kInvalid, 1},
        {"overlong three bytes", "\xE0\x80\xAF", kInvalid, 1},
        {"a surrogate", "\xED\xA0\x80", kInvalid, 1},
        {"a stray continuation byte",
         "\x80"
         "A",
         kInvalid, 1},
        {"cut short at the end", "\xE2\x82", kInvalid, 1},
        {"a lead before ASCII",
         "\xC3"
         "A",
         kInvalid, 1},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80", kInvalid, 1},
        {"0xFF", "\xFF", kInvalid, 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Utf8Character read = decodeUtf8At(cases[i].text, 0);
        EXPECT_EQ(read.code_point, cases[i].code_point) << i << ": " << cases[i].why;
        EXPECT_EQ(read.length, cases[i].length) << i << ": " << cases[i].why;
    }
}

TEST(UnicodeText, EncodesWhatItDecodes)
{
    for (const char32_t c :
         {U'A', char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F3AB}, char32_t{0x10FFFF}}) {
        std::string bytes;
        appendUtf8(bytes, c);
        const Utf8Character read = decodeUtf8At(bytes, 0);
        EXPECT_EQ(read.code_point, c);
        EXPECT_EQ(read.length, bytes.size());
    }
    std::string replaced;
    appendUtf8(replaced, 0xD800);
    appendUtf8(replaced, 0x110000);
    EXPECT_EQ(replaced, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Counting without decoding: every byte but a continuation byte begins a character, a
// four-byte lead two UTF-16 units, as a text field counts valid text.
TEST(UnicodeText, CountsUtf16UnitsByCharacterStarts)
{
    const struct
    {
        std::string text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9\xE2\x82\xAC", 2},
        {"a\xF0\x9F\x8E\xAB", 3},
        {"\x80\x80", 0}, // continuation bytes go with the character before them
        {"\xC3"
         "A",
         2},         // a lead that begins no sequence is a character of its own
        {"\xFF", 2}, // as a four-byte lead
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(utf16Length(cases[i].text), cases[i].units) << i;
    EXPECT_TRUE(isUtf8Continuation('\x80'));
    EXPECT_TRUE(isUtf8Continuation('\xBF'));
    EXPECT_FALSE(isUtf8Continuation('\xC0'));
    EXPECT_FALSE(isUtf8Continuation('\x7F'));
}

// Where a text stops being UTF-8, and how a message shows the bytes that are not text.
TEST(UnicodeText, FindsAndShowsBytesThatAreNotText)
{
    const struct
    {
        std::string text;
        std::size_t first_invalid;
        std::string shown;
    } cases[] = {
        {"layout.ombrel", std::string::npos, "layout.ombrel"},
        {"caf\xC3\xA9.ombrel", std::string::npos, "caf\xC3\xA9.ombrel"},
        {"caf\xE9.ombrel", 3, "caf\\xe9.ombrel"}, // Latin-1, not UTF-8
        {"\xFF\xFE", 0, "\\xff\\xfe"},
        {"a\xC3", 1, "a\\xc3"},                 // cut short
        {"\xED\xA0\x80", 0, "\\xed\\xa0\\x80"}, // a surrogate
        {std::string("a\0b", 3), std::string::npos, std::string("a\0b", 3)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(firstInvalidUtf8(cases[i].text), cases[i].first_invalid) << "row " << i;
        EXPECT_EQ(escapeInvalidUtf8(cases[i].text), cases[i].shown) << "row " << i;
    }
}

} // namespace
