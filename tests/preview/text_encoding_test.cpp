/*
 * Checks the preview's text conversions: UTF-8 into the Windows-1252 code page with a question
 * mark for whatever it cannot carry, the code page back into UTF-8, encoding by a chosen
 * TextEncoding, choosing that encoding from a name, and counting characters rather than bytes.
 */
#include "preview/text_encoding.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace ombrel::preview {
namespace {

// One case: the UTF-8 input and the exact bytes the conversion must give for it.
struct Conversion
{
    std::string utf8;
    std::string windows1252;
};

TEST(TextEncodingTest, ConvertsToWindows1252WithQuestionMarkForWhatItLacks)
{
    // The last case shows the question marks are counted per rejected byte: six input bytes give
    // six marks, not one per sequence.
    const std::array<Conversion, 7> cases{{
        {"TEST 123", "TEST 123"},
        {"Gr\u00fc\u00dfe", "Gr\xfc\xdf"
                            "e"},
        {"\u20ac \u2122 \u0178", "\x80 \x99 \x9f"},
        {"\u4e2d\U0001F600x", "??x"}, // beyond the code page
        {"\u0080", "?"},              // a C1 control the code page puts elsewhere
        {"a\xff"
         "b\xc3",
         "a?b?"},                               // stray and cut-off bytes
        {"\xe0\x80\x80\xed\xa0\x80", "??????"}, // overlong form and surrogate
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(utf8ToWindows1252(cases[i].utf8), cases[i].windows1252) << "case " << i;
    }
}

TEST(TextEncodingTest, Windows1252DecodesBackToTheSameCharacters)
{
    std::string everyByte;
    // Every byte value from 1 to 255 once, so the round trip covers the whole code page.
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(everyByte)), everyByte);
    // The middle byte comes back as the code point with its own number, while the other two map to
    // different code points.
    EXPECT_EQ(windows1252ToUtf8("\x80\x81\xe9"), "\u20ac\u0081\u00e9");
}

TEST(TextEncodingTest, Utf8KeepsValidTextAndMarksStrayBytes)
{
    EXPECT_EQ(encodeText("Gr\u00fc\u00dfe \u4e2d", TextEncoding::Utf8), "Gr\u00fc\u00dfe \u4e2d");
    // In UTF-8 output a stray byte becomes the replacement character rather than the code page's
    // question mark.
    EXPECT_EQ(encodeText("a\xff", TextEncoding::Utf8), "a\ufffd");
    EXPECT_EQ(encodeText("\u20ac", TextEncoding::Windows1252), "\x80");
}

TEST(TextEncodingTest, OnlyAnsiSelectsWindows1252)
{
    // The name is matched without regard to case; any other name, the empty one included, falls
    // back to UTF-8.
    EXPECT_EQ(previewEncoding("ANSI"), TextEncoding::Windows1252);
    EXPECT_EQ(previewEncoding("ansi"), TextEncoding::Windows1252);
    EXPECT_EQ(previewEncoding("UTF8"), TextEncoding::Utf8);
    EXPECT_EQ(previewEncoding(""), TextEncoding::Utf8);
}

TEST(TextEncodingTest, CountsCharactersNotBytes)
{
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(characterCount("12345678"), 8u);
    EXPECT_EQ(characterCount("\u00e9\u20ac\U0001F600"), 3u);
    // A stray byte counts as one character of its own.
    EXPECT_EQ(characterCount("a\xff"), 2u);
}

} // namespace
} // namespace ombrel::preview
